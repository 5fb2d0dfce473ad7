/*
 * Draws small layouts from an in-memory source onto a recording surface and compares the recorded
 * operations: which texts, outlines, fills and pictures appear, where, and in what order. The
 * renderer asks the source to prepare a statement by name and then to fill the records, so fill()
 * depends on the prepare() before it. Formulas are also evaluated on their own against an open
 * Recordset, and failures are recognised by their error numbers. Rendering leaves its SQL in the
 * global query state, which init() resets together with the quillet state before each test.
 */
#include "layout/reportlayout.h"
#include "render/formulaevaluator.h"
#include "query/reportquerystate.h"
#include "render/quilletstate.h"
#include "render/reportdatasource.h"
#include "platform/core/recordsetobject.h"
#include "render/reportrenderer.h"

#include "platform/recordingsurface.h"
#include "testsupport.h"
#include "readability.h"
#include "testmain.h"

#include <QDate>
#include <QHash>

using namespace qelm;
using namespace qelm::quillet;

namespace {

using Rows = QList<QVariantList>;

// Statements by name, each one field list and its rows.
class FakeSource : public ReportDataSource
{
public:
    // Kept beside the hash because QHash has no fixed order, while the renderer starts by
    // selecting the first statement of this list.
    QStringList names;
    QHash<QString, QPair<QStringList, Rows>> statements;
    // Gets one entry for each successful prepare(), so a test can count how often the renderer
    // went back to the source.
    QStringList prepared;
    // Links the two halves of a query: prepare() stores the name and fill() opens the rows that
    // belong to it.
    QString last;

    void add(const QString &name, const QStringList &fields, const Rows &rows)
    {
        names << name;
        statements.insert(name, {fields, rows});
    }
    QStringList statementNames() override { return names; }
    QString prepare(const QString &statement) override
    {
        // Thrown before last is changed, so a refused name leaves the previous statement selected.
        // A renderer that ignored the error and went on to fill() would print those old rows,
        // which failuresEndTheDrawing() would notice. 3265 is the ADO number for an item not found
        // in a collection.
        if (!statements.contains(statement))
            throw VbError(3265, QStringLiteral("Runner"),
                          QStringLiteral("No statement ") + statement);
        prepared << statement;
        last = statement;
        return QStringLiteral("SELECT * FROM ") + statement;
    }
    void fill(Recordset &records) override
    {
        // value() gives an empty pair for an unknown name, and the reference keeps that temporary
        // alive until the end of the function.
        const auto &s = statements.value(last);
        records.open(s.first, s.second);
    }
};

// The fixed size enters the expected numbers: a box at left 1000 ends at 3000, and one at top 500
// ends at 800.
LayoutBox box(double top, double left, const QString &caption, const QString &tag = QString())
{
    LayoutBox b;
    b.top = top;
    b.left = left;
    b.width = 2000.0;
    b.height = 300.0;
    b.caption = caption;
    b.tag = tag;
    return b;
}

// Turns a flat list into rows of one field each, the shape that add() expects.
Rows column(const QVariantList &values)
{
    Rows rows;
    for (const QVariant &v : values)
        rows.append(QVariantList{v});
    return rows;
}

} // namespace

class TestRenderer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        quilletState() = QuilletState();
        ReportQueryState::current() = ReportQueryState();
    }

    // Five rows from 1000 make a band reaching down to 1000 + 5 * line. The box at 1200 starts
    // inside it and is pushed to its foot, although it stands at left 3000, to the right of the
    // data box that ends at 2500: only the vertical position counts.
    void dataBoxPrintsItsRowsALineApartAndPushesATextBoxBelow()
    {
        FakeSource source;
        source.add(QStringLiteral("Staff"), {QStringLiteral("Name")},
                   column({QStringLiteral("Ann"), QStringLiteral("Bob"),
                           QVariant(QMetaType::fromType<QString>()), QStringLiteral("Dan"),
                           QStringLiteral("Eve")}));
        ReportLayout layout;
        layout.labels << box(1000, 500, QStringLiteral("Staff.Name"),
                             QStringLiteral("DATA:Staff.Name"))
                      << box(1200, 3000, QStringLiteral("Moved"))
                      << box(1000, 6000, QStringLiteral("Same top"));
        RecordingSurface surface;
        ReportRenderer(layout, source).render(surface);

        const auto texts = surface.ops(RecordingSurface::Op::Text);
        QCOMPARE(surface.texts(),
                 (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Dan"),
                              QStringLiteral("Eve"), QStringLiteral("Moved"),
                              QStringLiteral("Same top")}));
        const double line = surface.lineHeight();
        // The Null row makes no text operation, so index 2 is Dan, the fourth row, three lines
        // below the first.
        QCOMPARE(texts.at(0).y1, 1000.0);
        QCOMPARE(texts.at(1).y1, 1000.0 + line);
        // The Null row is an empty line: the rows below still move down.
        QCOMPARE(texts.at(2).y1, 1000.0 + 3 * line);
        QCOMPARE(texts.at(3).y1, 1000.0 + 4 * line);
        // Inside the band: drawn at the band's foot; at the band's top: not moved.
        QCOMPARE(texts.at(4).y1, std::nearbyint(1000.0 + 5 * line));
        QCOMPARE(texts.at(5).y1, 1000.0);
        QCOMPARE(ReportQueryState::current().CurrentReportSQL,
                 QStringLiteral("SELECT * FROM Staff"));
        QVERIFY(!ReportQueryState::current().GeneratingOutput);
    }

    void borderedRightAlignedValueSits50TwipsIn()
    {
        FakeSource source;
        source.add(QStringLiteral("T"), {QStringLiteral("V")}, column({42}));
        ReportLayout layout;
        LayoutBox b = box(500, 1000, QString(), QStringLiteral("DATA:T.V"));
        b.alignment = 1;
        b.borderStyle = 1;
        layout.labels << b;
        RecordingSurface surface;
        ReportRenderer(layout, source).render(surface);
        const auto text = surface.ops(RecordingSurface::Op::Text).first();
        QCOMPARE(text.text, QStringLiteral("42"));
        // The box ends at 1000 + 2000 = 3000, and the border takes 50 off, so the text ends at
        // 2950.
        QCOMPARE(text.x2, 1000.0 + 2000.0 - 50.0);
        // One row: the outline covers the design rectangle.
        const auto outline = surface.ops(RecordingSurface::Op::Box).first();
        QCOMPARE(outline.y2, 800.0);
        QELM_VERIFY_PAGES(surface);
    }

    // How far the fill must reach is known only once the rows have been printed. The first pass
    // prints them, the fill then covers them, and the second pass prints them again on top, which
    // is why each value is recorded twice.
    void filledBoxWithThreeRowsRunsTwiceAndPrintsOverTheFill()
    {
        FakeSource source;
        source.add(QStringLiteral("T"), {QStringLiteral("V")}, column({1, 2, 3}));
        ReportLayout layout;
        LayoutBox b = box(500, 1000, QString(), QStringLiteral("DATA:T.V"));
        b.backColor = 0x00FFFF;
        layout.labels << b;
        RecordingSurface surface;
        ReportRenderer(layout, source).render(surface);
        // Once to select the first statement, then once for each pass.
        QCOMPARE(source.prepared.size(), 3);
        QCOMPARE(surface.texts(),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        const auto &ops = surface.ops();
        qsizetype fillAt = -1;
        // Keeps the last fill found, so another one after the second pass would move the index and
        // fail the check below.
        for (qsizetype i = 0; i < ops.size(); ++i) {
            if (ops.at(i).kind == RecordingSurface::Op::FilledBox)
                fillAt = i;
        }
        QCOMPARE(fillAt, 3); // after the first three rows, before the second pass
        QCOMPARE(ops.at(fillAt).y1, 500.0);
        // The fill follows the three printed lines and not the design height of 300.
        QCOMPARE(ops.at(fillAt).y2, 500.0 + 3 * surface.lineHeight());
        QCOMPARE(ops.at(fillAt).color, 0x00FFFFu);
        QELM_VERIFY_PAGES(surface);
    }

    // The same formula box is placed three times. Before any data it prints no text; after One,
    // with its single row, it prints 100 / 8 = 12.5; after Two, with two rows, it prints nothing.
    // Its outline is drawn each time, which gives the three boxes. The formula is read from the
    // caption, and the table name Orders, which matches neither statement, does no harm.
    void formulaPrintsOnlyAfterAOneRowBox()
    {
        FakeSource source;
        source.add(QStringLiteral("One"), {QStringLiteral("Total"), QStringLiteral("Count")},
                   Rows{{100, 8}});
        source.add(QStringLiteral("Two"), {QStringLiteral("Total"), QStringLiteral("Count")},
                   Rows{{1, 1}, {2, 2}});
        ReportLayout layout;
        LayoutBox formula = box(3000, 500, QStringLiteral("{Orders.Total}/{Orders.Count}"),
                                QStringLiteral("FORMULA:x"));
        formula.borderStyle = 1;
        layout.labels << formula; // before any rows: only its outline
        layout.labels << box(500, 500, QString(), QStringLiteral("DATA:One.Total")) << formula;
        layout.labels << box(1000, 500, QString(), QStringLiteral("DATA:Two.Total")) << formula;
        RecordingSurface surface;
        ReportRenderer(layout, source).render(surface);
        QCOMPARE(surface.texts(), (QStringList{QStringLiteral("100"), QStringLiteral("12.5"),
                                               QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(surface.ops(RecordingSurface::Op::Box).size(), 3);
    }

    void picturesArePaintedLastAndAPictureIsSizedToThePage()
    {
        FakeSource source;
        // No box uses this statement, but the source must offer one: a layout rendered without a
        // statement or earlier SQL ends in error 380, as failuresEndTheDrawing() checks.
        source.add(QStringLiteral("T"), {QStringLiteral("V")}, {});
        ReportLayout layout;
        layout.pageWidth = 5000;
        layout.pageHeight = 6000;
        LayoutPicture picture;
        picture.left = 10;
        picture.top = 20;
        picture.image = QImage(3, 3, QImage::Format_RGB32);
        layout.pictures << picture;
        layout.labels << box(10, 10, QStringLiteral("Under the picture"));
        RecordingSurface surface;
        // The callback receives the layout's page size, so the surface ends up 5000 by 6000. The
        // picture comes last in the recording and therefore lies over the label.
        ReportRenderer(layout, source).render(surface, [&surface](double w, double h) {
            surface.setSize(w, h);
        });
        const auto &ops = surface.ops();
        QCOMPARE(ops.first().kind, RecordingSurface::Op::Clear);
        QCOMPARE(ops.last().kind, RecordingSurface::Op::Picture);
        QCOMPARE(ops.last().x1, 10.0);
        QCOMPARE(surface.width(), 5000.0);
        QCOMPARE(surface.height(), 6000.0);
    }

    void failuresEndTheDrawing()
    {
        FakeSource source;
        source.add(QStringLiteral("T"), {QStringLiteral("V")}, column({1}));
        ReportLayout layout;
        // The first box prints its row, the second names an unknown statement, and the third must
        // not appear, because the error ends the drawing at the second.
        layout.labels << box(100, 100, QString(), QStringLiteral("DATA:T.V"))
                      << box(400, 100, QString(), QStringLiteral("DATA:Missing.V"))
                      << box(800, 100, QStringLiteral("after"));
        RecordingSurface surface;
        // A statement that cannot be prepared prints nothing, never the previous rows.
        QCOMPARE(test::errorNumber([&] { ReportRenderer(layout, source).render(surface); }), 3265);
        QCOMPARE(surface.texts(), QStringList{QStringLiteral("1")});

        FakeSource empty;
        ReportLayout one;
        one.labels << box(1, 1, QStringLiteral("x"));
        // The rendering above left its SQL in the global state; this case is checked with none
        // there.
        ReportQueryState::current().CurrentReportSQL.clear();
        QCOMPARE(test::errorNumber([&] { ReportRenderer(one, empty).render(surface); }), 380);

        ReportLayout zero;
        source.add(QStringLiteral("Z"), {QStringLiteral("A"), QStringLiteral("B")}, Rows{{5, 0}});
        // The first box leaves one row, 5 and 0, so the formula is worked out as 5 / 0 and raises
        // 11. The bare tag is enough to mark a formula, since its text stands in the caption.
        zero.labels << box(1, 1, QString(), QStringLiteral("DATA:Z.A"))
                    << box(1, 1, QStringLiteral("{Z.A}/{Z.B}"), QStringLiteral("FORMULA:"));
        QCOMPARE(test::errorNumber([&] { ReportRenderer(zero, source).render(surface); }), 11);
    }

    void overlapTakesTheFirstBandInBoxOrder()
    {
        qint32 left = 0;
        qint32 top = 0;
        // The lists hold the tops and the heights of the bands. 150.5 lies in both 100 to 200 and
        // 120 to 420; the first one counts, so the new top is 200 and not 420.
        QVERIFY(
            ReportRenderer::checkForPrintOverlap(150.5, 10.5, {100, 120}, {100, 300}, left, top));
        QCOMPARE(top, 200);
        QCOMPARE(left, 10); // halves to even
        // A box that starts exactly at a band's top is not inside it: the answer is false and top
        // keeps the box's own 100.
        QVERIFY(!ReportRenderer::checkForPrintOverlap(100, 0, {100}, {100}, left, top));
        QCOMPARE(top, 100);
    }

    void formulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("result");
        QTest::newRow("division") << "{Orders.Total}/{Orders.Count}"
                                  << "12.5";
        QTest::newRow("by a number") << "{Orders.Total}/2"
                                     << "50";
        // Without a division there is no result at all, not even the field's value.
        QTest::newRow("no slash") << "Total is {Orders.Total}"
                                  << "";
        // Only the part after the dot is looked up, so both sides read Count: 8 / 8 is 1.
        QTest::newRow("table part ignored") << "{X.Count}/{Y.Count}"
                                            << "1";
        // Field names are compared with their case. An unmatched one counts as 0, so this gives 0
        // / 2, the same as the missing field below.
        QTest::newRow("names exact") << "{Orders.total}/2"
                                     << "0";
        QTest::newRow("twice") << "{T.Total}/{T.Total}"
                               << "1";
        QTest::newRow("missing field") << "{T.None}/2"
                                       << "0";
        // What follows the second slash is dropped: 100 / 8 is 12.5, where dividing on by 100
        // would give 0.125.
        QTest::newRow("only first division") << "{T.Total}/{T.Count}/{T.Total}"
                                             << "12.5";
        // The date is put in as text that has slashes of its own. 06/05/2004/2 splits at the first
        // one, and 6 / 5 is 1.2.
        QTest::newRow("date splits") << "{T.When}/2"
                                     << "1.2";
        QTest::newRow("no end") << "{T.Total/2"
                                << "0";
        QTest::newRow("empty") << ""
                               << "";
    }
    void formulas()
    {
        QFETCH(QString, formula);
        QFETCH(QString, result);
        Recordset records;
        records.open({QStringLiteral("Total"), QStringLiteral("Count"), QStringLiteral("When")},
                     Rows{{100, 8, QDateTime(QDate(2004, 5, 6), QTime(0, 0))},
                          {1, 1, QDateTime()},
                          {2, 2, QDateTime()}});
        // Moves to the third row, where Total and Count are both 2. The expected 12.5 is still 100
        // / 8, so evaluate() has to read the first row wherever the records stand.
        records.MoveNext();
        records.MoveNext();
        QCOMPARE(FormulaEvaluator::evaluate(formula, records), result);
    }

    void formulaFailures()
    {
        Recordset records;
        records.open({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N")},
                     Rows{{0, 0, QVariant(QMetaType::fromType<int>())}});
        // A number divided by zero raises 11, division by zero.
        QCOMPARE(test::errorNumber(
                     [&] { FormulaEvaluator::evaluate(QStringLiteral("5/{T.B}"), records); }),
                 11);
        // Zero divided by zero raises 6, overflow, as in Visual Basic, and not 11.
        QCOMPARE(test::errorNumber(
                     [&] { FormulaEvaluator::evaluate(QStringLiteral("{T.A}/{T.B}"), records); }),
                 6);
        // A Null field is not taken as 0, unlike a missing one: it raises 94, invalid use of Null.
        QCOMPARE(test::errorNumber(
                     [&] { FormulaEvaluator::evaluate(QStringLiteral("{T.N}/2"), records); }),
                 94);
    }
};

QELM_TEST_MAIN(TestRenderer)
#include "tst_renderer.moc"
