/*
 * Holds the settings between the stored preferences and the window that edits them. load() starts
 * from standard values, reads each setting over them and names those it cannot read; validate()
 * reports the first problem, and save() writes everything back. Number boxes stay as text, and
 * m_loaded keeps that text as it was read, so validate() and save() can both let an untouched
 * value through. The holiday start and cut-off day live in the database and are skipped when it
 * cannot be read. save() does no checking of its own, so call validate() first.
 */
#include "preferencesmodel.h"

#include "tracker/core/clsdata.h"
#include "holidaystart.h"
#include "rtvpreferences.h"

#include "platform/core/clock.h"
#include "platform/core/typednumber.h"
#include "colors.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QDate>

#include <cmath>

#include <functional>

namespace qelm {

namespace {

// Indexed by Status, so the order must match it. Red is in the low byte: 33023 is 0x0080FF, which
// is red 255, green 128, blue 0. All six differ, as validate() demands.
constexpr quint32 kDefaultColours[PreferencesModel::kStatusCount] = {
    65280,    // Absent: green
    33023,    // Overtime: orange
    255,      // Under worked: red
    65535,    // Over worked: yellow
    16711935, // Swipe error: magenta
    12582912, // Attended: dark blue
};

// Reads one stored value; a value that does not convert keeps the standard
// value already in place and is named.
void readOr(QStringList &unreadable, const QString &name, const std::function<void()> &read)
{
    // The read assigns only once its conversion has succeeded, which is why the standard value
    // survives a failure. Errors other than VbError pass through.
    try {
        read();
    } catch (const VbError &) {
        unreadable << name;
    }
}

} // namespace

PreferencesModel::PreferencesModel()
{
    tolerances.fill(QStringLiteral("10"));
    std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), colours.begin());
}

// Counts in the current year, so February has 28 or 29 days depending on when it is asked. A month
// outside 1 to 12 makes an invalid date and gives 0.
int PreferencesModel::daysInMonth(int month)
{
    return QDate(Clock::today().year(), month, 1).daysInMonth();
}

void PreferencesModel::setHolidayMonth(int month)
{
    if (month < 1 || month > 12)
        return;
    m_holidayMonth = month;
    // A day the new month lacks goes back to the 1st, not to the month's last day: 31 January
    // changed to April becomes 1 April.
    if (m_holidayDay > daysInMonth(month))
        m_holidayDay = 1;
}

// The day is judged against the month already held, so set the month first: 31 is refused while
// the month is still April. A refusal leaves the old day in place.
bool PreferencesModel::setHolidayDay(int day)
{
    if (day < 1 || day > daysInMonth(m_holidayMonth))
        return false;
    m_holidayDay = day;
    return true;
}

// Day before month, without padding: 1 April gives "1/4".
QString PreferencesModel::holidayStartText() const
{
    return QStringLiteral("%1/%2").arg(m_holidayDay).arg(m_holidayMonth);
}

// Zero stands for no day chosen. Any day out of range becomes zero, which validate() then refuses
// if the database is available.
void PreferencesModel::setCutOffDay(int day)
{
    m_cutOffDay = (day >= 1 && day <= kMaxCutOffDay) ? day : 0;
}

// Used in validate()'s message about equal colours. The wording is not always statusName() plus
// "Color" ("OverWorked" against "Over Worked"), so neither can be built from the other.
QString PreferencesModel::colourCaption(Status status)
{
    switch (status) {
    case Absent:
        return QStringLiteral("Absent Color");
    case Overtime:
        return QStringLiteral("Overtime Color");
    case UnderWorked:
        return QStringLiteral("Under Worked Color");
    case OverWorked:
        return QStringLiteral("OverWorked Color");
    case SwipeError:
        return QStringLiteral("Swipe Error Color");
    case Attended:
        return QStringLiteral("Attended Color");
    }
    return QString();
}

QString PreferencesModel::statusName(Status status)
{
    switch (status) {
    case Absent:
        return QStringLiteral("Absent");
    case Overtime:
        return QStringLiteral("Overtime");
    case UnderWorked:
        return QStringLiteral("Under Worked");
    case OverWorked:
        return QStringLiteral("Over Worked");
    case SwipeError:
        return QStringLiteral("Swipe Error");
    case Attended:
        return QStringLiteral("Attended");
    }
    return QString();
}

void PreferencesModel::applyHolidayStart(const QString &stored)
{
    // Read as the holiday figures read it: blank is 1 January, and a text
    // they read as 1 January for being no day and month is named here.
    const std::optional<HolidayStart::DayMonth> start = HolidayStart::parse(stored);
    // The day and month set by the constructor stay in place when the text cannot be read.
    if (!start) {
        m_unreadable << QStringLiteral("HolidayStart");
        return;
    }
    m_holidayMonth = start->month;
    // The 29th of February of a leap year becomes the last day of the month.
    m_holidayDay = std::min(start->day, daysInMonth(start->month));
}

void PreferencesModel::load()
{
    *this = PreferencesModel();
    using P = RtvPreferences;
    // Bound to the list just emptied by the reset above, so names from an earlier load do not
    // linger.
    QStringList &bad = m_unreadable;

    readOr(bad, QStringLiteral("PrintPreview"), [this] { printPreview = P::PrintPreview(); });
    readOr(bad, QStringLiteral("CheckForUpdatesAtStartUp"),
           [this] { checkForUpdatesAtStartUp = P::CheckForUpdatesAtStartUp(); });
    readOr(bad, QStringLiteral("AutoLoadLastRtvDB"),
           [this] { autoLoadLastRtvDB = P::AutoLoadLastRtvDB(); });
    readOr(bad, QStringLiteral("UseDefaultPrinter"),
           [this] { useDefaultPrinter = P::UseDefaultPrinter(); });

    // These are taken as text with no conversion, so a bad number is not listed as unreadable; it
    // stays in its box as stored.
    defaultRVRPath = P::DefaultRVRPath();
    numberOfBreaks = P::NumberOfBreaks();
    swipeIgnoreDelay = P::SwipeIgnoreDelay();
    timeUnits = P::TimeUnits();
    // The comparison is exact, so blank, unknown or differently cased text all end up as Hours.
    if (timeUnits != QLatin1String("Mins") && timeUnits != QLatin1String("Secs"))
        timeUnits = QStringLiteral("Hours");
    decimalPlaces = P::DecimalPlaces();

    // This list, the names below it and the tolerances further down all follow the order of
    // Status. The stored name for Attended is OkayColor.
    const QString storedColours[kStatusCount] = {P::AbsentColor(),      P::OvertimeColor(),
                                                 P::UnderWorkedColor(), P::OverWorkedColor(),
                                                 P::SwipeErrorColor(),  P::OkayColor()};
    static const char *const colourNames[kStatusCount] = {"AbsentColor",      "OvertimeColor",
                                                          "UnderWorkedColor", "OverWorkedColor",
                                                          "SwipeErrorColor",  "OkayColor"};
    for (int row = 0; row < kStatusCount; ++row) {
        const std::optional<quint32> colour = parseColorText(storedColours[row].trimmed());
        // A system colour is shown, and kept, as what it looks like now.
        if (colour)
            colours[std::size_t(row)] =
                isSystemColor(*colour) ? fromQColor(toQColor(*colour)) : *colour;
        else
            bad << QLatin1String(colourNames[row]);
    }

    tolerances = {P::AbsentStatusTolerance(),      P::OvertimeStatusTolerance(),
                  P::UnderworkedStatusTolerance(), P::OverworkedStatusTolerance(),
                  P::SwipeErrorStatusTolerance(),  P::AttendedStatusTolerance()};
    // Keyed by control name, the same key that validate() and save() look up. It must be filled
    // from the values just read, before the window changes them.
    m_loaded = {{QStringLiteral("txtNumBreaks"), numberOfBreaks},
                {QStringLiteral("txtSwipeIgnoreDelay"), swipeIgnoreDelay},
                {QStringLiteral("txtDecimalPlaces"), decimalPlaces}};
    for (int row = 0; row < kStatusCount; ++row)
        m_loaded[toleranceControl(Status(row))] = tolerances[std::size_t(row)];

    readOr(bad, QStringLiteral("AutoAnalyse"), [this] { autoAnalyse = P::AutoAnalyse(); });
    // Stored as a number: any value but zero counts as on, and save() writes 1 or 0.
    readOr(bad, QStringLiteral("RxqMode"), [this] { rxqMode = P::RxqMode() != 0; });

    loadDatabaseSettings();
}

void PreferencesModel::loadDatabaseSettings()
{
    try {
        // Both values are read before the database is marked available, so a failure on either one
        // marks it unavailable and keeps the error text. load() itself goes on, with the standard
        // values in place.
        const QString holidayStart = RtvPreferences::HolidayStart();
        const QString cutOff = RtvPreferences::CutOffDay();
        m_databaseAvailable = true;
        applyHolidayStart(holidayStart);
        const double day = vb::Val(cutOff);
        // Only a whole number can be a day: 15 is kept, while 15.5 becomes 0, meaning none chosen.
        setCutOffDay(day == std::floor(day) ? int(day) : 0);
    } catch (const VbError &error) {
        m_databaseAvailable = false;
        m_databaseError = error.text();
    }
}

void PreferencesModel::save() const
{
    using P = RtvPreferences;
    // Without the database, the holiday start and cut-off day held here are only standard values,
    // so writing them could replace real ones.
    if (m_databaseAvailable) {
        RtvConnection *connection = clsData::shared().RtvDataConnection();
        // The two values are stored together or not at all. They go first, so a failure here
        // leaves before any of the settings below is written.
        connection->beginTransaction();
        try {
            P::setHolidayStart(holidayStartText());
            P::setCutOffDay(QString::number(m_cutOffDay));
            connection->commit();
        } catch (...) {
            // A failed commit may already have ended the transaction, so roll back only while one
            // is open. The original error then goes on to the caller.
            if (connection->inTransaction())
                connection->rollback();
            throw;
        }
    }

    P::setTimeUnits(timeUnits);
    P::setPrintPreview(printPreview);
    P::setCheckForUpdatesAtStartUp(checkForUpdatesAtStartUp);
    P::setDefaultRVRPath(defaultRVRPath);
    // A typed field as its gate reads it; one left as loaded, as it stands.
    const auto written = [this](const QString &typed, const QString &control) {
        // Text equal to what was loaded goes back unchanged, even if the gate would refuse it;
        // opening and saving the window therefore does not rewrite old values.
        const auto loaded = m_loaded.find(control);
        if (loaded != m_loaded.end() && loaded->second == typed)
            return typed;
        // The number is written without a fraction part, so 15.0 becomes "15". Text the gate
        // cannot read is stored trimmed, a case validate() stops beforehand.
        const std::optional<double> number = gate(control).read(typed);
        return number ? QString::number(qint64(*number)) : typed.trimmed();
    };
    P::setNumberOfBreaks(written(numberOfBreaks, QStringLiteral("txtNumBreaks")));
    P::setSwipeIgnoreDelay(written(swipeIgnoreDelay, QStringLiteral("txtSwipeIgnoreDelay")));
    P::setDecimalPlaces(written(decimalPlaces, QStringLiteral("txtDecimalPlaces")));
    P::setAutoLoadLastRtvDB(autoLoadLastRtvDB);

    P::setAbsentColor(colorText(colours[Absent]));
    P::setOvertimeColor(colorText(colours[Overtime]));
    P::setOverWorkedColor(colorText(colours[OverWorked]));
    P::setUnderWorkedColor(colorText(colours[UnderWorked]));
    P::setSwipeErrorColor(colorText(colours[SwipeError]));
    P::setOkayColor(colorText(colours[Attended]));

    const auto tolerance = [&](Status status) {
        return written(tolerances[std::size_t(status)], toleranceControl(status));
    };
    P::setAbsentStatusTolerance(tolerance(Absent));
    P::setOvertimeStatusTolerance(tolerance(Overtime));
    P::setUnderworkedStatusTolerance(tolerance(UnderWorked));
    P::setOverworkedStatusTolerance(tolerance(OverWorked));
    P::setSwipeErrorStatusTolerance(tolerance(SwipeError));
    P::setAttendedStatusTolerance(tolerance(Attended));

    P::setAutoAnalyse(autoAnalyse);
    P::setRxqMode(rxqMode ? 1 : 0);
    P::setUseDefaultPrinter(useDefaultPrinter);
}

// The one place that ties a number box to its name, wording and limits. validate() and save() both
// read through it, so what passes the check is what gets written. A new number box needs a branch
// here and an entry in m_loaded; an unknown name raises an error.
TypedNumber PreferencesModel::gate(const QString &control)
{
    if (control == QLatin1String("txtNumBreaks"))
        return TypedNumber(QStringLiteral("Number of Breaks Per Day"),
                           QStringLiteral("a whole number of breaks"), 0, kMaxBreaks, 0);
    if (control == QLatin1String("txtSwipeIgnoreDelay"))
        return TypedNumber(QStringLiteral("Swipe Ignore Delay"),
                           QStringLiteral("a whole number of minutes"), 0, kMaxMinutes, 0);
    if (control == QLatin1String("txtDecimalPlaces"))
        return TypedNumber(QStringLiteral("Number of Decimal Places"),
                           QStringLiteral("a whole number of places"), 0, kMaxDecimalPlaces, 0);
    // The tolerance boxes share one set of limits and differ only in the status named to the user.
    for (int row = 0; row < kStatusCount; ++row) {
        if (control == toleranceControl(Status(row)))
            return TypedNumber(
                QStringLiteral("Swipe Status Tolerance for %1").arg(statusName(Status(row))),
                QStringLiteral("a whole number of minutes"), 0, kMaxMinutes, 0);
    }
    throw VbError(vberr::InvalidProcedureCall, QStringLiteral("PreferencesModel::gate"),
                  QStringLiteral("No number box is named '%1'.").arg(control));
}

// These names serve as keys in m_loaded, in gate() and in the problems validate() reports, so they
// must stay unique and in the order of Status. They do not follow statusName()
// ("txtAttendTolerance" for Attended), hence the table.
QString PreferencesModel::toleranceControl(Status status)
{
    static const char *const boxes[kStatusCount] = {
        "txtAbsentTolerance",   "txtOvertimeTolerance",   "txtUnderWorkTolerance",
        "txtOverWorkTolerance", "txtSwipeErrorTolerance", "txtAttendTolerance"};
    return QLatin1String(boxes[status]);
}

std::optional<PreferencesModel::Problem> PreferencesModel::validate() const
{
    const auto judge = [this](const QString &typed, Page page,
                              const QString &control) -> std::optional<Problem> {
        // Untouched text passes before the gate is asked. A stored value that breaks today's
        // limits does not block saving until someone changes it.
        const auto loaded = m_loaded.find(control);
        if (loaded != m_loaded.end() && loaded->second == typed)
            return std::nullopt;
        const TypedNumber box = gate(control);
        if (box.read(typed))
            return std::nullopt;
        return Problem{page, control, box.refusal(typed)};
    };

    // The first problem found ends the check, so the order here is the order in which the user
    // meets them: database page, then status colours. Each problem carries its page, control name
    // and message.
    if (auto p = judge(numberOfBreaks, DatabasePage, QStringLiteral("txtNumBreaks")))
        return p;
    if (auto p = judge(swipeIgnoreDelay, DatabasePage, QStringLiteral("txtSwipeIgnoreDelay")))
        return p;
    if (auto p = judge(decimalPlaces, DatabasePage, QStringLiteral("txtDecimalPlaces")))
        return p;
    // With no database the cut-off day is not saved, so a missing one must not hold up the other
    // settings.
    if (m_databaseAvailable && m_cutOffDay == 0)
        return Problem{DatabasePage, QStringLiteral("cmbCutOff"),
                       QStringLiteral("Please choose the Payroll Cutoff Day.")};

    for (int row = 0; row < kStatusCount; ++row) {
        if (auto p = judge(tolerances[std::size_t(row)], StatusColorsPage,
                           toleranceControl(Status(row))))
            return p;
    }

    // The day view tells a day's state from its colour.
    static const char *const colourBoxes[kStatusCount] = {
        "colAbsent", "colOvertime", "colUnderWorked", "colOverWorked", "colSwipeError", "colOkay"};
    // Each pair is compared once, 15 pairs for six statuses. The problem names the later box: if
    // Overtime is given Absent's 65280, row 1 meets row 0 and the answer points to colOvertime.
    for (int row = 1; row < kStatusCount; ++row) {
        for (int earlier = 0; earlier < row; ++earlier) {
            // Only the low 24 bits, the red, green and blue, are compared, so two values that
            // differ above them still count as the same colour.
            if ((colours[row] & 0xFFFFFFu) != (colours[earlier] & 0xFFFFFFu))
                continue;
            return Problem{StatusColorsPage, QLatin1String(colourBoxes[row]),
                           QStringLiteral("The %1 and the %2 are the same. Please choose a "
                                          "different colour for each status.")
                               .arg(colourCaption(Status(earlier)), colourCaption(Status(row)))};
        }
    }
    return std::nullopt;
}

} // namespace qelm
