/*
 * Runs PrintPageRange through writes of its four page numbers and checks that they keep the order
 * Min, FromPage, ToPage, Max. The table rows give the writes as text, which writesKeepTheOrder
 * parses and applies one by one to a fresh range. A second test covers the upper limit of a 16-bit
 * page number and setChosen, which stores its pair without ordering it.
 */
#include "platform/core/printpagerange.h"
#include "platform/core/vberror.h"
#include "testsupport.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstPrintPageRange : public QObject
{
    Q_OBJECT
private slots:
    void writesKeepTheOrder_data();
    void writesKeepTheOrder();
    void pastAShortOverflows();
};

// A row writes its steps ("Min=1 From=-5", in order) into a new range and
// expects Min, FromPage, ToPage and Max after them.
void TstPrintPageRange::writesKeepTheOrder_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<qint16>>("range");
    using R = QList<qint16>;
    QTest::newRow("the standard preset") << "Min=1 From=1 To=1 Max=100" << R{1, 1, 1, 100};
    QTest::newRow("a negative page is 0") << "Min=-3" << R{0, 0, 0, 0};
    // From=-5 counts as 0, as in the row above, and then drags Min from 1 down to 0. ToPage and
    // Max keep the 1 that Min=1 pushed them to.
    QTest::newRow("a first page below Min lowers it") << "Min=1 From=-5" << R{0, 0, 1, 1};
    QTest::newRow("a last page past Max raises it")
        << "Min=1 From=1 To=1 Max=100 To=150" << R{1, 1, 150, 150};
    QTest::newRow("a lower Max pulls the pages down")
        << "Min=1 From=1 To=3 Max=100 Max=2" << R{1, 1, 2, 2};
    QTest::newRow("Max 0 pulls everything to 0") << "Min=1 From=1 To=150 Max=0" << R{0, 0, 0, 0};
    QTest::newRow("a higher Min pushes the pages up")
        << "Min=1 From=1 To=3 Max=4 Min=5" << R{5, 5, 5, 5};
    QTest::newRow("a first page past the last moves it") << "Max=0 From=7" << R{0, 7, 7, 7};
    // To=3 pulls FromPage from 6 down to 3, but Min at 2 and Max at 9 are not crossed and stay.
    QTest::newRow("a last page before the first moves it")
        << "Min=2 From=6 To=9 Max=9 To=3" << R{2, 3, 3, 9};
    QTest::newRow("the largest page") << "To=32767" << R{0, 0, 32767, 32767};
}

void TstPrintPageRange::writesKeepTheOrder()
{
    QFETCH(QString, steps);
    QFETCH(QList<qint16>, range);
    PrintPageRange r;
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const QStringList parts = step.split(QLatin1Char('='));
        const int value = parts.at(1).toInt();
        // Any name other than Min, From and To counts as Max, so a new kind of step needs its own
        // branch here.
        if (parts.at(0) == QLatin1String("Min"))
            r.setMin(value);
        else if (parts.at(0) == QLatin1String("From"))
            r.setFromPage(value);
        else if (parts.at(0) == QLatin1String("To"))
            r.setToPage(value);
        else
            r.setMax(value);
    }
    QCOMPARE((QList<qint16>{r.Min(), r.FromPage(), r.ToPage(), r.Max()}), range);
}

void TstPrintPageRange::pastAShortOverflows()
{
    PrintPageRange r;
    r.setMax(10);
    // 32768 is one past the largest qint16; the table's last row shows that 32767 is still taken.
    // Max starts at 10 so that a refused write which had already raised it would show.
    QCOMPARE(test::raised([&] { r.setToPage(32768); }).number(), vberr::Overflow);
    QCOMPARE(r.Max(), qint16(10));
    // What the dialog answered is stored as it stands.
    r.setChosen(4, 2);
    QCOMPARE(r.FromPage(), qint16(4));
    QCOMPARE(r.ToPage(), qint16(2));
}

QELM_TEST_MAIN(TstPrintPageRange)
#include "tst_printpagerange.moc"
