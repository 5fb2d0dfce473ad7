// The sheet geometry editor: its conversions, paper sizes, checks and save.

#include "carddesigner/cards/picturebox.h"
#include "carddesigner/geometry/frmsheetproperties.h"
#include "carddesigner/geometry/pagemeasures.h"
#include "carddesigner/geometry/pageproperties.h"
#include "carddesigner/geometry/updown.h"
#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"

#include "referencelayout.h"

#include "platform/core/scriptedmessageservice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;

namespace {

// The reference layout on the given paper, without gaps between rows and
// with labels of 38 mm.
void setLayout(qint32 paperWidth, qint32 paperHeight)
{
    clsLabelLayout &layout = *library().CurrentPageLayout();
    cardtest::setReference(layout);
    layout.PageProps()->Width = paperWidth;
    layout.PageProps()->Height = paperHeight;
    layout.PageProps()->VerticalSpacing = 0;
    layout.ItemProps()->Height = 380;
}

QString text(PageProperties &editor, const char *name)
{
    return editor.field(QString::fromLatin1(name))->text();
}

void type(PageProperties &editor, const char *name, const QString &value)
{
    editor.field(QString::fromLatin1(name))->setText(value);
}

const QString heightWarning =
    QStringLiteral("The Properties you have entered exceed the Paper Height\r\n"
                   "This may cause incorrect results when printing\r\n\r\n"
                   "Click OK to proceed with these values anyway\r\n\r\n"
                   "Click Cancel to go back and edit the values");

} // namespace

class PagePropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void convertsBetweenFieldsAndTenths_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("tenths"); // -1: no number
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("drawn");
        QTest::newRow("a fraction")
            << QStringLiteral("215.9") << 2159 << QStringLiteral("215.9") << 216;
        QTest::newRow("a whole number")
            << QStringLiteral("12") << 120 << QStringLiteral("12") << 12;
        QTest::newRow("zero") << QStringLiteral("0") << 0 << QStringLiteral("0") << 0;
        QTest::newRow("a half rounds up to even")
            << QStringLiteral("63.5") << 635 << QStringLiteral("63.5") << 64;
        QTest::newRow("a half rounds down to even")
            << QStringLiteral("62.5") << 625 << QStringLiteral("62.5") << 62;
        QTest::newRow("a thousand")
            << QStringLiteral("1200") << 12000 << QStringLiteral("1200") << 1200;
        QTest::newRow("no number") << QStringLiteral("wide") << -1 << QString() << 0;
        QTest::newRow("empty") << QString() << -1 << QString() << 0;
        QTest::newRow("beyond 16 bits")
            << QStringLiteral("40000") << 400000 << QStringLiteral("40000") << 0;
    }

    void convertsBetweenFieldsAndTenths()
    {
        QFETCH(QString, field);
        QFETCH(int, tenths);
        const std::optional<qint32> read = PageMeasures::tenthsFromField(field);
        QCOMPARE(read.value_or(-1), tenths);
        if (read)
            QTEST(PageMeasures::fieldFromTenths(*read), "shown");
        QTEST(int(PageMeasures::diagramValue(field)), "drawn");
    }

    void opensOnTheStoredPaperSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shownWidth");
        QTest::newRow("A4") << 2100 << 2970 << QStringLiteral("A4") << QStringLiteral("210");
        QTest::newRow("Letter") << 2159 << 2794 << QStringLiteral("Letter")
                                << QStringLiteral("215.9");
        QTest::newRow("other") << 2000 << 3000 << QStringLiteral("Custom") << QStringLiteral("200");
        QTest::newRow("empty layout") << 0 << 0 << QStringLiteral("Custom") << QStringLiteral("0");
    }

    void opensOnTheStoredPaperSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        setLayout(width, height);
        PageProperties editor;
        QTEST(editor.cmbPaperSize()->currentText(), "entry");
        QTEST(text(editor, "txtPWidth"), "shownWidth");
        QCOMPARE(text(editor, "txtItemWidth"), QStringLiteral("63.5"));
        QCOMPARE(text(editor, "txtObjectsHigh"), QStringLiteral("7"));
        QCOMPARE(editor.cmbPaperSize()->count(), 5);
    }

    void paperEntriesWriteTheirSize()
    {
        setLayout(2100, 2970);
        PageProperties editor;
        editor.choosePaper(2);
        QCOMPARE(text(editor, "txtPWidth"), QStringLiteral("215.9"));
        QCOMPARE(text(editor, "txtPHeight"), QStringLiteral("355.6"));
        editor.choosePaper(3);
        QCOMPARE(text(editor, "txtPHeight"), QStringLiteral("266.7"));
        editor.choosePaper(4);
        QVERIFY(text(editor, "txtPWidth").isEmpty());
        QVERIFY(text(editor, "txtPHeight").isEmpty());

        ScopedMessageScript script;
        QSignalSpy unload(&editor, &PageProperties::RequestUnload);
        QVERIFY(!editor.Save());
        QCOMPARE(script->shown().size(), 1);
        QCOMPARE(script->lastText(), QStringLiteral("All Properties must have a value!"));
        QCOMPARE(script->shown().first().title, QStringLiteral("PageProperties"));
        QCOMPARE(unload.count(), 0);
        QCOMPARE(library().CurrentPageLayout()->PageProps()->Width, 2100);
    }

    void warnsWhenTheLabelsNeedMoreThanThePaper_data()
    {
        QTest::addColumn<QString>("itemsHigh");
        QTest::addColumn<QString>("itemsWide");
        QTest::addColumn<QString>("spacing"); // vertical and horizontal gap
        QTest::addColumn<QString>("bottom");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("warnings"); // first lines
        QTest::addColumn<bool>("saved");
        // 38 x 7 + 15 + 15 = 296 of 297: fits; a bottom margin of 20 needs 301.
        QTest::newRow("fits") << QStringLiteral("7") << QStringLiteral("3") << QStringLiteral("0")
                              << QStringLiteral("15") << QStringList() << QStringList() << true;
        QTest::newRow("too high, cancelled")
            << QStringLiteral("7") << QStringLiteral("3") << QStringLiteral("0")
            << QStringLiteral("20") << QStringList{QStringLiteral("cancel")}
            << QStringList{QStringLiteral("Height")} << false;
        QTest::newRow("too high, saved anyway")
            << QStringLiteral("7") << QStringLiteral("3") << QStringLiteral("0")
            << QStringLiteral("20") << QStringList{QStringLiteral("ok")}
            << QStringList{QStringLiteral("Height")} << true;
        // One row takes one gap off; one column adds none: 38 + 30 - 1 and 200 + 10.
        QTest::newRow("one row, one column")
            << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("1")
            << QStringLiteral("15") << QStringList() << QStringList() << true;
        // 3 x 63.5 + 5 + 5 + 2 x 5 = 210.5 of 210, the labels themselves within.
        QTest::newRow("too wide") << QStringLiteral("6") << QStringLiteral("3")
                                  << QStringLiteral("5") << QStringLiteral("15")
                                  << QStringList{QStringLiteral("ok")}
                                  << QStringList{QStringLiteral("Width")} << true;
        // Labels past the paper, 38 x 8 + 15 + 15 = 334 of 297, but within what a
        // sheet holds: the warning, and OK keeps the layout.
        QTest::newRow("labels beyond the paper, saved anyway")
            << QStringLiteral("8") << QStringLiteral("3") << QStringLiteral("0")
            << QStringLiteral("15") << QStringList{QStringLiteral("ok")}
            << QStringList{QStringLiteral("Height")} << true;
        QTest::newRow("labels beyond the paper, cancelled")
            << QStringLiteral("8") << QStringLiteral("3") << QStringLiteral("0")
            << QStringLiteral("15") << QStringList{QStringLiteral("cancel")}
            << QStringList{QStringLiteral("Height")} << false;
        QTest::newRow("more labels across than a sheet holds")
            << QStringLiteral("1") << QStringLiteral("6") << QStringLiteral("0")
            << QStringLiteral("15") << QStringList() << QStringList{QStringLiteral("down).")}
            << false;
    }

    void warnsWhenTheLabelsNeedMoreThanThePaper()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, warnings);
        QFETCH(bool, saved);
        setLayout(2100, 2970);
        library().CurrentPageLayout()->ItemProps()->Height = 1;
        PageProperties editor;
        type(editor, "txtItemHeight", QStringLiteral("38"));
        type(editor, "txtItemWidth", QStringLiteral("63.5"));
        type(editor, "txtTop", QStringLiteral("15"));
        QFETCH(QString, bottom);
        type(editor, "txtBottom", bottom);
        type(editor, "txtLeft", QStringLiteral("5"));
        type(editor, "txtRight", QStringLiteral("5"));
        QFETCH(QString, itemsHigh);
        QFETCH(QString, itemsWide);
        QFETCH(QString, spacing);
        type(editor, "txtObjectsHigh", itemsHigh);
        type(editor, "txtObjectsWide", itemsWide);
        type(editor, "txtAboveBelow", spacing);
        type(editor, "txtLeftRight", spacing);

        ScopedMessageScript script(answers);
        QSignalSpy unload(&editor, &PageProperties::RequestUnload);
        QCOMPARE(editor.Save(), saved);
        QStringList shown;
        for (const auto &box : script->shown()) {
            QCOMPARE(box.title, QStringLiteral("Page Properties"));
            // A refusal only tells; a warning lets the user go on.
            QCOMPARE(box.style, int((answers.isEmpty() ? vbOKOnly : vbOKCancel) | vbExclamation));
            shown.append(
                box.text.section(QStringLiteral("\r\n"), 0, 0).section(QLatin1Char(' '), -1));
        }
        QCOMPARE(shown, warnings);
        if (!warnings.isEmpty() && warnings.first() == QLatin1String("Height"))
            QCOMPARE(script->shown().first().text, heightWarning);
        QCOMPARE(unload.count(), saved ? 1 : 0);
        const clsLabelLayout &layout = *library().CurrentPageLayout();
        QCOMPARE(const_cast<clsLabelLayout &>(layout).ItemProps()->Height, saved ? 380 : 1);
        if (saved) {
            clsLabelPageProps &page = *const_cast<clsLabelLayout &>(layout).PageProps();
            QCOMPARE(page.ItemsHigh, itemsHigh.toInt());
            QCOMPARE(page.VerticalSpacing, spacing.toInt() * 10);
            QCOMPARE(page.LeftMargin, 50);
            QCOMPARE(page.Width, 2100);
        }
    }

    void aTotalEqualToThePaperFits()
    {
        setLayout(2100, 2970);
        PageProperties editor;
        // 3 x 64 + 6.5 + 6.5 + 2 x 2.5 = 210 exactly.
        type(editor, "txtItemWidth", QStringLiteral("64"));
        type(editor, "txtRight", QStringLiteral("6.5"));
        type(editor, "txtLeft", QStringLiteral("6.5"));
        ScopedMessageScript script;
        QVERIFY(editor.Save());
        QVERIFY(script->shown().isEmpty());
    }

    void reportsAFieldThatIsNoNumber()
    {
        setLayout(2100, 2970);
        PageProperties editor;
        type(editor, "txtTop", QStringLiteral("1,5cm"));
        ScopedMessageScript script;
        QVERIFY(!editor.Save());
        QCOMPARE(script->lastText(),
                 QStringLiteral("Top must be a number of millimetres: \"1,5cm\""));
        QCOMPARE(library().CurrentPageLayout()->PageProps()->TopMargin, 150);
    }

    void spinnersStepFromTheFieldAndRedraw()
    {
        setLayout(2100, 2970);
        PageProperties editor;
        type(editor, "txtItemWidth", QStringLiteral("12.3"));
        const QImage before = editor.picLayout()->Image();
        editor.spinner(QStringLiteral("spinWidth"))->upButton()->click();
        QCOMPARE(text(editor, "txtItemWidth"), QStringLiteral("17"));
        QVERIFY(editor.picLayout()->Image() != before);
        editor.spinner(QStringLiteral("spinWide"))->upButton()->click();
        editor.spinner(QStringLiteral("spinWide"))->upButton()->click();
        editor.spinner(QStringLiteral("spinWide"))->upButton()->click();
        QCOMPARE(text(editor, "txtObjectsWide"), QStringLiteral("5")); // the top of its range
        editor.spinner(QStringLiteral("spinBottom"))->downButton()->click();
        QCOMPARE(text(editor, "txtBottom"), QStringLiteral("10"));

        // The paper size does not enter the diagram.
        const QImage drawn = editor.picLayout()->Image();
        type(editor, "txtPWidth", QStringLiteral("100"));
        QCOMPARE(editor.picLayout()->Image(), drawn);
    }

    void theDialogReportsTheSave()
    {
        setLayout(2100, 2970);
        frmSheetProperties dialog;
        QVERIFY(dialog.Cancelled);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Page Properties"));
        dialog.show();
        type(*dialog.pageProperties(), "txtItemWidth", QStringLiteral("60"));
        ScopedMessageScript script;
        dialog.pageProperties()->Save();
        QVERIFY(!dialog.Cancelled);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(library().CurrentPageLayout()->ItemProps()->Width, 600);
    }
};

QELM_TEST_MAIN(PagePropertiesTest)
#include "tst_pageproperties.moc"
