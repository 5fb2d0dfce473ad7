#pragma once

#include <QString>

namespace qelm {

// The tracker's settings: application "Rotavo", sections "Preferences" and
// "Preferences\Printing" of the settings store, plus HolidayStart and
// CutOffDay in tblParameters of the shared connection's database. Nothing is
// cached: every get reads the store and every set writes through, so a value
// set by one window is what the next read anywhere sees. A missing value
// answers its default and writes nothing. Booleans are stored as
// "True"/"False" and read from those words or a number; a stored text that
// does not convert raises a type mismatch (13). Colours and minutes are
// decimal texts, handed back as stored.
class RtvPreferences
{
public:
    static constexpr const char *Application = "Rotavo";
    static constexpr const char *Section = "Preferences";
    static constexpr const char *PrintingSection = "Preferences\\Printing";

    static void setFirstRun(bool value);

    static bool WallpaperStretch();
    static void setWallpaperStretch(bool value);
    static QString WallpaperFile();
    static void setWallpaperFile(const QString &value);
    static bool AutoLoadLastRtvDB();
    static void setAutoLoadLastRtvDB(bool value);
    static QString AppPath();
    static void setAppPath(const QString &value);
    static bool PrintPreview();
    static void setPrintPreview(bool value);
    static bool CheckForUpdatesAtStartUp();
    static void setCheckForUpdatesAtStartUp(bool value);
    // Default: AppPath followed by "/RtvReports", computed at each read.
    static QString DefaultRVRPath();
    static void setDefaultRVRPath(const QString &value);
    static QString LastRtvDB();
    static void setLastRtvDB(const QString &value);
    static QString NumberOfBreaks();
    static void setNumberOfBreaks(const QString &value);
    static QString SwipeIgnoreDelay();
    static void setSwipeIgnoreDelay(const QString &value);
    // "Hours", "Mins" or "Secs".
    static QString TimeUnits();
    static void setTimeUnits(const QString &value);
    static QString DecimalPlaces();
    static void setDecimalPlaces(const QString &value);

    // Day-state colours: decimal text of a 0x00BBGGRR value.
    static QString OvertimeColor();
    static void setOvertimeColor(const QString &value);
    static QString UnderWorkedColor();
    static void setUnderWorkedColor(const QString &value);
    static QString OverWorkedColor();
    static void setOverWorkedColor(const QString &value);
    static QString AbsentColor();
    static void setAbsentColor(const QString &value);
    static QString SwipeErrorColor();
    static void setSwipeErrorColor(const QString &value);
    static QString OkayColor();
    static void setOkayColor(const QString &value);

    static bool AutoAnalyse();
    static void setAutoAnalyse(bool value);
    static QString CompanyName();
    // What CompanyName answers while no name was given.
    static QString CompanyNamePlaceholder();
    static void setCompanyName(const QString &value);

    // Section "Preferences\Printing".
    static bool UseDefaultPrinter();
    static void setUseDefaultPrinter(bool value);
    static bool IncludeLegend();
    static void setIncludeLegend(bool value);
    static bool IncludeStats();
    static void setIncludeStats(bool value);
    static bool IncludeWatermark();
    static void setIncludeWatermark(bool value);
    static QString WatermarkText();
    static void setWatermarkText(const QString &value);
    static bool ShowPreview();
    static void setShowPreview(bool value);

    // Tolerances in minutes, as text.
    static QString AbsentStatusTolerance();
    static void setAbsentStatusTolerance(const QString &value);
    static QString OvertimeStatusTolerance();
    static void setOvertimeStatusTolerance(const QString &value);
    static QString UnderworkedStatusTolerance();
    static void setUnderworkedStatusTolerance(const QString &value);
    static QString OverworkedStatusTolerance();
    static void setOverworkedStatusTolerance(const QString &value);
    static QString SwipeErrorStatusTolerance();
    static void setSwipeErrorStatusTolerance(const QString &value);
    static QString AttendedStatusTolerance();
    static void setAttendedStatusTolerance(const QString &value);

    // 1 when the network time recorders are used; a 16-bit value.
    static qint16 RxqMode();
    static void setRxqMode(qint16 value);

    // tblParameters of the shared connection, first row. HolidayStart is
    // "01/01" and CutOffDay "18" when the column is Null. The gets raise when
    // the connection is closed or the table has no row; the sets write every
    // row with the value bound.
    static QString HolidayStart();
    static void setHolidayStart(const QString &value);
    static QString CutOffDay();
    static void setCutOffDay(const QString &value);

private:
    static QString text(const char *section, const char *key, const QString &defaultValue);
    static bool boolean(const char *section, const char *key, bool defaultValue);
    static void save(const char *section, const char *key, const QString &value);
    static void save(const char *section, const char *key, bool value);
    static QString parameter(const char *column, const QString &nullValue);
};

} // namespace qelm
