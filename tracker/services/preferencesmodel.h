#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>

namespace qelm {

class TypedNumber;

// What the preferences window edits: every tracker setting it shows, read
// once when the window opens, checked, and written back only on Save.
class PreferencesModel
{
public:
    // The window's pages, in the order of their buttons.
    enum Page { ProgramPage = 0, DatabasePage = 1, ReportsPage = 2, StatusColorsPage = 3 };

    // The rows of the status colours page, top to bottom.
    enum Status { Absent = 0, Overtime, UnderWorked, OverWorked, SwipeError, Attended };
    static constexpr int kStatusCount = 6;

    // The largest values the typed fields take: two swipes a break plus the
    // day's own in and out fill at most the 50 swipes of a day.
    static constexpr int kMaxBreaks = 24;
    static constexpr int kMaxMinutes = 1440;
    static constexpr int kMaxDecimalPlaces = 10;
    static constexpr int kMaxCutOffDay = 30;

    struct Problem
    {
        Page page = ProgramPage;
        QString control; // object name of the control to correct
        QString message;
    };

    // Check boxes.
    bool printPreview = false;
    bool checkForUpdatesAtStartUp = false;
    bool autoLoadLastRtvDB = false;
    bool useDefaultPrinter = true;
    bool autoAnalyse = true;
    bool rxqMode = false;

    // Typed fields, as the user typed them.
    QString numberOfBreaks = QStringLiteral("0");
    QString swipeIgnoreDelay = QStringLiteral("0");
    QString decimalPlaces = QStringLiteral("2");
    std::array<QString, kStatusCount> tolerances;

    // "Hours", "Mins" or "Secs".
    QString timeUnits = QStringLiteral("Hours");
    QString defaultRVRPath;
    // 0x00BBGGRR, by Status.
    std::array<quint32, kStatusCount> colours{};

    PreferencesModel();

    // Reads every setting. A stored value that cannot be read shows its
    // standard value and is named in unreadable(); when the database's
    // settings cannot be read, databaseSettingsAvailable() is false and
    // databaseError() says why, and Save leaves them alone.
    void load();

    // The number box of a typed field by its control's name (txtNumBreaks,
    // txtSwipeIgnoreDelay, txtDecimalPlaces, the tolerance boxes): whole
    // numbers from 0 to the field's largest value. Raises 5 for any other.
    static TypedNumber gate(const QString &control);
    // The tolerance box of a status row ("txtAbsentTolerance"...).
    static QString toleranceControl(Status status);

    // Checks what the user typed and chose; nullopt when all is well. A
    // typed field is read through its gate; one still as load() read it is
    // kept as it stands, whatever it holds.
    std::optional<Problem> validate() const;
    // Writes every setting; the database's two first, so that a failing
    // database leaves the rest unwritten too. Raises VbError on failure.
    void save() const;

    // Holiday start: month 1 to 12 and a day of that month in the current year.
    int holidayMonth() const { return m_holidayMonth; }
    int holidayDay() const { return m_holidayDay; }
    // Keeps the day when the new month has it, else goes to the 1st.
    void setHolidayMonth(int month);
    // Days outside the month are refused (false).
    bool setHolidayDay(int day);
    // Days of a month in the current year.
    static int daysInMonth(int month);
    // "d/m" without leading zeros, as the database keeps it.
    QString holidayStartText() const;

    // Payroll cut-off day, 1 to 30; 0 while none is chosen.
    int cutOffDay() const { return m_cutOffDay; }
    void setCutOffDay(int day);

    bool databaseSettingsAvailable() const { return m_databaseAvailable; }
    const QString &databaseError() const { return m_databaseError; }
    // Names of the settings whose stored value could not be read.
    const QStringList &unreadable() const { return m_unreadable; }

    // The caption of a status row ("Absent Color"...).
    static QString colourCaption(Status status);
    // The status's name in messages ("Absent", "Under Worked"...).
    static QString statusName(Status status);

private:
    void loadDatabaseSettings();
    void applyHolidayStart(const QString &stored);

    int m_holidayMonth = 1;
    int m_holidayDay = 1;
    int m_cutOffDay = 18;
    bool m_databaseAvailable = false;
    QString m_databaseError;
    QStringList m_unreadable;
    // The typed fields as load() read them, by control name.
    std::map<QString, QString> m_loaded;
};

} // namespace qelm
