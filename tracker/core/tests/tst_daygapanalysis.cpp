// The pauses of a day against the seeded swipe status types (lunch 60
// minutes up to 65, break 15 up to 18): which type a pause matches, and the
// day's walk from swipe to swipe, which analysing again leaves as it is.

#include "testmain.h"

#include "daygapanalysis.h"

#include <QTest>

using namespace qelm;

namespace daygapanalysis {

// The order matters to callers: match() returns an index into this list, 0 for lunch and 1 for the
// break.
QList<SwipeStatusType> seededTypes()
{
    SwipeStatusType lunch;
    lunch.code = 3;
    lunch.length = 60;
    lunch.limit = 65;
    SwipeStatusType shortBreak;
    shortBreak.code = 4;
    shortBreak.length = 15;
    shortBreak.limit = 18;
    return {lunch, shortBreak};
}

QList<QVariant> variants(const QStringList &texts)
{
    QList<QVariant> values;
    for (const QString &t : texts)
        values << t;
    return values;
}

} // namespace daygapanalysis

class TstDayGapAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void pauses_data();
    void pauses();
    void dayWalk_data();
    void dayWalk();
};

// Code 0 stands for no match. The band reaches as far below the length as the limit lies above it,
// and its ends are outside: lunch takes more than 55 and less than 65 minutes, the break more than
// 12 and less than 18.
void TstDayGapAnalysis::pauses_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("code");
    QTest::newRow("62 lunch") << 62 << 3;
    QTest::newRow("57 lunch") << 57 << 3;
    QTest::newRow("65 band end") << 65 << 0;
    QTest::newRow("55 band end") << 55 << 0;
    QTest::newRow("16 break") << 16 << 4;
    QTest::newRow("13 break") << 13 << 4;
    QTest::newRow("40 nothing") << 40 << 0;
}

void TstDayGapAnalysis::pauses()
{
    using namespace daygapanalysis;
    QFETCH(int, minutes);
    QFETCH(int, code);
    const QList<SwipeStatusType> types = seededTypes();
    const int found = DayGapAnalysis::match(minutes, types);
    // match() gives an index, or a negative number when no type fits.
    QCOMPARE(found < 0 ? 0 : types.at(found).code, code);

    // Of two types as near, the one tried first wins.
    SwipeStatusType a;
    a.code = 7;
    a.length = 30;
    a.limit = 40;
    SwipeStatusType b = a;
    b.code = 8;
    b.length = 40;
    b.limit = 50;
    // 35 is 5 minutes from both 30 and 40 and inside both bands. The index is 0 in either order,
    // so the list order decides.
    QCOMPARE(DayGapAnalysis::match(35, {a, b}), 0);
    QCOMPARE(DayGapAnalysis::match(35, {b, a}), 0);
}

void TstDayGapAnalysis::dayWalk_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QList<int>>("pauses"); // swipe, code, swipe, code...
    // Swipes count from 1: 12:30 to 13:32 is 62 minutes, a lunch starting at swipe 2.
    QTest::newRow("lunch") << QStringList{"08:00:00", "12:30:00", "13:32:00", "17:00:00"}
                           << QList<int>{1, 2, 1, 2} << QList<int>{2, 3};
    QTest::newRow("break then lunch")
        << QStringList{"08:00:00", "10:00:00", "10:15:00", "12:00:00", "13:00:00", "17:00:00"}
        << QList<int>{1, 2, 1, 2, 1, 2} << QList<int>{2, 4, 4, 3};
    // The 40 minutes from swipe 2 fit nothing, so the walk moves on by one swipe, not by a pair.
    // It then finds 10:40 to 10:56, 16 minutes, as a break at swipe 3.
    QTest::newRow("first pause matches nothing")
        << QStringList{"08:00:00", "10:00:00", "10:40:00", "10:56:00", "13:00:00", "17:00:00"}
        << QList<int>{1, 2, 1, 2, 1, 2} << QList<int>{3, 4};
    // 12:00 to 13:00 would fit lunch, yet a day of three swipes yields no pause.
    QTest::newRow("three swipes") << QStringList{"08:00:00", "12:00:00", "13:00:00"}
                                  << QList<int>{1, 2, 1} << QList<int>{};
    // 20 minutes match neither type. The pause counts as lunch because both its swipes already
    // carry code 3.
    QTest::newRow("classified before stays")
        << QStringList{"08:00:00", "12:00:00", "12:20:00", "17:00:00"} << QList<int>{1, 3, 3, 2}
        << QList<int>{2, 3};
}

// After the first pass, the code of each pause is written to both its swipes, at indexes swipe - 1
// and swipe, and the day is classified again.
void TstDayGapAnalysis::dayWalk()
{
    using namespace daygapanalysis;
    QFETCH(QStringList, times);
    QFETCH(QList<int>, codes);
    QFETCH(QList<int>, pauses);
    QList<QVariant> codeValues;
    for (int c : codes)
        codeValues << c;
    const QList<DayGapAnalysis::Pause> found =
        DayGapAnalysis::classify(variants(times), codeValues, seededTypes());
    QList<int> flat;
    for (const DayGapAnalysis::Pause &p : found)
        flat << p.swipe << p.code;
    QCOMPARE(flat, pauses);

    // Analysing the result again changes nothing.
    for (const DayGapAnalysis::Pause &p : found)
        codeValues[p.swipe - 1] = codeValues[p.swipe] = p.code;
    QList<int> again;
    for (const DayGapAnalysis::Pause &p :
         DayGapAnalysis::classify(variants(times), codeValues, seededTypes()))
        again << p.swipe << p.code;
    QCOMPARE(again, pauses);
}

QELM_TEST_MAIN(TstDayGapAnalysis)
#include "tst_daygapanalysis.moc"
