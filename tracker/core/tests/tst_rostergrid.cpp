// The attendance grid's content: filled by name as the grid control was, its
// two display modes and the hours of a day cell.

#include "rostergrid.h"
#include "rostertestsupport.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

// Each slot builds its own RosterGrid, so no state passes between them and their order is free.
class TstRosterGrid : public QObject
{
    Q_OBJECT

private slots:
    void filledByNameLikeTheGridControl();
    void blockThenTextModeGivesCellsBack();
    void modesLeaveCellsWithoutDashes();
    void cellHours_data();
    void cellHours();
};

void TstRosterGrid::filledByNameLikeTheGridControl()
{
    using namespace rostertest;
    RosterGrid grid;
    QObject *object = &grid;
    // The lower-case name must still set the row count, as the check for 3 rows confirms.
    CallByName(object, QStringLiteral("rows"), CallType::Let, {3});
    CallByName(object, QStringLiteral("Cols"), CallType::Let, {10});
    // Row and Col choose the current cell. Text and CellForeColor then act on that cell, here row
    // 1, column 2.
    CallByName(object, QStringLiteral("Row"), CallType::Let, {1});
    CallByName(object, QStringLiteral("setRowData"), CallType::Method, {1, userId(21)});
    CallByName(object, QStringLiteral("Col"), CallType::Let, {2});
    CallByName(object, QStringLiteral("Text"), CallType::Let, {QStringLiteral("08:30 - 17:00")});
    CallByName(object, QStringLiteral("CellForeColor"), CallType::Let, {OkayColour});
    // Called with two indexes it only reads, and the result is dropped; the point is that the call
    // by name is accepted.
    CallByName(object, QStringLiteral("TextMatrix"), CallType::Method, {1, 1});
    CallByName(object, QStringLiteral("setTextMatrix"), CallType::Method,
               {1, 1, QStringLiteral("Anne Bell")});

    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.columnCount(), 10);
    QCOMPARE(grid.userIdOfRow(1), userId(21));
    QCOMPARE(grid.userIdOfRow(0), QString());
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("Anne Bell"));
    QCOMPARE(grid.cell(1, 2).foreColor, OkayColour);
    QCOMPARE(grid.data(grid.index(1, 2), Qt::DisplayRole).toString(),
             QStringLiteral("08:30 - 17:00"));
    // Still reads row 1, column 2: setTextMatrix wrote to column 1 without moving the current
    // cell.
    QCOMPARE(CallByName(object, QStringLiteral("CellForeColor"), CallType::Get).toUInt(),
             OkayColour);

    // Outside the grid: the grid control's errors.
    try {
        // Rows count from 0, so with three rows the last valid index is 2.
        grid.setRow(3);
        QFAIL("row 3 of 3 was accepted");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 30009);
    }
    // Shrinking keeps the current cell inside; Clear empties but keeps the size.
    grid.setRows(2);
    // Two rows and three columns leave 1 and 2 as the highest indexes, so the current cell just
    // fits and stays where it was.
    grid.setCols(3);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), 2);
    grid.Clear();
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(grid.TextMatrix(1, 1), QString());
}

void TstRosterGrid::blockThenTextModeGivesCellsBack()
{
    using namespace rostertest;
    RosterGrid grid;
    // The hyphen matters because the modes recognise a day by its dashes; a hyphenated name must
    // not be taken for one.
    QList<StaffRow> rows = fixtureWeek();
    rows[0].name = QStringLiteral("Anne Bell-Hart");
    fillGrid(grid, fixtureMonday(), 7, rows, QStringLiteral("Duration"));
    RosterGrid textMode;
    fillGrid(textMode, fixtureMonday(), 7, rows, QStringLiteral("Duration"));
    // The filler draws names black; text mode leaves the name black again.
    textMode.applyTextMode();

    grid.applyBlockMode();
    // A day becomes a block of its state colour; a no-shift day a pale block.
    QCOMPARE(grid.cell(1, 5).backColor, OvertimeColour);
    // Text and background share one colour, which hides the times without removing them from the
    // cell.
    QCOMPARE(grid.cell(1, 5).foreColor, OvertimeColour);
    QCOMPARE(grid.cell(1, 7).backColor, quint32(RosterGrid::NoShiftColor));
    QCOMPARE(grid.cell(1, 7).foreColor, quint32(RosterGrid::NoShiftColor));
    // A name stays readable, hyphen or not.
    QCOMPARE(grid.cell(1, 1).foreColor, quint32(RosterGrid::Black));

    grid.applyTextMode();
    // Going through block mode and back must end in the same colours as applying text mode
    // straight after filling, which textMode holds.
    for (int r = 1; r < grid.Rows(); ++r) {
        for (int c = 1; c < grid.Cols(); ++c) {
            QCOMPARE(grid.cell(r, c).foreColor, textMode.cell(r, c).foreColor);
            QCOMPARE(grid.cell(r, c).backColor, textMode.cell(r, c).backColor);
        }
    }
    // Text mode keeps the pale background of a no-shift day and changes only its text colour.
    QCOMPARE(grid.cell(1, 7).foreColor, quint32(RosterGrid::Magenta));
    QCOMPARE(grid.cell(1, 7).backColor, quint32(RosterGrid::NoShiftColor));
    QCOMPARE(grid.cell(1, 1).foreColor, quint32(RosterGrid::Black));
}

void TstRosterGrid::modesLeaveCellsWithoutDashes()
{
    using namespace rostertest;
    RosterGrid grid;
    // Column 1 holds the name, columns 2 to 8 the seven days and column 9 the total.
    fillGrid(grid, fixtureMonday(), 7, fixtureWeek(), QStringLiteral("Duration"));
    grid.cell(1, 9).foreColor = OkayColour; // the total: no dash, never touched
    grid.applyBlockMode();
    QCOMPARE(grid.cell(1, 9).backColor, quint32(RosterGrid::White));
    QCOMPARE(grid.cell(1, 1).foreColor, quint32(RosterGrid::Black));
    // The heading row is left alone as well.
    QCOMPARE(grid.cell(0, 2).foreColor, quint32(RosterGrid::Black));
    grid.applyTextMode();
    QCOMPARE(grid.cell(1, 9).foreColor, OkayColour);
}

void TstRosterGrid::cellHours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("hours");
    QTest::newRow("day") << "08:30 - 17:00" << 8.5;
    // 45 minutes 36 seconds are 45.6 minutes, and 45.6 / 60 is 0.76 hours, so seconds count.
    QTest::newRow("seconds") << "08:00:00 - 08:45:36" << 0.76;
    // An out time earlier than the in time falls on the next day: 6 - 22 + 24 = 8.
    QTest::newRow("night") << "22:00 - 06:00" << 8.0;
    // Without an out time there is nothing to measure, so the cell counts as 0 hours and raises no
    // error.
    QTest::newRow("no out") << "08:30 - --------" << 0.0;
    QTest::newRow("dashes") << "-------------" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TstRosterGrid::cellHours()
{
    using namespace rostertest;
    QFETCH(QString, text);
    QFETCH(double, hours);
    // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 is matched only by
    // exactly zero.
    QCOMPARE(RosterGrid::cellHours(text), hours);
}

QELM_TEST_MAIN(TstRosterGrid)
#include "tst_rostergrid.moc"
