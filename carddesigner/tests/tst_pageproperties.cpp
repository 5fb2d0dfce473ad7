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
#include "platform/numberbox.h"
#include "numberboxcheck.h"
#include "testsupport.h"

#include <QComboBox>
#include <QTemporaryDir>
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
    // This is the one shared layout that an editor fills its fields from when it is built and
    // writes on Save, so setLayout has to run before the editor is made.
    clsLabelLayout &layout = *library().CurrentPageLayout();
    cardtest::setReference(layout);
    layout.PageProps()->Width = paperWidth;
    layout.PageProps()->Height = paperHeight;
    // The reference's own seven rows of 38.1 mm with 30 mm of margins need 296.7 mm before any
    // gap, so its 2 mm gaps would pass A4's 297 and bring the height warning. Labels of 38 mm
    // without gaps need 296 and stay quiet.
    layout.PageProps()->VerticalSpacing = 0;
    layout.ItemProps()->Height = 380;
}

QString text(PageProperties &editor, const char *name)
{
    return editor.field(QString::fromLatin1(name))->text();
}

// setText raises textChanged but not textEdited, so this puts a value in place and does not stand
// for keystrokes; typedFields uses typeOrPaste for those.
void type(PageProperties &editor, const char *name, const QString &value)
{
    editor.field(QString::fromLatin1(name))->setText(value);
}

// Compared whole, line breaks included. The first line must also end in the word Height, by which
// warnsWhenTheLabelsNeedMoreThanThePaper tells this warning from the one about the width.
const QString heightWarning =
    QStringLiteral("The Properties you have entered exceed the Paper Height\r\n"
                   "This may cause incorrect results when printing\r\n\r\n"
                   "Click OK to proceed with these values anyway\r\n\r\n"
                   "Click Cancel to go back and edit the values");

} // namespace

// The tests that save share one path: fill the shared layout, build a PageProperties on it, change
// fields, put a ScopedMessageScript in place for the messages, then save. An accepted save returns
// true, writes the layout and emits RequestUnload; a refused entry or a cancelled warning returns
// false and does neither. Only the locale is reset between tests, so each test fills the layout
// first.
class PagePropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test and each data row, so that texts such as "63.5" mean the
    // same whatever the machine's locale is. A test that wants a decimal comma sets its own locale
    // after this.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Typed as a person types (or pasted) into the real editor, then Save:
    // the number meant in the locale lands in the page layout and in its
    // file, or the field's refusal is said and nothing is written.
    void typedFields_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored"); // tenths or a count; -1: refused
        const auto row = [](const char *name, const char *locale, const char *field,
                            const char *typed, int stored) {
            QTest::newRow(name) << QString::fromLatin1(locale) << QString::fromLatin1(field)
                                << QString::fromLatin1(typed) << stored;
        };
        row("gb count", "en_GB", "txtObjectsWide", "2", 2);
        row("gb count fraction", "en_GB", "txtObjectsWide", "2.5", -1);
        row("gb count other separator", "en_GB", "txtObjectsHigh", "3,5", -1);
        // A proper whole number, refused only for its size: 10 is the most labels a sheet takes
        // down.
        row("gb count past the sheet", "en_GB", "txtObjectsHigh", "11", -1);
        // 1e1 is 10, which would be within the range, so the row shows that the notation itself is
        // refused and not the amount.
        row("gb count exponent", "en_GB", "txtObjectsHigh", "1e1", -1);
        row("gb length", "en_GB", "txtItemWidth", "63.5", 635);
        row("gb length other separator", "en_GB", "txtItemWidth", "63,5", -1);
        // A length is stored in tenths of a millimetre, so a second decimal place could not be
        // kept; it is refused, not rounded.
        row("gb length too many places", "en_GB", "txtItemWidth", "63.55", -1);
        // In this locale the comma separates groups of three digits. A reader that merely dropped
        // it would take "2,10" as 210, a believable paper width the user never meant.
        row("gb group out of place", "en_GB", "txtPWidth", "2,10", -1);
        row("gb exponent", "en_GB", "txtPWidth", "1e3", -1);
        row("gb unit", "en_GB", "txtTop", "1,5cm", -1);
        row("gb trailing letter", "en_GB", "txtTop", "15x", -1);
        row("gb sign", "en_GB", "txtTop", "-1", -1);
        // Just past the 577.9 mm that a sheet can hold.
        row("gb beyond a sheet", "en_GB", "txtPHeight", "578", -1);
        row("gb no label", "en_GB", "txtItemHeight", "0", -1);
        // Zero is a fair margin, though the row before refuses it as the height of a label.
        row("gb margin of nothing", "en_GB", "txtLeft", "0", 0);
        // In German the two marks change places: the comma is the decimal mark and the point
        // separates groups. So "63,5" is stored as 635, and "63.5" is refused, not read as 635
        // whole millimetres.
        row("de count fraction", "de_DE", "txtObjectsWide", "3,5", -1);
        row("de count", "de_DE", "txtObjectsHigh", "8", 8);
        row("de length", "de_DE", "txtItemWidth", "63,5", 635);
        row("de length other separator", "de_DE", "txtItemWidth", "63.5", -1);
        row("de paper", "de_DE", "txtPWidth", "215,9", 2159);
        row("de exponent", "de_DE", "txtPWidth", "1e3", -1);
    }

    void typedFields()
    {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        // Set before the editor is built, since the editor writes the stored numbers into its
        // fields in the current locale as it opens.
        test::ScopedLocale numbers{QLocale(locale)};
        for (const bool paste : {false, true}) {
            // The labels may pass the paper: the warnings are answered OK.
            setLayout(2100, 2970);
            PageProperties editor;
            editor.show();
            QLineEdit *edit = editor.field(field);
            test::typeOrPaste(edit, typed, paste);
            // Accepted values can still pass the paper, as 8 rows do with 8 x 38 + 30 = 334 mm on
            // 297, so answers are queued for the warnings. The message of SaveLayOutToFile further
            // down falls within this script too.
            ScopedMessageScript script(
                {QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok")});
            QSignalSpy unload(&editor, &PageProperties::RequestUnload);
            QTest::mouseClick(editor.cmdSave(), Qt::LeftButton);
            clsLabelLayout &layout = *library().CurrentPageLayout();
            if (stored < 0) {
                QCOMPARE(script->shown().size(), 1);
                QVERIFY2(script->lastText().startsWith(NumberBox::gate(edit)->box()
                                                       + QStringLiteral(" takes")),
                         qPrintable(script->lastText()));
                QCOMPARE(script->shown().first().title, QStringLiteral("PageProperties"));
                QCOMPARE(unload.count(), 0);
                // The refused text stays in the field as typed, so the user can mend it and need
                // not start again.
                QCOMPARE(edit->text(), typed);
                // The three values compared from here on lie behind fields that have refused rows,
                // the label height, the count across and the top margin, so a refused number that
                // was stored all the same would show.
                QCOMPARE(layout.ItemProps()->Height, 380);
                QCOMPARE(layout.PageProps()->ItemsWide, 3);
                QCOMPARE(layout.PageProps()->TopMargin, 150);
                // A refused entry has changed nothing, so only accepted rows go on to the file.
                continue;
            }
            QCOMPARE(unload.count(), 1);
            // Through the page layout file and back.
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("sheet.zqf"));
            layout.SaveLayOutToFile(file); // says it made the file
            clsLabelLayout read;
            read.LoadLayOutFromFile(file);
            // An accepted row for a field not listed here needs an entry of its own. contains() is
            // asked first because QHash::value gives 0 for an unknown key, which would pass for a
            // row that stores 0, such as the margin of nothing.
            const QHash<QString, qint32> kept{
                {QStringLiteral("txtObjectsWide"), read.PageProps()->ItemsWide},
                {QStringLiteral("txtObjectsHigh"), read.PageProps()->ItemsHigh},
                {QStringLiteral("txtItemWidth"), read.ItemProps()->Width},
                {QStringLiteral("txtItemHeight"), read.ItemProps()->Height},
                {QStringLiteral("txtPWidth"), read.PageProps()->Width},
                {QStringLiteral("txtLeft"), read.PageProps()->LeftMargin},
            };
            QVERIFY(kept.contains(field));
            QCOMPARE(kept.value(field), stored);
        }
    }

    void storedValuesNotRetypedAreKept()
    {
        // Stored tenths shown in the locale and saved untouched stay as they
        // were; a spinner steps from the number shown (15.5 rounds to 16).
        setLayout(2100, 2970);
        library().CurrentPageLayout()->PageProps()->TopMargin = 155;
        test::ScopedLocale comma{QLocale(QLocale::German, QLocale::Germany)};
        PageProperties editor;
        QCOMPARE(text(editor, "txtTop"), QStringLiteral("15,5"));
        QCOMPARE(text(editor, "txtItemWidth"), QStringLiteral("63,5"));
        ScopedMessageScript script({QStringLiteral("ok"), QStringLiteral("ok")});
        QVERIFY(editor.Save());
        QCOMPARE(library().CurrentPageLayout()->PageProps()->TopMargin, 155);
        QCOMPARE(library().CurrentPageLayout()->ItemProps()->Width, 635);
        // The step comes after the save on purpose: it puts a whole number in the field, 16 + 5 =
        // 21, and would hide whether the stored 15.5 had survived.
        editor.spinner(QStringLiteral("spinTop"))->upButton()->click();
        QCOMPARE(text(editor, "txtTop"), QStringLiteral("21"));
    }

    void opensOnTheStoredPaperSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shownWidth");
        // The entry is found from the stored tenths: 2159 x 2794 opens on Letter. A size that
        // matches no entry, 0 x 0 included, opens on Custom and still shows its own width.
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
        // Index 4, the last of the five entries, brings no size of its own: it empties both paper
        // fields, and that is what makes the save below fail.
        editor.choosePaper(4);
        QVERIFY(text(editor, "txtPWidth").isEmpty());
        QVERIFY(text(editor, "txtPHeight").isEmpty());

        ScopedMessageScript script;
        QSignalSpy unload(&editor, &PageProperties::RequestUnload);
        // An empty field stops the save with one general message, unlike a badly typed number,
        // whose message names its field.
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
    }

    void warnsWhenTheLabelsNeedMoreThanThePaper()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, warnings);
        QFETCH(bool, saved);
        setLayout(2100, 2970);
        // A height of 1 is a marker that differs from the 380 a save would store, so the check at
        // the end can tell a written layout from an untouched one.
        library().CurrentPageLayout()->ItemProps()->Height = 1;
        // The paper size is not typed below; it stays the 210 x 297 mm that the editor takes from
        // the layout as it opens.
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
            // Warnings about the paper carry this title with a space, while refused entries come
            // under "PageProperties".
            QCOMPARE(box.title, QStringLiteral("Page Properties"));
            // A refusal only tells; a warning lets the user go on.
            QCOMPARE(box.style, int((answers.isEmpty() ? vbOKOnly : vbOKCancel) | vbExclamation));
            // Takes the last word of the first line, so "... exceed the Paper Height" becomes
            // "Height", to be compared with the row's list in order.
            shown.append(
                box.text.section(QStringLiteral("\r\n"), 0, 0).section(QLatin1Char(' '), -1));
        }
        QCOMPARE(shown, warnings);
        if (!warnings.isEmpty() && warnings.first() == QLatin1String("Height"))
            QCOMPARE(script->shown().first().text, heightWarning);
        QCOMPARE(unload.count(), saved ? 1 : 0);
        const clsLabelLayout &layout = *library().CurrentPageLayout();
        // The accessors need a layout that is not const, hence the casts here and below.
        QCOMPARE(const_cast<clsLabelLayout &>(layout).ItemProps()->Height, saved ? 380 : 1);
        if (saved) {
            clsLabelPageProps &page = *const_cast<clsLabelLayout &>(layout).PageProps();
            QCOMPARE(page.ItemsHigh, itemsHigh.toInt());
            // The gap is typed in whole millimetres and stored in tenths, so "5" has to come back
            // as 50.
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
        // Needing exactly the paper's width is no excess: the comparison has to be "more than", or
        // each layout that fills its sheet to the edge would bring a warning.
        QVERIFY(script->shown().isEmpty());
    }

    void refusalNamesTheFieldAndWhatItTakes()
    {
        setLayout(2100, 2970);
        PageProperties editor;
        type(editor, "txtObjectsWide", QStringLiteral("2.5"));
        ScopedMessageScript script;
        QVERIFY(!editor.Save());
        // The message uses the caption "Items Wide", not the control's name, gives the range and
        // quotes the text as it was typed.
        QCOMPARE(script->lastText(),
                 QStringLiteral("Items Wide takes a whole number of labels from 1 to 5, not "
                                "'2.5'."));
        QCOMPARE(library().CurrentPageLayout()->PageProps()->ItemsWide, 3);
    }

    void spinnersStepFromTheFieldAndRedraw()
    {
        setLayout(2100, 2970);
        PageProperties editor;
        type(editor, "txtItemWidth", QStringLiteral("12.3"));
        // The copy keeps the diagram as it was before the step, so that the comparison below can
        // show a redraw.
        const QImage before = editor.picLayout()->Image();
        // The step starts from the number in the field, rounded: 12.3 becomes 12, and a step of 5
        // gives 17.
        editor.spinner(QStringLiteral("spinWidth"))->upButton()->click();
        QCOMPARE(text(editor, "txtItemWidth"), QStringLiteral("17"));
        QVERIFY(editor.picLayout()->Image() != before);
        // The count starts at 3, so three steps up would go past 5; the spinner has to stop there,
        // or it would offer a number that Save refuses.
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
        // Cancelled starts out true, so a window closed without a save counts as cancelled; a
        // successful save clears it.
        QVERIFY(dialog.Cancelled);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Page Properties"));
        // Shown first, because a dialog that was never shown is not visible anyway and the check
        // after the save would prove nothing.
        dialog.show();
        type(*dialog.pageProperties(), "txtItemWidth", QStringLiteral("60"));
        ScopedMessageScript script;
        // Only the embedded editor is called; the dialog has to react to its save by clearing
        // Cancelled and hiding itself.
        dialog.pageProperties()->Save();
        QVERIFY(!dialog.Cancelled);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(library().CurrentPageLayout()->ItemProps()->Width, 600);
    }
};

// The class with Q_OBJECT stands in this source file, so the generated .moc has to be included
// after it; without that its meta-object code would be missing at link time.
QELM_TEST_MAIN(PagePropertiesTest)
#include "tst_pageproperties.moc"
