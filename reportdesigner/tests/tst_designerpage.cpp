/*
 * Exercises the report designer through its control: grid arithmetic and drawing, inserted boxes,
 * dropped fields, page sizes, preview and fields read from a database. Most tests build a
 * QuilletOCX, drive it or its PageDesigner as a user action would, and compare the designer's
 * widgets with the boxes in the control's layout. Field types come from a small fake source or, in
 * the last test, from a scratch database. The quillet state, the query state, the data source
 * factory and the designer hooks outlive a single test, so init resets the first two and the tests
 * that set the others clear them again.
 */
#include "control/quilletocx.h"
#include "designer/designerhooks.h"
#include "designer/designerpage.h"
#include "designer/designpicturebox.h"
#include "designer/designgrid.h"
#include "designer/designtextbox.h"
#include "designer/fieldpanel.h"
#include "designer/fieldsource.h"
#include "designer/pagedesigner.h"
#include "designer/qelmsizer.h"
#include "query/reportfile.h"
#include "query/reportquerystate.h"
#include "query/sqlreport.h"
#include "render/quilletstate.h"
#include "render/reportdatasource.h"

#include "platform/core/connection.h"
#include "platform/imagesurface.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/vberror.h"
#include "testsupport.h"
#include "testmain.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// Statement Staff with a text, a date, a memo and a small-integer field.
class StaffFields : public FieldSource
{
public:
    // Throws for a statement other than Staff, so a test that selects another row in the panel
    // gets an error instead of an empty list.
    QStringList fieldNames(const QString &statement) override
    {
        if (statement != QLatin1String("Staff"))
            throw VbError(3265, QStringLiteral("test"), QStringLiteral("no ") + statement);
        return {QStringLiteral("Name"), QStringLiteral("Start"), QStringLiteral("Notes"),
                QStringLiteral("Grade")};
    }
    int fieldType(const QString &statement, const QString &field) override
    {
        // Counted before the throw below, so a lookup that fails is included in the total.
        ++asked;
        if (field == QLatin1String("Broken"))
            throw VbError(3709, QStringLiteral("test"), QStringLiteral("the connection is closed"));
        // The type depends on the field name alone. That lets a field be dropped while no
        // statement is selected and still get a printable type.
        Q_UNUSED(statement);
        if (field == QLatin1String("Start"))
            return 7;
        if (field == QLatin1String("Notes"))
            return 203;
        if (field == QLatin1String("Grade"))
            return 2;
        return 202;
    }
    int asked = 0;
};

// Lets a preview run without a database: there is one statement, Staff, and fill leaves the
// recordset as it came.
class PageStatement : public ReportDataSource
{
public:
    QStringList statementNames() override { return {QStringLiteral("Staff")}; }
    QString prepare(const QString &) override { return QStringLiteral("SELECT 1"); }
    void fill(Recordset &) override {}
};

// Result of one draw: the lines in the order they were emitted, how often the page was cleared,
// and the error number, 0 when nothing was raised.
struct Grid
{
    QList<DesignGrid::Line> lines;
    int clears = 0;
    int error = 0;
};

Grid drawGrid(qint16 size, double width, double height)
{
    Grid grid;
    // The error is caught here rather than passed on, so lines and clears from before an overflow
    // stay available to the caller.
    grid.error = test::errorNumber([&] {
        DesignGrid::draw(
            size, width, height, [&] { ++grid.clears; },
            [&](const DesignGrid::Line &line) { grid.lines.append(line); });
    });
    return grid;
}

// Picks out the lines of one direction and keeps their drawing order, so last() is the final line
// drawn that way.
QList<int> positions(const Grid &grid, bool vertical)
{
    QList<int> list;
    for (const DesignGrid::Line &line : grid.lines) {
        if (line.vertical == vertical)
            list.append(line.position);
    }
    return list;
}

} // namespace

class TestDesignerPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. Replacing the global states
    // keeps one test's settings out of the next, and appPath has to be set after that reset or it
    // would be lost.
    void init()
    {
        quilletState() = QuilletState();
        ReportQueryState::current() = ReportQueryState();
        quilletState().appPath = m_app.path();
    }

    // A millimetre counts as 56.7 twips. Two give 113.4, so 113; five give exactly 283.5, which
    // goes to the even 284; minus three give -170.1, so -170.
    void gridStepRoundsHalvesToEven_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("step");
        QTest::newRow("2 mm") << 2 << 113;
        QTest::newRow("1 mm") << 1 << 57;
        QTest::newRow("5 mm, 283.5 to even") << 5 << 284;
        QTest::newRow("off") << 0 << 0;
        QTest::newRow("negative") << -3 << -170;
    }

    void gridStepRoundsHalvesToEven()
    {
        QFETCH(int, size);
        QFETCH(int, step);
        QCOMPARE(int(DesignGrid::step(qint16(size))), step);
    }

    // With a step of 113, vertical lines run from 0 to 105 * 113 = 11865, since the next one,
    // 11978, is past 11907. Horizontal lines end at 149 * 113 = 16837, just inside 16839.9.
    void gridOfTwoMillimetresOnTheDefaultPage()
    {
        const Grid grid = drawGrid(2, 11907, 16839.9);
        QCOMPARE(grid.error, 0);
        QCOMPARE(grid.clears, 1);
        const QList<int> across = positions(grid, true);
        const QList<int> down = positions(grid, false);
        QCOMPARE(across.size(), 106);
        QCOMPARE(down.size(), 150);
        QCOMPARE(across.last(), 11865);
        QCOMPARE(down.last(), 16837);
        // Every vertical line comes before the first horizontal one.
        QVERIFY(grid.lines.at(105).vertical && !grid.lines.at(106).vertical);
        const QList<QPair<int, quint32>> colours{{0, 8421504},  {1, 14803425},  {5, 12632256},
                                                 {10, 8421504}, {15, 12632256}, {16, 14803425}};
        for (const auto &[at, colour] : colours) {
            QCOMPARE(grid.lines.at(at).position, at * 113);
            QCOMPARE(grid.lines.at(at).color, colour);
        }
    }

    void gridOverflowsWhereItsSixteenBitArithmeticDid()
    {
        // 578 * 56.7 is about 32773, above the 16-bit limit of 32767. The step fails before the
        // page is cleared, hence no clears.
        Grid grid = drawGrid(578, 11907, 16840); // the step itself
        QCOMPARE(grid.error, 6);
        QCOMPARE(grid.clears, 0);
        // The step of 3289 fits, but ten of them make 32890. This fails after the clear and before
        // the first line; size 57 passes because 10 * 3232 is 32320.
        grid = drawGrid(58, 11907, 16840); // ten steps
        QCOMPARE(grid.error, 6);
        QCOMPARE(grid.clears, 1);
        QVERIFY(grid.lines.isEmpty());
        QCOMPARE(drawGrid(57, 11907, 16840).error, 0);
        grid = drawGrid(2, 40000, 1000); // a line position
        QCOMPARE(grid.error, 6);
        QCOMPARE(positions(grid, true).last(), 32657);
        QVERIFY(positions(grid, false).isEmpty());
        // A size of 0 means no grid: the page is still cleared once, but nothing is drawn and no
        // error is raised.
        grid = drawGrid(0, 11907, 16840);
        QCOMPARE(grid.error, 0);
        QCOMPARE(grid.clears, 1);
        QVERIFY(grid.lines.isEmpty());
    }

    void loadGridDrawsOnThePageAndReportsItsErrors()
    {
        ScopedMessageScript script;
        QuilletOCX ocx;
        ocx.setCurrentMode(QuilletOCX::DesignerMode);
        PageDesigner *designer = ocx.designer();
        ocx.LoadGrid();
        // These are the 106 vertical and 150 horizontal lines counted for the two-millimetre grid.
        QCOMPARE(designer->gridLines().size(), 256);
        const QImage &image = designer->page()->surface().image();
        // The point lies on the first vertical line and, at 3000, between the horizontal lines at
        // 2938 and 3051, so the pixel shows the colour of the vertical one.
        const QPointF at = designer->page()->surface().toPixels(QPointF(0, 3000));
        QCOMPARE(image.pixelColor(at.toPoint()), QColor(0x80, 0x80, 0x80));
        ocx.Reload(); // clears the drawing, boxes stay
        QVERIFY(designer->gridLines().isEmpty());
        QCOMPARE(designer->page()->surface().image().pixelColor(at.toPoint()), QColor(Qt::white));

        // 600 * 56.7 is 34020, which overflows the step. LoadGrid turns the error into a message
        // instead of raising it to the caller.
        ocx.setGridSize(600);
        ocx.LoadGrid();
        QCOMPARE(script->lastText(), QStringLiteral("Error in LoadGrid 6: Overflow"));
    }

    void mousePosGivesWholeMillimetres()
    {
        QuilletOCX ocx;
        QList<QPair<qint32, qint32>> seen;
        connect(&ocx, &QuilletOCX::MousePos, &ocx, [&](qint32 &x, qint32 &y) {
            seen.append({x, y});
        });
        // 283.5 / 56.7 is 5 and 141.75 / 56.7 is 2.5, which is reported as 2.
        ocx.designer()->Page_MouseMove(QPointF(283.5, 141.75));
        QCOMPARE(seen, (QList<QPair<qint32, qint32>>{{5, 2}}));
    }

    // Both labels get the same place and the same caption; they are told apart by their index.
    // Text boxes are numbered from 1 in the designer, while the layout lists start at 0.
    void insertedBoxesStartAtOneHundredAndTheLastIsSelected()
    {
        QuilletOCX ocx;
        ocx.InsertLabel();
        ocx.InsertLabel();
        PageDesigner *designer = ocx.designer();
        QCOMPARE(ocx.layout().labels.size(), 2);
        for (const LayoutBox &box : ocx.layout().labels) {
            QCOMPARE(QRectF(box.left, box.top, box.width, box.height), QRectF(100, 100, 1485, 870));
            QCOMPARE(box.caption, QStringLiteral("Label1"));
            QCOMPARE(quint32(box.foreColor), 0x80000008u);
        }
        QCOMPARE(designer->sizer()->BoundControl(), designer->textBox(2));
        QVERIFY(!designer->sizer()->isHidden());
        // The frame extends 100 beyond the box on each side: left 100 - 100 = 0, width 1485 + 200
        // = 1685, height 870 + 200 = 1070.
        QCOMPARE(designer->sizer()->frameRect(), QRectF(0, 0, 1685, 1070));

        ocx.InsertPicture();
        QCOMPARE(ocx.layout().pictures.size(), 1);
        const LayoutPicture &picture = ocx.layout().pictures.at(0);
        QCOMPARE(QRectF(picture.left, picture.top, picture.width, picture.height),
                 QRectF(100, 100, 1215, 495));
        // The new picture is now the selected box, so the edit menu offers the picture entry and
        // hides the text one.
        QVERIFY(designer->action(QStringLiteral("mnuEditPicture"))->isVisible());
        QVERIFY(!designer->action(QStringLiteral("mnuEditText"))->isVisible());

        ScopedMessageScript script;
        ocx.NewLayout();
        QVERIFY(designer->sizer()->isHidden());
        QCOMPARE(designer->textBoxCount(), 0);
        // After NewLayout the numbering starts over at 1 instead of going on from the removed
        // boxes.
        ocx.InsertLabel();
        QCOMPARE(designer->textBoxCount(), 1);
        QCOMPARE(designer->textBox(1)->Index(), 1);
    }

    void droppedFieldsMakeDataBoxesOfPrintableTypesOnly()
    {
        QuilletOCX ocx;
        PageDesigner *designer = ocx.designer();
        auto source = std::make_unique<StaffFields>();
        // Taken before the move, which leaves source null. The pointer is used below to read the
        // count and is valid only as long as the designer keeps the source.
        StaffFields *fields = source.get();
        designer->setFieldSource(std::move(source));
        designer->setStatements({QStringLiteral("Other"), QStringLiteral("Staff")});
        FieldPanel *panel = designer->fieldPanel();
        panel->statements()->setCurrentRow(1);
        QCOMPARE(panel->fields()->count(), 4); // the statement's fields

        ScopedMessageScript script;
        // dropField returns the number of the new text box, or 0 when the field is refused.
        QCOMPARE(designer->dropField(QStringLiteral("Name")), 1);
        QCOMPARE(designer->dropField(QStringLiteral("Start")), 2);
        for (const LayoutBox &box : ocx.layout().labels) {
            QCOMPARE(box.left, 1425.0);
            QCOMPARE(box.top, 210.0);
        }
        QCOMPARE(ocx.layout().labels.at(0).caption, QStringLiteral("Staff.Name"));
        QCOMPARE(ocx.layout().labels.at(1).tag, QStringLiteral("DATA:Staff.Start"));
        QVERIFY(!designer->sizer()->BoundControl()); // not selected
        // The control is never shown in this test, so isVisible would be false; isVisibleTo asks
        // only whether the box is hidden within the page.
        QVERIFY(designer->textBox(2)->isVisibleTo(designer->page()));
        QCOMPARE(script->shown().size(), 0);

        // Refused fields leave no box behind, hidden or not.
        QCOMPARE(designer->dropField(QStringLiteral("Notes")), 0);
        QCOMPARE(script->shown().last().text, QStringLiteral("Unknown Data Type: 203"));
        QCOMPARE(script->shown().last().style, int(vbInformation));
        QCOMPARE(designer->dropField(QStringLiteral("Broken")), 0);
        QVERIFY(script->lastText().contains(QLatin1String("the connection is closed")));
        QCOMPARE(ocx.layout().labels.size(), 2);
        QCOMPARE(designer->textBoxCount(), 2);
        // One type lookup for each of the four drops so far, including the two refused ones.
        // Filling the field list asked for no types.
        QCOMPARE(fields->asked, 4);

        // Without a chosen statement the tag holds an empty one.
        panel->statements()->clearSelection();
        QCOMPARE(designer->dropField(QStringLiteral("Name")), 3);
        QCOMPARE(ocx.layout().labels.at(2).tag, QStringLiteral("DATA:.Name"));
    }

    void fieldPanelShowsMovesAndCloses()
    {
        QuilletOCX ocx;
        ocx.setCurrentMode(QuilletOCX::DesignerMode);
        ocx.resize(600, 600);
        ocx.show();
        // The panel counts as visible only when its window is shown, so the control must be on
        // screen before isVisible is checked.
        QVERIFY(QTest::qWaitForWindowExposed(&ocx));
        FieldPanel *panel = ocx.designer()->fieldPanel();
        QVERIFY(panel->isHidden());
        ocx.InsertDataField();
        QVERIFY(panel->isVisible());
        panel->pressAt(300.4, 200);
        panel->dragTo(500, 100);
        QCOMPARE(panel->Left(), 425.0);
        QCOMPARE(panel->Top(), 1010.0);
        QTest::mouseClick(panel->closeImage(), Qt::LeftButton);
        QVERIFY(panel->isHidden());
    }

    void aDropOnlyCountsOnTheEmptyPage()
    {
        QuilletOCX ocx;
        PageDesigner *designer = ocx.designer();
        designer->setFieldSource(std::make_unique<StaffFields>());
        QList<QString> dropped;
        connect(designer->page(), &DesignerPage::fieldDropped, designer,
                [&](const QString &field) { dropped.append(field); });
        ocx.InsertLabel();
        DesignerPage *page = designer->page();
        QVERIFY(!page->dropAt(QStringLiteral("Name"), designer->textBox(1)->geometry().center()));
        QVERIFY(dropped.isEmpty());
        // Five pixels in from the bottom right, well away from the label that was inserted near
        // the top left.
        const QPoint corner(page->width() - 5, page->height() - 5);
        QVERIFY(page->dropAt(QStringLiteral("Name"), corner));
        QCOMPARE(dropped, QList<QString>{QStringLiteral("Name")});
        // The designer also acts on the page's signal, so the accepted drop adds a second box
        // beside the inserted label.
        QCOMPARE(ocx.layout().labels.size(), 2);
    }

    void pageSizesOutOfRangeAreRefused()
    {
        // A page side is a 16-bit twips value: anything else is refused and
        // the page keeps its size.
        ScopedMessageScript script;
        QuilletOCX ocx;
        const qint32 width = ocx.PageWidth();
        const qint32 height = ocx.Pageheight();
        // 40000 and 2000000000 exceed 32767, while 0 and -5 are not positive.
        for (const qint32 side : {40000, -5, 0, 2000000000}) {
            QCOMPARE(test::errorNumber([&] { ocx.setPageWidth(side); }), 380);
            QCOMPARE(test::errorNumber([&] { ocx.setPageheight(side); }), 380);
        }
        QCOMPARE(ocx.PageWidth(), width);
        QCOMPARE(ocx.Pageheight(), height);
        ocx.setPageWidth(30000);
        // LoadGrid reports failures as messages, so the empty message list below shows that a grid
        // fits on a page 30000 wide.
        ocx.LoadGrid();
        QCOMPARE(ocx.PageWidth(), 30000);
        QCOMPARE(script->shown().size(), 0);
    }

    void boxesKeepTheirWidgetsAcrossPreview()
    {
        ScopedMessageScript script;
        QuilletOCX::setDataSourceFactory([] { return std::make_unique<PageStatement>(); });
        QuilletOCX ocx;
        PageDesigner *designer = ocx.designer();
        ocx.InsertLabel();
        ocx.InsertPicture();
        DesignPictureBox *picture = designer->pictureBox(1);
        picture->setTag(QStringLiteral("/pictures/logo.bmp"));
        picture->setBackColor(255);
        ocx.ShowPreview();
        QVERIFY(designer->sizer()->isHidden());
        ocx.ShowDesign();
        // Compares pointers: the preview must leave the same widget in place, not build a new one
        // with equal values.
        QCOMPARE(designer->pictureBox(1), picture);
        QCOMPARE(picture->Tag(), QStringLiteral("/pictures/logo.bmp"));
        QCOMPARE(picture->BackColor(), 255u);
        QCOMPARE(designer->textBoxCount(), 1);
        // The factory is static and would otherwise still be used by later tests.
        QuilletOCX::setDataSourceFactory(nullptr);
    }

    void insertExternalDataRunsTheWindowThenTriesTheDatabase()
    {
        int shown = 0;
        // Replaces the real window with a counter, so nothing modal opens and waits for input.
        designerHooks().showExternalData = [&](QWidget *) { ++shown; };
        QuilletOCX ocx;
        const QString file = m_app.path() + QStringLiteral("/staff;data.mdb");
        // Only the file is wanted, so the connection returned is deleted at once. The semicolon in
        // its name checks that such a path still opens.
        delete db::Connection::createSqliteFile(file);
        ocx.setDBPath(file);
        ocx.InsertExternalData();
        QCOMPARE(shown, 1);
        ocx.setDBPath(m_app.path() + QStringLiteral("/missing.mdb"));
        // The window runs before the database is tried, so the count still rises to 2 although the
        // call fails.
        QVERIFY(test::errorNumber([&] { ocx.InsertExternalData(); }) != 0);
        QCOMPARE(shown, 2);
        designerHooks().showExternalData = nullptr;
    }

    void fieldsOfTheWorkingReportFileComeFromTheDatabase()
    {
        ScopedMessageScript script;
        test::ScratchDatabases places;
        // Declared before the control, which gets only a plain pointer to it, so the connection is
        // destroyed after the control.
        std::unique_ptr<db::Connection> database(
            test::ScratchDatabases::open(places.location("f")));
        database->execute(QStringLiteral("CREATE TABLE tblStaff (Name TEXT, Hours integer)"));
        database->execute(QStringLiteral("INSERT INTO tblStaff VALUES ('Ann', 12)"));
        SqlReport report;
        report.AddStatement(QStringLiteral("Staff"),
                            QStringLiteral("SELECT Name, Hours FROM tblStaff"));
        report.AddStatement(QStringLiteral("Bad"), QStringLiteral("SELECT Name FROM tblMissing"));
        QDir().mkpath(quilletState().workingFolder());
        QVERIFY(ReportFile::save(report, quilletState().workingSqlFile(), false));
        QuilletOCX ocx;
        ocx.setRepDataConnection(database.get());
        FieldPanel *panel = ocx.designer()->fieldPanel();
        QCOMPARE(panel->statements()->count(), 2);
        panel->statements()->setCurrentRow(0);
        QCOMPARE(panel->fields()->count(), 2);
        QCOMPARE(panel->fields()->item(0)->text(), QStringLiteral("Name"));
        QCOMPARE(ocx.designer()->dropField(QStringLiteral("Name")), 1);
        QCOMPARE(ocx.layout().labels.at(0).tag, QStringLiteral("DATA:Staff.Name"));
        QCOMPARE(script->shown().size(), 0);

        // A statement that fails is said, and lists and page stay usable.
        panel->statements()->setCurrentRow(1);
        QCOMPARE(panel->fields()->count(), 0);
        QVERIFY(script->lastText().contains(QLatin1String("lstDBTables_Click")));
        // With the failing statement selected the field's type cannot be found, so the drop is
        // refused and the layout keeps its single box.
        QCOMPARE(ocx.designer()->dropField(QStringLiteral("Name")), 0);
        QCOMPARE(ocx.layout().labels.size(), 1);
    }

private:
    // Shared by the tests of this class and deleted with its contents when the test object is
    // destroyed.
    QTemporaryDir m_app;
};

QELM_TEST_MAIN(TestDesignerPage)
#include "tst_designerpage.moc"
