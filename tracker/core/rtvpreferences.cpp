/*
 * Reads and writes the program's settings through static getter and setter pairs that hold no
 * state of their own. Settings kept in the store go through text or boolean on the way in and the
 * two save overloads on the way out, which fix the application name and leave section and key to
 * the caller. A getter and its setter share nothing but section and key, so both must change
 * together. HolidayStart and CutOffDay take another path, as SQL on the shared connection, which
 * has to be open by then.
 */
#include "rtvpreferences.h"

#include "tracker/core/clsdata.h"

#include "platform/core/settings.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

namespace qelm {

namespace {

// The section is part of a setting's address: a key saved under one of these and read under the
// other is not found, and the read answers its default.
const char *const P = RtvPreferences::Section;
const char *const Printing = RtvPreferences::PrintingSection;

QString app()
{
    return QString::fromLatin1(RtvPreferences::Application);
}

} // namespace

// The default is handed to GetSetting, so an absent value needs no separate test here.
QString RtvPreferences::text(const char *section, const char *key, const QString &defaultValue)
{
    return GetSetting(app(), QString::fromLatin1(section), QString::fromLatin1(key), defaultValue);
}

// The default travels as text through the same conversion as a stored value: with nothing stored
// and defaultValue true, text answers "1" and CBool makes it true.
bool RtvPreferences::boolean(const char *section, const char *key, bool defaultValue)
{
    // The stored defaults were "1" and "0"; a stored word that is no Boolean
    // raises a type mismatch rather than passing for the default.
    const QString value =
        text(section, key, defaultValue ? QStringLiteral("1") : QStringLiteral("0"));
    return vb::CBool(QVariant(value));
}

void RtvPreferences::save(const char *section, const char *key, const QString &value)
{
    SaveSetting(app(), QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// Text must reach save as a QString. A bare string literal would pick this overload, because C++
// prefers the built-in pointer-to-bool conversion to building a QString, and True would be stored
// in place of the words.
void RtvPreferences::save(const char *section, const char *key, bool value)
{
    SaveSetting(app(), QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// Write only: the class offers no getter for this flag.
void RtvPreferences::setFirstRun(bool value)
{
    save(P, "FirstRun", value);
}

bool RtvPreferences::WallpaperStretch()
{
    return boolean(P, "WallpaperStretch", true);
}
void RtvPreferences::setWallpaperStretch(bool value)
{
    save(P, "WallpaperStretch", value);
}
QString RtvPreferences::WallpaperFile()
{
    return text(P, "WallpaperFile", QString());
}
void RtvPreferences::setWallpaperFile(const QString &value)
{
    save(P, "WallpaperFile", value);
}
// Independent of LastRtvDB: switching this off leaves the remembered database in place.
bool RtvPreferences::AutoLoadLastRtvDB()
{
    return boolean(P, "AutoLoadLastRtvDB", false);
}
void RtvPreferences::setAutoLoadLastRtvDB(bool value)
{
    save(P, "AutoLoadLastRtvDB", value);
}
QString RtvPreferences::AppPath()
{
    return text(P, "AppPath", QString());
}
void RtvPreferences::setAppPath(const QString &value)
{
    save(P, "AppPath", value);
}
bool RtvPreferences::PrintPreview()
{
    return boolean(P, "PrintPreview", false);
}
void RtvPreferences::setPrintPreview(bool value)
{
    save(P, "PrintPreview", value);
}

bool RtvPreferences::CheckForUpdatesAtStartUp()
{
    return boolean(P, "CheckForUpdatesAtStartUp", false);
}

void RtvPreferences::setCheckForUpdatesAtStartUp(bool value)
{
    save(P, "CheckForUpdatesAtStartUp", value);
}

// AppPath is read on each call, even when a path of its own is stored, because the default is
// built before the look-up. With AppPath "C:/Rotavo" and nothing stored the answer is
// "C:/Rotavo/RtvReports"; once a path is stored, later changes to AppPath no longer affect it.
QString RtvPreferences::DefaultRVRPath()
{
    return text(P, "DefaultRVRPath", AppPath() + QStringLiteral("/RtvReports"));
}

void RtvPreferences::setDefaultRVRPath(const QString &value)
{
    save(P, "DefaultRVRPath", value);
}
QString RtvPreferences::LastRtvDB()
{
    return text(P, "LastRtvDB", QString());
}
void RtvPreferences::setLastRtvDB(const QString &value)
{
    save(P, "LastRtvDB", value);
}
QString RtvPreferences::NumberOfBreaks()
{
    return text(P, "NumberOfBreaks", QStringLiteral("0"));
}
void RtvPreferences::setNumberOfBreaks(const QString &value)
{
    save(P, "NumberOfBreaks", value);
}

QString RtvPreferences::SwipeIgnoreDelay()
{
    return text(P, "SwipeIgnoreDelay", QStringLiteral("0"));
}

void RtvPreferences::setSwipeIgnoreDelay(const QString &value)
{
    save(P, "SwipeIgnoreDelay", value);
}

QString RtvPreferences::TimeUnits()
{
    return text(P, "TimeUnits", QStringLiteral("Hours"));
}
// The word is stored unchecked, so callers must pass one of the three the readers expect.
void RtvPreferences::setTimeUnits(const QString &value)
{
    save(P, "TimeUnits", value);
}
QString RtvPreferences::DecimalPlaces()
{
    return text(P, "DecimalPlaces", QStringLiteral("2"));
}
void RtvPreferences::setDecimalPlaces(const QString &value)
{
    save(P, "DecimalPlaces", value);
}

// Red is the lowest byte of the number, then green, then blue. 33023 is 0x0080FF: red 255, green
// 128, blue 0, an orange.
QString RtvPreferences::OvertimeColor()
{
    return text(P, "OvertimeColor", QStringLiteral("33023"));
}

void RtvPreferences::setOvertimeColor(const QString &value)
{
    save(P, "OvertimeColor", value);
}

// 255 is 0x0000FF, pure red. The key has a capital W, unlike UnderworkedStatusTolerance;
// respelling it would orphan values already stored.
QString RtvPreferences::UnderWorkedColor()
{
    return text(P, "UnderWorkedColor", QStringLiteral("255"));
}

void RtvPreferences::setUnderWorkedColor(const QString &value)
{
    save(P, "UnderWorkedColor", value);
}

// 65535 is 0x00FFFF: red and green full, which gives yellow.
QString RtvPreferences::OverWorkedColor()
{
    return text(P, "OverWorkedColor", QStringLiteral("65535"));
}

void RtvPreferences::setOverWorkedColor(const QString &value)
{
    save(P, "OverWorkedColor", value);
}

// 65280 is 0x00FF00, pure green.
QString RtvPreferences::AbsentColor()
{
    return text(P, "AbsentColor", QStringLiteral("65280"));
}
void RtvPreferences::setAbsentColor(const QString &value)
{
    save(P, "AbsentColor", value);
}

// 16711935 is 0xFF00FF: red and blue full, which gives magenta.
QString RtvPreferences::SwipeErrorColor()
{
    return text(P, "SwipeErrorColor", QStringLiteral("16711935"));
}

void RtvPreferences::setSwipeErrorColor(const QString &value)
{
    save(P, "SwipeErrorColor", value);
}

// 12582912 is 0xC00000: blue 192 with no red or green.
QString RtvPreferences::OkayColor()
{
    return text(P, "OkayColor", QStringLiteral("12582912"));
}
void RtvPreferences::setOkayColor(const QString &value)
{
    save(P, "OkayColor", value);
}

bool RtvPreferences::AutoAnalyse()
{
    return boolean(P, "AutoAnalyse", true);
}
void RtvPreferences::setAutoAnalyse(bool value)
{
    save(P, "AutoAnalyse", value);
}

// A caller that must know whether a name was given compares the answer with
// CompanyNamePlaceholder, since the two cases are not told apart otherwise.
QString RtvPreferences::CompanyName()
{
    return text(P, "CompanyName", CompanyNamePlaceholder());
}

QString RtvPreferences::CompanyNamePlaceholder()
{
    return QStringLiteral("Enter your Company Name Here");
}

void RtvPreferences::setCompanyName(const QString &value)
{
    save(P, "CompanyName", value);
}

bool RtvPreferences::UseDefaultPrinter()
{
    return boolean(Printing, "UseDefaultPrinter", true);
}

void RtvPreferences::setUseDefaultPrinter(bool value)
{
    save(Printing, "UseDefaultPrinter", value);
}

bool RtvPreferences::IncludeLegend()
{
    return boolean(Printing, "IncludeLegend", true);
}
void RtvPreferences::setIncludeLegend(bool value)
{
    save(Printing, "IncludeLegend", value);
}
bool RtvPreferences::IncludeStats()
{
    return boolean(Printing, "IncludeStats", true);
}
void RtvPreferences::setIncludeStats(bool value)
{
    save(Printing, "IncludeStats", value);
}
bool RtvPreferences::IncludeWatermark()
{
    return boolean(Printing, "IncludeWatermark", true);
}

void RtvPreferences::setIncludeWatermark(bool value)
{
    save(Printing, "IncludeWatermark", value);
}

QString RtvPreferences::WatermarkText()
{
    return text(Printing, "WatermarkText", QStringLiteral("Rotavo"));
}

void RtvPreferences::setWatermarkText(const QString &value)
{
    save(Printing, "WatermarkText", value);
}

// A separate setting from PrintPreview, which has its own key in the other section; setting one
// does not change the other.
bool RtvPreferences::ShowPreview()
{
    return boolean(Printing, "ShowPreview", false);
}
void RtvPreferences::setShowPreview(bool value)
{
    save(Printing, "ShowPreview", value);
}

// The six tolerances have separate keys, so changing one leaves the others alone. Convert them
// before comparing: as texts, "9" sorts after "10".
QString RtvPreferences::AbsentStatusTolerance()
{
    return text(P, "AbsentStatusTolerance", QStringLiteral("10"));
}

void RtvPreferences::setAbsentStatusTolerance(const QString &value)
{
    save(P, "AbsentStatusTolerance", value);
}

QString RtvPreferences::OvertimeStatusTolerance()
{
    return text(P, "OvertimeStatusTolerance", QStringLiteral("10"));
}

void RtvPreferences::setOvertimeStatusTolerance(const QString &value)
{
    save(P, "OvertimeStatusTolerance", value);
}

QString RtvPreferences::UnderworkedStatusTolerance()
{
    return text(P, "UnderworkedStatusTolerance", QStringLiteral("10"));
}

void RtvPreferences::setUnderworkedStatusTolerance(const QString &value)
{
    save(P, "UnderworkedStatusTolerance", value);
}

QString RtvPreferences::OverworkedStatusTolerance()
{
    return text(P, "OverworkedStatusTolerance", QStringLiteral("10"));
}

void RtvPreferences::setOverworkedStatusTolerance(const QString &value)
{
    save(P, "OverworkedStatusTolerance", value);
}

QString RtvPreferences::SwipeErrorStatusTolerance()
{
    return text(P, "SwipeErrorStatusTolerance", QStringLiteral("10"));
}

void RtvPreferences::setSwipeErrorStatusTolerance(const QString &value)
{
    save(P, "SwipeErrorStatusTolerance", value);
}

QString RtvPreferences::AttendedStatusTolerance()
{
    return text(P, "AttendedStatusTolerance", QStringLiteral("10"));
}

void RtvPreferences::setAttendedStatusTolerance(const QString &value)
{
    save(P, "AttendedStatusTolerance", value);
}

// The stored text is narrowed to 16 bits by vb::CInt on each read, so a text it cannot convert
// shows up here and not when it was saved.
qint16 RtvPreferences::RxqMode()
{
    return vb::CInt(QVariant(text(P, "RxqMode", QStringLiteral("0"))));
}

void RtvPreferences::setRxqMode(qint16 value)
{
    save(P, "RxqMode", QString::number(value));
}

// SQL cannot bind a column name, so it is pasted into the statement; never pass text that a user
// can enter. Without an ORDER BY, the row read is whichever the database returns first.
QString RtvPreferences::parameter(const char *column, const QString &nullValue)
{
    // The column name comes from this file only.
    QSqlQuery q = clsData::shared().RtvDataConnection()->query(
        QStringLiteral("SELECT %1 FROM tblParameters").arg(QLatin1String(column)));
    if (!q.next()) {
        // An empty table raises, whereas a row with a Null column answers nullValue below; 3021 is
        // the classic ADO number for having no current record.
        throw VbError(3021, QStringLiteral("RtvPreferences::") + QLatin1String(column),
                      QStringLiteral("Either BOF or EOF is True, or the current record has "
                                     "been deleted. Requested operation requires a current "
                                     "record."));
    }
    const QVariant value = q.value(0);
    return value.isNull() ? nullValue : value.toString();
}

QString RtvPreferences::HolidayStart()
{
    return parameter("HolidayStart", QStringLiteral("01/01"));
}

// UPDATE adds no row: on an empty table nothing is stored, and the next HolidayStart still raises
// 3021.
void RtvPreferences::setHolidayStart(const QString &value)
{
    clsData::shared().RtvDataConnection()->execute(
        QStringLiteral("UPDATE tblParameters SET HolidayStart = ?"), {value});
}

QString RtvPreferences::CutOffDay()
{
    return parameter("CutOffDay", QStringLiteral("18"));
}

void RtvPreferences::setCutOffDay(const QString &value)
{
    // The column is a whole number; a number goes in as one, any other text
    // as typed, for the database to accept or refuse.
    bool isNumber = false;
    // Blanks around the number are ignored and leading zeros drop out: " 07 " is bound as the
    // integer 7, while "7th" fails the conversion and is bound untrimmed as text.
    const int day = value.trimmed().toInt(&isNumber);
    clsData::shared().RtvDataConnection()->execute(
        QStringLiteral("UPDATE tblParameters SET CutOffDay = ?"),
        {isNumber ? QVariant(day) : QVariant(value)});
}

} // namespace qelm
