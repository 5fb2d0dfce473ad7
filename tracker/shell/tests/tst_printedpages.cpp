// The printed roster, weekly and monthly, with its statistics and legend,
// for a department of twelve: nothing on the page draws over anything else
// or runs off the page.

#include "rosterprintlayout.h"
#include "tracker/core/tests/rostertestsupport.h"

#include "platform/imagesurface.h"
#include "platform/recordingsurface.h"

#include <QDir>
#include "platform/core/settings.h"

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace rosterpages {

using namespace rostertest;
using qelm::RosterPrintLayout;

// At 1440 units to the inch this is an A4 sheet, 210 by 297 mm.
constexpr double PortraitWidth = 11906;
constexpr double PortraitHeight = 16838;

// Twelve rows for userId(21) to userId(32), with long names numbered 0 to 11 to strain the name
// column. They share one list of days and one total, and differ in ID and name alone.
QList<StaffRow> staff(int days, const QString &total)
{
    QList<Day> week;
    for (int d = 0; d < days; ++d) {
        // The six state colours take turns: a week of 7 days shows them all and the first again on
        // day 6, and a month of 31 ends on the first too, as 30 % 6 is 0.
        const quint32 colours[] = {OkayColour,     OverWorkedColour,  AbsentColour,
                                   OvertimeColour, UnderWorkedColour, SwipeErrorColour};
        week.append(Day{QStringLiteral("08:30 - 17:00"), colours[d % 6]});
    }
    QList<StaffRow> rows;
    for (int n = 0; n < 12; ++n)
        rows.append(
            {userId(21 + n), QStringLiteral("Annabel Worthington-Smythe %1").arg(n), week, total});
    return rows;
}

// The start is text here but a QDate in fillGrid, so the two must name the same day: 6 March 2023
// for method 1, 1 March for the monthly page.
RosterPrintLayout::Page page(int method, bool blockMode)
{
    RosterPrintLayout::Page page;
    page.method = method;
    page.start = method == 1 ? QStringLiteral("06/03/2023") : QStringLiteral("01/03/2023");
    page.department = QStringLiteral("Pre-school Room");
    page.blockMode = blockMode;
    page.companyName = QStringLiteral("Acme Childcare Services");
    page.decimalPlaces = QStringLiteral("2");
    page.colours = dayStateColourSettings();
    return page;
}

} // namespace rosterpages

class TstPrintedPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row, so preferences left by an earlier run or row do not
    // change the page drawn.
    void init() { qelm::DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences")); }

    void rosterPages_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("blockMode");
        QTest::newRow("weekly, text") << 1 << false;
        QTest::newRow("weekly, blocks") << 1 << true;
        // The monthly page is tried in blocks alone, while the weekly one is drawn both ways.
        QTest::newRow("monthly") << 2 << true;
    }

    void rosterPages()
    {
        QFETCH(int, method);
        QFETCH(bool, blockMode);
        using namespace rosterpages;
        qelm::RosterGrid grid;
        const int days = method == 1 ? 7 : 31;
        fillGrid(grid, QDate(2023, 3, method == 1 ? 6 : 1), days,
                 staff(days, QStringLiteral("184:45")),
                 method == 1 ? QStringLiteral("Duration") : QStringLiteral("Hours"));
        // The grid is recoloured before it is drawn, and page() gets the same flag, so the grid
        // and the page settings agree on the mode.
        if (blockMode)
            grid.applyBlockMode();
        qelm::RosterPrintLayout layout;
        // The monthly roster prints on a landscape page.
        qelm::RecordingSurface s(method == 1 ? PortraitWidth : PortraitHeight,
                                 method == 1 ? PortraitHeight : PortraitWidth, true);
        layout.draw(s, grid, page(method, blockMode), true, true, QString());
        // A picture of the page, to look at.
        qelm::ImageSurface picture(s.width(), s.height(), 96);
        // Drawn with the same size and arguments as the recording, so the picture shows the page
        // that is checked.
        layout.draw(picture, grid, page(method, blockMode), true, true, QString());
        // The names are roster-1.png, roster-1-blocks.png and roster-2-blocks.png. Without the
        // environment variable they go to the current directory, and a failed save does not fail
        // the test.
        picture.image().save(
            QDir(qEnvironmentVariable("QELM_WINDOW_PICTURES"))
                .filePath(
                    QStringLiteral("roster-%1%2.png").arg(method).arg(blockMode ? "-blocks" : "")));
        // The check reads the recorded page, not the picture. It comes last so that the picture is
        // already written when a page fails.
        QELM_VERIFY_PAGES(s);
    }
};

QELM_TEST_MAIN(TstPrintedPages)
#include "tst_printedpages.moc"
