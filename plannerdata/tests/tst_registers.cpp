// Register rows built from bookings: the minute arithmetic, several and no
// bookings, and the rebuild as one transaction.

#include "plrtestsupport.h"
#include "testmain.h"

#include "clsbooking.h"
#include "clsregister.h"
#include "clsregisterdetail.h"

#include <QSqlQuery>

using namespace qelm::plr;
using namespace plrtest;

// Each test function, and each data row of regCreate, runs between init and cleanup and so starts
// with a new Instance and a newly made SQLite database. Bookings go in through the booking object,
// and what regCreate makes of them is read back with plain SQL.
class TstRegisters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void regCreate_data();
    void regCreate();
    void oneRowPerBookingAndNoneWithout();
    void failedRebuildKeepsTheOldRows();
    void registerDetail();

private:
    // Saves a booking of m_user and returns what tPut gives back, its key. Hour 385812 / 24 is day
    // 16075 with 12 over, so the default days cover the hour that the tests rebuild.
    QString addBooking(const QString &start, const QString &sessionString, int firstDay = 16075,
                       int lastDay = 16075);
    QStringList minutes(qlonglong hour);
    int rows(qlonglong hour);

    // Declared before m_instance, so it is destroyed after it, even if cleanup has not run.
    Databases m_databases;
    std::unique_ptr<Instance> m_instance;
    const QString m_user = QStringLiteral("{ABCDEF01-2345-6789-ABCD-EF0123456789}");
};

void TstRegisters::init()
{
    m_instance = std::make_unique<Instance>();
    madeDatabase(m_databases, int(Backend::SQLite), *m_instance);
}

void TstRegisters::cleanup()
{
    m_instance.reset();
    // Stored settings outlive the Instance; removing the section keeps one test's values from the
    // next.
    qelm::DeleteSetting(QStringLiteral("Qelm_PlrCore"), QStringLiteral("Setup"));
}

QString TstRegisters::addBooking(const QString &start, const QString &sessionString, int firstDay,
                                 int lastDay)
{
    clsBooking *booking = m_instance->bookingObject();
    booking->ResetValues();
    booking->tUserGuid = m_user;
    booking->tSectionID = QStringLiteral("{5EC70000-0000-0000-0000-000000000001}");
    booking->tWorkPayRateID = QStringLiteral("{9A7E0000-0000-0000-0000-000000000001}");
    booking->tStartDay = QString::number(firstDay);
    booking->tEndDay = QString::number(lastDay);
    booking->tSessionString = sessionString;
    booking->tSessionStringStart = start;
    return booking->tPut();
}

// Selects coalesce(m00, '-') to coalesce(m59, '-'), so the list index is the minute. Without the
// coalesce, toString() would turn a NULL into an empty text, and a minute never set would look
// like one set to empty. Without a row the list is empty, which matches no expected list of 60.
QStringList TstRegisters::minutes(qlonglong hour)
{
    auto *c = static_cast<Connection *>(m_instance->ConnectionOBJ());
    QStringList columns;
    for (int m = 0; m < 60; ++m)
        columns.append(QStringLiteral("coalesce(m%1, '-')").arg(m, 2, 10, QLatin1Char('0')));
    QSqlQuery q = c->query(QStringLiteral("SELECT %1 FROM tblRegister WHERE registerhournumber = ?")
                               .arg(columns.join(',')),
                           {hour});
    QStringList values;
    if (q.next()) {
        for (int m = 0; m < 60; ++m)
            values.append(q.value(m).toString());
    }
    return values;
}

int TstRegisters::rows(qlonglong hour)
{
    auto *c = static_cast<Connection *>(m_instance->ConnectionOBJ());
    return c
        ->scalar(QStringLiteral("SELECT count(*) FROM tblRegister WHERE "
                                "registerhournumber = ? AND registeruserguid = ?"),
                 {hour, m_user})
        .toInt();
}

// An expected run starts at the hour's first minute less the session's start, with minutes counted
// from 1. Noon is 12 * 60 + 1 = 721, and 721 - 541 = 180. Hour 8 gives 481 - 541 = -60, before the
// string; hour 17 gives 1021 - 541 = 480, just past its last index 479.
void TstRegisters::regCreate_data()
{
    // A nine-to-five session string: minute 541 (09:00) on, 480 minutes.
    QString day;
    for (int i = 0; i < 480; ++i)
        day.append(QChar(u'A' + i % 26));
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("sessionString");
    QTest::addColumn<qlonglong>("hour");
    QTest::addColumn<QStringList>("expected");

    const auto run = [&day](int from) {
        QStringList values;
        for (int m = 0; m < 60; ++m)
            values.append(from + m < day.size() ? QString(day.at(from + m)) : QString());
        return values;
    };
    // Day 16075 is hours 385800 to 385823.
    QTest::newRow("noon") << "541" << day << qlonglong(385812) << run(180);
    QTest::newRow("before the session: unset")
        << "541" << day << qlonglong(385808) << QStringList(60, QStringLiteral("-"));
    QTest::newRow("after the session: empty")
        << "541" << day << qlonglong(385817) << QStringList(60, QString());
    QTest::newRow("first hour from minute 1") << "1" << day << qlonglong(385800) << run(0);
    // A start that cannot be read as a number still makes the row, with its minutes left NULL.
    QTest::newRow("start that is no number")
        << "nine" << day << qlonglong(385812) << QStringList(60, QStringLiteral("-"));
}

void TstRegisters::regCreate()
{
    QFETCH(QString, start);
    QFETCH(QString, sessionString);
    QFETCH(qlonglong, hour);
    QFETCH(QStringList, expected);
    const QString booking = addBooking(start, sessionString);
    QString user = m_user;
    // False is the result of a run that worked: the checks below find its row.
    QVERIFY(!m_instance->registerObject()->regCreate(user, QString(), double(hour)));
    QCOMPARE(rows(hour), 1);
    QCOMPARE(minutes(hour), expected);
    auto *c = static_cast<Connection *>(m_instance->ConnectionOBJ());
    QCOMPARE(c->scalar(QStringLiteral("SELECT registerbookingguid FROM tblRegister")).toString(),
             booking);
}

void TstRegisters::oneRowPerBookingAndNoneWithout()
{
    // Day 16075 lies within the first booking's 16070 to 16080 and is the second's one day; the
    // third starts a day later. Two of the three therefore give a row, and the repeated call must
    // replace those rows, as adding to them would make four.
    addBooking(QStringLiteral("541"), QString(480, '1'), 16070, 16080);
    addBooking(QStringLiteral("541"), QString(480, '2'));
    addBooking(QStringLiteral("541"), QString(480, '3'), 16076, 16076);
    clsRegister *reg = m_instance->registerObject();
    reg->regCreate(m_user, QString(), 385812);
    QCOMPARE(rows(385812), 2);
    reg->regCreate(m_user, QString(), 385812);
    QCOMPARE(rows(385812), 2);

    // A day without bookings loses the hour's rows of that user.
    auto *c = static_cast<Connection *>(m_instance->ConnectionOBJ());
    c->execute(QStringLiteral("DELETE FROM tblBookings"));
    reg->regCreate(m_user, QString(), 385812);
    QCOMPARE(rows(385812), 0);
}

void TstRegisters::failedRebuildKeepsTheOldRows()
{
    addBooking(QStringLiteral("541"), QString(480, '1'));
    clsRegister *reg = m_instance->registerObject();
    // This rebuild must come before the UPDATE, to leave a row that the failing one could lose.
    reg->regCreate(m_user, QString(), 385812);
    QCOMPARE(rows(385812), 1);

    // A booking that cannot be loaded ends the rebuild before its first
    // minute: the error reaches the caller and the old row stays.
    auto *c = static_cast<Connection *>(m_instance->ConnectionOBJ());
    c->execute(QStringLiteral("UPDATE tblBookings SET bookingdescription = NULL"));
    // Error 94 is the runtime's invalid use of Null. The number is checked as well as the count,
    // since a rebuild that succeeded would also leave one row.
    QCOMPARE(raised([&] { reg->regCreate(m_user, QString(), 385812); }).number(), 94);
    QCOMPARE(rows(385812), 1);
}

void TstRegisters::registerDetail()
{
    clsRegisterDetail *detail = m_instance->registerDetailObject();
    detail->ResetValues();
    detail->tUserGuid = m_user;
    detail->tHourNumber = QStringLiteral("385812");
    detail->LetMins(0, QStringLiteral("1"));
    detail->LetMins(59, QStringLiteral("3"));
    const QString key = detail->tPut();
    QCOMPARE(raised([&] { detail->LetMins(60, QStringLiteral("x")); }).number(), 9);

    // A second object reads the row, so the values come from the database and not from what detail
    // still holds.
    clsRegisterDetail fresh;
    fresh.tGet(key);
    QCOMPARE(fresh.GetMins(59).toString(), QStringLiteral("3"));
    QCOMPARE(fresh.GetMins(1).toString(), QString());
    QVERIFY(fresh.tSectionID.isEmpty());
    fresh.tDelete(QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    QCOMPARE(rows(385812), 1);
    fresh.tDelete(key);
    QCOMPARE(rows(385812), 0);
}

QELM_TEST_MAIN(TstRegisters)
#include "tst_registers.moc"
