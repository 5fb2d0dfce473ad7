// The rows of the record tabs and of the overtime browsers: emergency
// contacts, notes, medical conditions, qualifications, weekly shifts and
// overtime periods, added, changed and removed on both backends.

#include "browserfixture.h"
#include "testmain.h"

#include "../emergencycontacts.h"
#include "../medicalconditions.h"
#include "../overtimeperiods.h"
#include "../qualifications.h"
#include "../staffnotes.h"
#include "../staffrecordstore.h"
#include "../staffdays.h"
#include "../weeklyshifts.h"

#include "columnrules.h"

#include "platform/core/clock.h"
#include "platform/core/typednumber.h"

using namespace qelm;
using namespace qelm::kdl;
using namespace browserfixture;

namespace {

// Order and repeats are kept, so a comparison with this list also checks how the rows are sorted
// and whether a row stored twice shows twice.
QStringList descriptions(const QList<LookupEntry> &entries)
{
    QStringList texts;
    for (const LookupEntry &e : entries)
        texts.append(e.description);
    return texts;
}

QStringList titles(const QList<StaffNote> &notes)
{
    QStringList texts;
    for (const StaffNote &n : notes)
        texts.append(n.title);
    return texts;
}

// The codes alone are enough to compare which periods a query returned and in what order.
QList<qint32> ids(const QList<OvertimePeriod> &periods)
{
    QList<qint32> list;
    for (const OvertimePeriod &p : periods)
        list.append(p.overtimeId);
    return list;
}

// overtimeId is left unset, so saving the result stores a new period and fills in its code. The
// amount stays text, as an editor would hand it over, which lets the tests pass entries that are
// no number at all.
OvertimePeriod period(const QString &user, QDate start, QDate end, const QString &amount,
                      int type = OvertimePeriods::PerDay)
{
    OvertimePeriod p;
    p.userId = user;
    p.start = start;
    p.end = end;
    p.amount = amount;
    p.amountType = type;
    return p;
}

} // namespace

// A test that needs a database has a _data slot calling backends(), then builds its own
// StaffDatabase for the backend fetched, so no rows carry over from one test to the next. The
// _data slots with columns of their own feed checks that run without a database.
class TstStaffTabs : public QObject
{
    Q_OBJECT
private slots:
    void emergencyContacts_data() { backends(); }
    void emergencyContacts();
    void contactChecks_data();
    void contactChecks();
    void notes_data() { backends(); }
    void notes();
    void noteChecks_data();
    void noteChecks();
    void medicalConditions_data() { backends(); }
    void medicalConditions();
    void qualifications_data() { backends(); }
    void qualifications();
    void weeklyShifts_data() { backends(); }
    void weeklyShifts();
    void contractAmountsStand_data() { backends(); }
    void contractAmountsStand();
    void shiftsNeeded_data();
    void shiftsNeeded();
    void overtimeStatus_data();
    void overtimeStatus();
    void overtimeRows_data() { backends(); }
    void overtimeRows();
    void overtimeFilters_data() { backends(); }
    void overtimeFilters();
};

void TstStaffTabs::emergencyContacts()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    QVERIFY(EmergencyContacts::list(c, Mary).isEmpty());
    // Later counts are taken relative to this one, so the test does not depend on how many
    // addresses the fixture starts with.
    const int addresses = countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblAddresss"));

    EmergencyContact ann;
    ann.userId = Mary;
    ann.name = QStringLiteral("Ann O'Hara");
    ann.relationship = 2;
    ann.homeTel = QStringLiteral("01632 960111");
    ann.add1 = QStringLiteral("3 Mill Lane");
    ann.postcode = QStringLiteral("ab1 1aa");
    EmergencyContacts::save(c, ann);
    QVERIFY(!ann.contactId.isEmpty());
    // Ann has been saved by now, so the copy carries her ids. Both must be cleared, or the save
    // would be for Ann's contact and address instead of making a second pair.
    EmergencyContact bob = ann;
    bob.contactId.clear();
    bob.addressId.clear();
    bob.name = QStringLiteral("Bob");
    bob.relationship = 99; // a code the list lacks
    EmergencyContacts::save(c, bob);
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblAddresss")), addresses + 2);

    QList<EmergencyContact> listed = EmergencyContacts::list(c, Mary);
    QCOMPARE(listed.size(), 2);
    // Relationship code 2 reads as Spouse. Code 99 is stored all the same and shows as Unknown, so
    // the contact stays in the list.
    QCOMPARE(EmergencyContacts::lineText(listed.at(0)), QStringLiteral("Ann O'Hara (Spouse)"));
    QCOMPARE(EmergencyContacts::lineText(listed.at(1)), QStringLiteral("Bob (Unknown)"));
    QCOMPARE(listed.at(0).postcode, QStringLiteral("ab1 1aa")); // as typed
    QVERIFY(listed.at(0).hasAddress);

    // Changing a contact's address changes only its own row.
    EmergencyContact changed = listed.at(0);
    changed.add1 = QStringLiteral("4 Mill Lane");
    EmergencyContacts::save(c, changed);
    QCOMPARE(EmergencyContacts::list(c, Mary).at(0).add1, QStringLiteral("4 Mill Lane"));
    QCOMPARE(EmergencyContacts::list(c, Mary).at(1).add1, QStringLiteral("3 Mill Lane"));
    // The row under key(Mary, 'E') belongs to neither contact. It must keep its text while a
    // contact's address is changed.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT Add1 FROM tblAddresss WHERE AddGUID = ?"), {key(Mary, 'E')})
            .toString(),
        QStringLiteral("1 High St"));

    // A contact whose address row is gone gets a new one when saved.
    c.execute(QStringLiteral("DELETE FROM tblAddresss WHERE AddGUID = ?"), {changed.addressId});
    // The contact is still listed without its address row; hasAddress is what tells this case from
    // an address with blank lines.
    listed = EmergencyContacts::list(c, Mary);
    QVERIFY(!listed.at(0).hasAddress);
    EmergencyContact readdressed = listed.at(0);
    readdressed.add1 = QStringLiteral("5 New Road");
    EmergencyContacts::save(c, readdressed);
    QCOMPARE(EmergencyContacts::list(c, Mary).at(0).add1, QStringLiteral("5 New Road"));

    // A refused value stores neither the contact nor its address.
    const int before = countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblAddresss"));
    // The 129 characters of the name are more than its column takes. The address part is the same
    // as Ann's and would be accepted by itself, so the unchanged address count shows that a
    // refused contact leaves no address behind.
    EmergencyContact tooLong = ann;
    tooLong.contactId.clear();
    tooLong.name = QString(129, 'n');
    QCOMPARE(qelm::test::raised([&] { EmergencyContacts::save(c, tooLong); }).number(),
             ColumnRules::FieldTooSmall);
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblAddresss")), before);
    QCOMPARE(EmergencyContacts::list(c, Mary).size(), 2);

    // Removing deletes the contact and its address row together.
    EmergencyContacts::remove(c, readdressed.contactId);
    // Only Bob is left from here on, and he is the contact the last part of the test works with.
    QCOMPARE(EmergencyContacts::list(c, Mary).size(), 1);
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblAddresss")), before - 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAddresss WHERE AddGUID = ?"),
                      {readdressed.addressId})
                 .toInt(),
             0);

    // An address row a member's own contact details name is not the
    // emergency contact's to take with it.
    const QString own = c.scalar(QStringLiteral("SELECT c.ContactAddressID FROM tblContacts c, "
                                                "tblUsers u WHERE c.ContactGUID = u.UserContactID "
                                                "AND u.UserID = ?"),
                                 {Mary})
                            .toString();
    // Without an address of Mary's own, the update below would point the contact at nothing and
    // the final count would prove nothing.
    QVERIFY(!own.isEmpty());
    const EmergencyContact last = EmergencyContacts::list(c, Mary).at(0);
    c.execute(QStringLiteral("UPDATE tblEmergencyContacts SET ContactAddressID = ? "
                             "WHERE ContactID = ?"),
              {own, last.contactId});
    // Only the contact's id is passed, so the address to consider is the one the database row
    // names now, the shared one, and not the addressId held in last.
    EmergencyContacts::remove(c, last.contactId);
    QVERIFY(EmergencyContacts::list(c, Mary).isEmpty());
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAddresss WHERE AddGUID = ?"), {own})
                 .toInt(),
             1);
}

// Relationship 0 means none was chosen. When both entries are missing, both reasons are given, the
// name's first, parted by a line break with none at the end.
void TstStaffTabs::contactChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("relationship");
    QTest::addColumn<QString>("reasons");
    QTest::newRow("both") << "" << 0
                          << "Contact Name Cannot be Left Blank\n"
                             "Contact Relationship Cannot be Left Blank";
    QTest::newRow("relationship") << "Ann" << 0 << "Contact Relationship Cannot be Left Blank";
    QTest::newRow("name") << "" << 1 << "Contact Name Cannot be Left Blank";
    QTest::newRow("none") << "Ann" << 1 << "";
}

void TstStaffTabs::contactChecks()
{
    QFETCH(QString, name);
    QFETCH(int, relationship);
    QFETCH(QString, reasons);
    EmergencyContact contact;
    contact.name = name;
    contact.relationship = relationship;
    QCOMPARE(EmergencyContacts::check(contact), reasons);
}

void TstStaffTabs::notes()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // The clock is fixed before any note is added because DateAdded is taken from it. The stored
    // text 2024-06-15 09:30:00 is compared exactly further down.
    ScopedClock clock(QDateTime(QDate(2024, 6, 15), QTime(9, 30)));
    // Returns the note after saving, since that is when its noteId is filled in; the test needs
    // the id to fetch, change and remove the note.
    auto add = [&](int type, QDate date, const QString &title) {
        StaffNote note;
        note.userId = Mary;
        note.type = type;
        note.date = date;
        note.title = title;
        // Quotes, a semicolon and a comment mark would break or change a statement the text was
        // pasted into. Reading the same text back shows it was handled as a value.
        note.text = QStringLiteral("It's \"noted\"; DROP TABLE tblNotes; --");
        StaffNotes::add(c, note);
        return note;
    };
    // The notes are added out of date order, March 2024, December 2023, then May 2024, so the
    // expected list can only come from sorting by date.
    add(2, QDate(2024, 3, 1), QStringLiteral("March's"));
    const StaffNote first = add(1, QDate(2023, 12, 31), QStringLiteral("Year end"));
    add(1, QDate(2024, 5, 10), QStringLiteral("May"));

    QCOMPARE(titles(StaffNotes::forMember(c, Mary, Acme)),
             (QStringList{"Year end", "March's", "May"}));
    // The same member asked for under another company has no notes, so the company narrows the
    // list as well as the member.
    QVERIFY(StaffNotes::forMember(c, Mary, Zeta).isEmpty());
    const StaffNote stored = StaffNotes::get(c, first.noteId);
    QCOMPARE(stored.text, QStringLiteral("It's \"noted\"; DROP TABLE tblNotes; --"));
    QCOMPARE(StaffNotes::lineText(stored), QStringLiteral("Year end (31/12/2023)"));
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT DateAdded FROM tblNotes WHERE NoteID = ?"), {first.noteId})
            .toString(),
        QStringLiteral("2024-06-15 09:30:00"));

    struct Case
    {
        NoteFilter filter;
        QStringList expected;
    };
    // Type 0 stands for every type. UpTo and After are given the first date only, Between uses
    // both dates, and Year uses the year alone, so the unused arguments can keep their defaults.
    auto filter = [](int type, NoteFilter::Time time, QDate a = {}, QDate b = {}, int year = 0) {
        NoteFilter f;
        f.type = type;
        f.time = time;
        f.first = a;
        f.second = b;
        f.year = year;
        return f;
    };
    // The bounds are inclusive: the note of 1 March 2024 is found both by UpTo and by After that
    // day, and Between 1 January and 10 May includes the one of 10 May. A range given backwards is
    // not swapped and finds nothing. Type and time narrow together, so type 1 in 2024 leaves only
    // May, as the March note is type 2.
    const Case cases[] = {
        {filter(0, NoteFilter::Any), {"Year end", "March's", "May"}},
        {filter(1, NoteFilter::Any), {"Year end", "May"}},
        {filter(0, NoteFilter::UpTo, QDate(2024, 3, 1)), {"Year end", "March's"}},
        {filter(0, NoteFilter::After, QDate(2024, 3, 1)), {"March's", "May"}},
        {filter(0, NoteFilter::Between, QDate(2024, 1, 1), QDate(2024, 5, 10)), {"March's", "May"}},
        {filter(0, NoteFilter::Between, QDate(2024, 5, 10), QDate(2024, 1, 1)), {}},
        {filter(0, NoteFilter::Year, {}, {}, 2023), {"Year end"}},
        {filter(1, NoteFilter::Year, {}, {}, 2024), {"May"}},
    };
    for (const Case &test : cases)
        QCOMPARE(titles(StaffNotes::filtered(c, Mary, test.filter)), test.expected);

    // No note had type 3 before, so filtering on it finds the edited note only if the new type was
    // stored along with the title.
    StaffNote edited = stored;
    edited.title = QStringLiteral("Year's end");
    edited.type = 3;
    edited.date = QDate(2024, 1, 2);
    StaffNotes::update(c, edited);
    QCOMPARE(titles(StaffNotes::filtered(c, Mary, filter(3, NoteFilter::Any))),
             QStringList{"Year's end"});

    StaffNotes::remove(c, edited.noteId);
    QCOMPARE(titles(StaffNotes::filtered(c, Mary, filter(0, NoteFilter::Any))),
             (QStringList{"March's", "May"}));
    // Removing keeps the row and sets NoteDeleted to -1; the lists then leave it out.
    QCOMPARE(c.scalar(QStringLiteral("SELECT NoteDeleted FROM tblNotes WHERE NoteID = ?"),
                      {edited.noteId})
                 .toInt(),
             -1);
    StaffNote tooLong = edited;
    tooLong.title = QString(129, 't');
    QCOMPARE(qelm::test::raised([&] { StaffNotes::add(c, tooLong); }).number(),
             ColumnRules::FieldTooSmall);
}

// The entries are date, type, title and text, in the order the check takes them. Each failing row
// blanks exactly one, so its message can only come from that entry; the order in which several
// blanks are reported is not covered.
void TstStaffTabs::noteChecks_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");
    QTest::newRow("date") << QStringList{"", "General", "T", "N"}
                          << "You Must Enter a Date for this Note";
    QTest::newRow("type") << QStringList{"01/01/2024", "", "T", "N"}
                          << "You Must Select a Type for this Note";
    QTest::newRow("title") << QStringList{"01/01/2024", "General", "", "N"}
                           << "You Must enter a Title for this Note";
    QTest::newRow("text") << QStringList{"01/01/2024", "General", "T", ""}
                          << "The Notes Section Cannot be Left Blank";
    QTest::newRow("all") << QStringList{"01/01/2024", "General", "T", "N"} << "";
}

void TstStaffTabs::noteChecks()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    // The four entries are read by position, so each data row must supply all four, blank ones
    // included.
    QCOMPARE(StaffNotes::check(entries[0], entries[1], entries[2], entries[3]), message);
}

void TstStaffTabs::medicalConditions()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // Available means the conditions on the lookup list that the member does not hold. Codes 1 and
    // 2 are Asthmatic and Diabetic, so once Mary holds both, nothing is left to offer.
    QCOMPARE(descriptions(MedicalConditions::available(c, Mary)),
             (QStringList{"Asthmatic", "Diabetic"}));
    QVERIFY(MedicalConditions::held(c, Mary).isEmpty());
    MedicalConditions::add(c, Mary, {1, 2});
    // John shares condition 1 with Mary, so removing hers by code would show up here if the member
    // were not part of the match.
    MedicalConditions::add(c, John1, {1});
    QCOMPARE(descriptions(MedicalConditions::held(c, Mary)),
             (QStringList{"Asthmatic", "Diabetic"}));
    QVERIFY(MedicalConditions::available(c, Mary).isEmpty());
    // One stored twice shows twice; removing deletes both, not another's.
    MedicalConditions::add(c, Mary, {2});
    QCOMPARE(descriptions(MedicalConditions::held(c, Mary)),
             (QStringList{"Asthmatic", "Diabetic", "Diabetic"}));
    // Two codes take away three rows, because Diabetic is stored twice. The order of the codes
    // does not matter.
    MedicalConditions::remove(c, Mary, {2, 1});
    QVERIFY(MedicalConditions::held(c, Mary).isEmpty());
    QCOMPARE(descriptions(MedicalConditions::held(c, John1)), QStringList{"Asthmatic"});
    // A row marked deleted is not held.
    c.execute(QStringLiteral("UPDATE tblMedical SET MedicalDeleted = 1"));
    // The update has no WHERE, so John's row is marked too, and Asthmatic is on offer to him
    // again.
    QCOMPARE(descriptions(MedicalConditions::available(c, John1)),
             (QStringList{"Asthmatic", "Diabetic"}));
}

void TstStaffTabs::qualifications()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // The lookup table has no qualifications to begin with, so the test adds its own under table
    // number 7.
    QVERIFY(Qualifications::available(c, Mary).isEmpty());
    // Code 2 goes in before code 1, yet First Aid is expected first, so the list does not simply
    // follow the order of insertion.
    for (const auto &[code, text] : {std::pair{2, "NVQ 2"}, std::pair{1, "First Aid"}}) {
        c.execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, DataValue, "
                                 "Description) VALUES (7, ?, ?)"),
                  {code, QString::fromLatin1(text)});
    }
    QCOMPARE(descriptions(Qualifications::available(c, Mary)), (QStringList{"First Aid", "NVQ 2"}));
    Qualifications::give(c, Mary, 2);
    // Giving the same qualification again adds nothing to the list, unlike a medical condition,
    // which shows once for each time it was stored.
    Qualifications::give(c, Mary, 2);
    Qualifications::give(c, John1, 2);
    QCOMPARE(descriptions(Qualifications::held(c, Mary)), QStringList{"NVQ 2"});
    QCOMPARE(descriptions(Qualifications::available(c, Mary)), QStringList{"First Aid"});
    Qualifications::take(c, Mary, 2);
    QVERIFY(Qualifications::held(c, Mary).isEmpty());
    QCOMPARE(descriptions(Qualifications::held(c, John1)), QStringList{"NVQ 2"});
    // Qualifications are marked deleted with -1 here, where the medical rows were marked with 1.
    // Once marked, the qualification counts as not held and is offered again.
    c.execute(QStringLiteral("UPDATE tblQualifications SET Deleted = -1"));
    QCOMPARE(descriptions(Qualifications::available(c, John1)),
             (QStringList{"First Aid", "NVQ 2"}));
}

// A contract's amounts are stored as the editor hands them over; one the
// row already holds is not written again, so a value its column would not
// take now (37.125 hours an SQLite file keeps) stands when only the dates
// change. The allowance a contract carries from the staff record is whole
// hours, or empty where the record's is empty or a fraction.
void TstStaffTabs::contractAmountsStand()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // Only the SQLite run starts from 37.125 hours. The other backend starts from 37.5, a value
    // its column takes.
    const bool file = backend == Backend::SQLite;
    const QString id = QStringLiteral("{E0000000-0000-0000-0000-000000000001}");
    // The row is written directly because WeeklyShifts::save would not take 37.125 as a new
    // amount. The id is fixed so the columns can be read back by it.
    c.execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, EndDate, "
                             "WeeklyHours, WeeklyShifts, HolidayAllowance, AnnualSalary, "
                             "HourlyRate, ShiftDeleted) VALUES (?, ?, 16000, 16364, ?, 0, NULL, "
                             "NULL, 10.125, 0)"),
              {id, Mary, file ? 37.125 : 37.5});
    WeeklyShift shift = WeeklyShifts::list(c, Mary).constFirst();
    QCOMPARE(shift.hourlyRate.toDouble(), 10.125);
    QVERIFY(shift.annualSalary.isNull() && shift.holidayAllowance.isNull());
    shift.end = QDate(2030, 12, 31);
    // The save goes through although the row has hours over 0 and 0 shifts, so the rule in
    // shiftsNeeded is not applied by save; a caller has to ask for it.
    WeeklyShifts::save(c, shift);
    // Reads the column itself, past any conversion in WeeklyShifts::list. A column name cannot be
    // a bound parameter, so it is put into the text, while the id is bound.
    const auto stored = [&c, &id](const char *column) {
        return c.scalar(QStringLiteral("SELECT %1 FROM tblWeeklyShifts WHERE ShiftID = ?")
                            .arg(QLatin1String(column)),
                        {id});
    };
    QCOMPARE(stored("WeeklyHours").toDouble(), file ? 37.125 : 37.5);
    QCOMPARE(stored("HourlyRate").toDouble(), 10.125);
    QVERIFY(stored("AnnualSalary").isNull());
    QCOMPARE(WeeklyShifts::list(c, Mary).constFirst().end, QDate(2030, 12, 31));

    const struct
    {
        QVariant carried;
        QVariant stored;
    } allowances[] = {{QVariant(160), QVariant(160)},
                      {QVariant(150.5), QVariant()},
                      {QVariant(), QVariant()},
                      {QVariant(QStringLiteral("lots")), QVariant()}};
    // The order of the rows matters: 160 is stored first, so the empty value expected after 150.5
    // shows that the old allowance was cleared and not merely left alone.
    for (const auto &a : allowances) {
        shift.holidayAllowance = a.carried;
        WeeklyShifts::save(c, shift);
        // Whether the value is empty is compared first, because an empty value read as a number
        // gives 0 and would pass for a stored zero.
        QCOMPARE(stored("HolidayAllowance").isNull(), a.stored.isNull());
        if (!a.stored.isNull())
            QCOMPARE(stored("HolidayAllowance").toInt(), a.stored.toInt());
    }

    // A value its column cannot hold stores no part of the period.
    WeeklyShift wrong = WeeklyShifts::list(c, Mary).constFirst();
    // The start date is valid and the salary is not. Finding the old start afterwards shows that
    // the good part of the change was not stored by itself.
    wrong.start = QDate(2000, 1, 1);
    wrong.annualSalary = 99999999999.0;
    QVERIFY(qelm::test::raised([&] { WeeklyShifts::save(c, wrong); }).number() != 0);
    QCOMPARE(WeeklyShifts::list(c, Mary).constFirst().start, StaffDays::date(16000));
}

// Half a shift counts as too few, since the hours need at least one whole shift, and an empty
// value counts as none. Numbers come in as int, qint64 and double because the editor and the
// database may supply any of these, and the rule must not depend on the type.
void TstStaffTabs::shiftsNeeded_data()
{
    QTest::addColumn<QVariant>("hours");
    QTest::addColumn<QVariant>("shifts");
    QTest::addColumn<bool>("needed");
    QTest::newRow("37 over 0") << QVariant(37) << QVariant(0) << true;
    QTest::newRow("37.5 over none") << QVariant(37.5) << QVariant() << true;
    QTest::newRow("37 over a fraction of one") << QVariant(37) << QVariant(0.5) << true;
    QTest::newRow("37 over 5") << QVariant(37.0) << QVariant(qint64(5)) << false;
    QTest::newRow("0 over 0") << QVariant(0.0) << QVariant(0) << false;
    QTest::newRow("no hours over none") << QVariant() << QVariant() << false;
}

// Weekly hours over 0 need a whole shift to be worked in; 0 hours over 0
// shifts, a zero-hours contract, stand.
void TstStaffTabs::shiftsNeeded()
{
    QFETCH(QVariant, hours);
    QFETCH(QVariant, shifts);
    QFETCH(bool, needed);
    const QString why = WeeklyShifts::shiftsNeeded(hours, shifts);
    QCOMPARE(!why.isEmpty(), needed);
    if (needed)
        QCOMPARE(why, QStringLiteral("A contract of %1 hours a week needs its weekly shifts: "
                                     "please type how many shifts the hours are worked in.")
                          .arg(TypedNumber::shown(hours.toDouble())));
}

void TstStaffTabs::weeklyShifts()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    QVERIFY(WeeklyShifts::list(c, Mary).isEmpty());
    WeeklyShift shift;
    shift.userId = Mary;
    shift.start = QDate(2024, 4, 1);
    shift.end = QDate(2024, 4, 1);
    // A contract of one day with every amount 0 is stored; zero amounts are not treated as
    // missing.
    shift.weeklyHours = shift.weeklyShifts = shift.holidayAllowance = 0;
    shift.annualSalary = shift.hourlyRate = 0;
    WeeklyShifts::save(c, shift);
    QVERIFY(!shift.shiftId.isEmpty());
    QList<WeeklyShift> listed = WeeklyShifts::list(c, Mary);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(WeeklyShifts::lineText(listed.first()), QStringLiteral("01/04/2024 to 01/04/2024"));

    // The copy carries the stored shiftId, so saving it changes that row, and the list still has
    // one entry.
    WeeklyShift changed = listed.first();
    changed.end = QDate(2024, 3, 1); // before the start: stored as entered
    changed.weeklyHours = 37.5;
    changed.weeklyShifts = qint64(5);
    changed.hourlyRate = 12.75;
    changed.holidayAllowance = qint64(25);
    WeeklyShifts::save(c, changed);
    listed = WeeklyShifts::list(c, Mary);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().end, QDate(2024, 3, 1));
    QCOMPARE(listed.first().weeklyHours.toDouble(), 37.5);
    QCOMPARE(listed.first().weeklyShifts.toDouble(), 5.0);
    QCOMPARE(listed.first().hourlyRate.toDouble(), 12.75);
    QCOMPARE(listed.first().holidayAllowance.toDouble(), 25.0);

    WeeklyShifts::remove(c, shift.shiftId);
    QVERIFY(WeeklyShifts::list(c, Mary).isEmpty());
    // Removing keeps the row and sets ShiftDeleted to 1. The query has no WHERE and so relies on
    // this test's row being the only one in the table.
    QCOMPARE(c.scalar(QStringLiteral("SELECT ShiftDeleted FROM tblWeeklyShifts")).toInt(), 1);
}

// Both the first and the last day count as in use. For a period entered backwards, from 10 May to
// 3 May, 6 May is before its start and after its end at once, so no status fits and the text is
// empty.
void TstStaffTabs::overtimeStatus_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("status");
    const QDate may3(2024, 5, 3);
    const QDate may10(2024, 5, 10);
    QTest::newRow("last day") << may10 << may3 << may10 << "Currently In Use";
    QTest::newRow("first day") << may3 << may3 << may10 << "Currently In Use";
    QTest::newRow("day after") << QDate(2024, 5, 11) << may3 << may10 << "Past";
    QTest::newRow("day before") << QDate(2024, 5, 2) << may3 << may10 << "Future";
    QTest::newRow("start after end, between") << QDate(2024, 5, 6) << may10 << may3 << "";
}

void TstStaffTabs::overtimeStatus()
{
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, status);
    QCOMPARE(OvertimePeriods::status(start, end, today), status);
}

void TstStaffTabs::overtimeRows()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    const QDate day(2024, 5, 3);
    // Codes count up from 1 in a table that starts empty, and save writes the new code back into
    // p.
    for (int i = 0; i < 3; ++i) {
        OvertimePeriod p = period(Mary, day, day, QStringLiteral("30"));
        OvertimePeriods::save(c, p);
        QCOMPARE(p.overtimeId, i + 1);
    }
    OvertimePeriod other =
        period(John1, day, day.addDays(7), QStringLiteral("90"), OvertimePeriods::WholePeriod);
    OvertimePeriods::save(c, other);
    const QList<OvertimePeriod> mine = OvertimePeriods::forMember(c, Mary);
    // The three periods share the same dates, so it is their codes, highest first, that set the
    // order.
    QCOMPARE(ids(mine), (QList<qint32>{3, 2, 1}));
    QCOMPARE(OvertimePeriods::amountText(mine.first()), QStringLiteral("30 Minutes Per Day"));
    QCOMPARE(OvertimePeriods::amountText(other), QStringLiteral("90 Minutes Total for Period"));
    QCOMPARE(mine.first().userName, QStringLiteral("Mary O'Neill"));

    OvertimePeriods::remove(c, 2);
    QCOMPARE(ids(OvertimePeriods::forMember(c, Mary)), (QList<qint32>{3, 1}));
    // The removed period stays in the table as a marked row, so it still counts in the row total
    // taken further down.
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblOvertime WHERE Deleted <> 0")), 1);

    // get gives an empty result for a code that is not there, as the check on 99 shows, so it may
    // be dereferenced only where the code is known to exist. Saving with another userId moves the
    // period to that member.
    OvertimePeriod changed = *OvertimePeriods::get(c, 3);
    changed.amount = QStringLiteral("45");
    changed.userId = John2;
    OvertimePeriods::save(c, changed);
    QCOMPARE(OvertimePeriods::get(c, 3)->userId, John2);
    QVERIFY(!OvertimePeriods::get(c, 99));

    // The editor's checks; a name that matches nobody is refused.
    QCOMPARE(OvertimePeriods::check(c, period(QString(), day, day, "1")),
             QStringLiteral("You must select a user"));
    QCOMPARE(OvertimePeriods::check(c, period(QStringLiteral("{gone}"), day, day, "1")),
             QStringLiteral("You must select a user"));
    QCOMPARE(OvertimePeriods::check(c, period(Mary, day, day.addDays(-1), "1")),
             QStringLiteral("The Start Date cannot be later than the End Date"));
    // A period that starts and ends on the same day is accepted, as the start is only refused when
    // it is later than the end.
    QCOMPARE(OvertimePeriods::check(c, period(Mary, day, day, "1")), QString());
    // The amount is the minutes meant, no more than the days can hold: a
    // day's 1440 per day, 1440 a day over the whole period.
    const QDate eighth = day.addDays(7);
    const QString most = QStringLiteral("Amount of Overtime (Minutes) takes a whole number of "
                                        "minutes from 0 to %1, not '%2'.");
    // Each limit is tried at its last allowed value and one above it. Negative amounts, a comma
    // and trailing words are refused with the entry quoted as typed, so 1,5 is not read as 1 or as
    // 15.
    const struct
    {
        const char *typed;
        int type;
        QString refusal;
    } amounts[] = {
        {"1440", OvertimePeriods::PerDay, QString()},
        {"1441", OvertimePeriods::PerDay, most.arg(1440).arg(1441)},
        {"11520", OvertimePeriods::WholePeriod, QString()},
        {"11521", OvertimePeriods::WholePeriod, most.arg(11520).arg(11521)},
        {"-30", OvertimePeriods::PerDay, most.arg(1440).arg(-30)},
        {"1,5", OvertimePeriods::PerDay, most.arg(1440).arg(QStringLiteral("1,5"))},
        {"30 mins", OvertimePeriods::WholePeriod, most.arg(11520).arg(QStringLiteral("30 mins"))},
    };
    for (const auto &a : amounts) {
        QCOMPARE(OvertimePeriods::check(
                     c, period(Mary, day, eighth, QString::fromLatin1(a.typed), a.type)),
                 a.refusal);
    }

    // An amount that is no number, and codes that run out, store nothing.
    const int rows = countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblOvertime"));
    OvertimePeriod wrong = period(Mary, day, day, QStringLiteral("half an hour"));
    QCOMPARE(qelm::test::raised([&] { OvertimePeriods::save(c, wrong); }).number(),
             int(vberr::TypeMismatch));
    // New codes follow the highest one in use. With 32767, the largest signed 16-bit number,
    // already taken, the next would be 32768, and the save fails instead of wrapping round or
    // reusing a gap.
    c.execute(QStringLiteral("UPDATE tblOvertime SET OvertimeID = 32767 WHERE OvertimeID = 1"));
    OvertimePeriod last = period(Mary, day, day, QStringLiteral("5"));
    QCOMPARE(qelm::test::raised([&] { OvertimePeriods::save(c, last); }).number(),
             int(vberr::Overflow));
    QCOMPARE(countOf(c, QStringLiteral("SELECT COUNT(*) FROM tblOvertime")), rows);
}

void TstStaffTabs::overtimeFilters()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    const QList<OvertimePeriod> periods{
        period(Mary, QDate(2024, 5, 2), QDate(2024, 5, 5), "10"),   // 1, Kitchen
        period(Adam, QDate(2024, 5, 25), QDate(2024, 6, 3), "20"),  // 2, Office
        period(John1, QDate(2024, 5, 1), QDate(2024, 5, 31), "30"), // 3, Kitchen
        period(Zoe, QDate(2024, 5, 2), QDate(2024, 5, 5), "40"),    // 4, other company
    };
    // Each period is copied because save writes the code into the object it is given and the list
    // is const. Saving in list order gives the codes 1 to 4 noted beside the entries.
    for (OvertimePeriod p : periods)
        OvertimePeriods::save(c, p);
    auto listed = [&](OvertimeFilter f) { return ids(OvertimePeriods::forCompany(c, Acme, f)); };
    // Even with an empty filter, Zoe's period 4 is left out because she belongs to another
    // company. The order is by code, highest first, and not by date: period 2 starts last but
    // comes second.
    QCOMPARE(listed({}), (QList<qint32>{3, 2, 1}));
    OvertimeFilter may;
    may.applyDates = true;
    may.first = QDate(2024, 5, 1);
    may.last = QDate(2024, 5, 31);
    // A period must lie wholly inside the dates. Adam's, from 25 May to 3 June, overlaps May but
    // is left out, while John's, from 1 to 31 May, fits exactly, so both bounds are inclusive.
    QCOMPARE(listed(may), (QList<qint32>{3, 1}));
    OvertimeFilter kitchen;
    kitchen.departmentId = Kitchen;
    QCOMPARE(listed(kitchen), (QList<qint32>{3, 1}));
    // Department and member must both match. Adam works in the Office, so asking for him in the
    // Kitchen finds nothing, even though he has a period of his own.
    OvertimeFilter adamInKitchen = kitchen;
    adamInKitchen.userId = Adam;
    QVERIFY(listed(adamInKitchen).isEmpty());
    OvertimeFilter mary;
    mary.userId = Mary;
    QCOMPARE(listed(mary), QList<qint32>{1});

    QStringList names;
    for (const NamedRow &row : OvertimePeriods::departmentStaff(c, Kitchen))
        names.append(row.name);
    QCOMPARE(names, (QStringList{"John Smith", "Mary O'Neill"}));
    // No company or department is passed, so the count depends on the fixture's staff as a whole;
    // adding a current member there changes it.
    QCOMPARE(OvertimePeriods::currentStaff(c).size(), 7);
}

// The class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be included
// here, after the class, for the test to link.
QELM_TEST_MAIN(TstStaffTabs)
#include "tst_stafftabs.moc"
