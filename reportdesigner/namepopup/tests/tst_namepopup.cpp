/*
 * Drives the name pop-up through real key, mouse and focus events and checks the editor's text,
 * selection, caret and focus afterwards. Most tests build an Editor, wait for it to be ready, type
 * a table name with its "." and then send keys to the list. The last two use a bare window to
 * check positions and looks in pixels. The expected geometry rests on 15 twips to the pixel.
 */
#include "namepopup.h"

#include "testsupport.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// An editor on a window with its pop-up over a reference file of two tables.
struct Editor
{
    QWidget window;
    QTextEdit *edit = nullptr;
    QLineEdit *other = nullptr;
    NamePopup *popup = nullptr;
    QTemporaryDir dir;
    // Counts calls of the nameTaken callback, which tells Enter and double click from the other
    // ways of taking a name.
    int taken = 0;

    Editor()
    {
        window.resize(600, 400);
        edit = new QTextEdit(&window);
        edit->setObjectName(QStringLiteral("rtfSQL"));
        edit->setGeometry(10, 10, 580, 340);
        other = new QLineEdit(&window);
        other->setGeometry(10, 360, 100, 30);
        // Owned by the window like the two edits, so all of them go when the window does.
        popup = new NamePopup(edit, &window, &window);
        const QString ref = dir.filePath(QStringLiteral("ref.txt"));
        // "Staff" gives the rows ID (0) and Name (1), "Dept" the single row Code; the row numbers
        // in the tests refer to these.
        test::writeBytes(ref,
                         "Staff.\r\nStaff.ID\r\nStaff.Name\r\n!\r\nDept.\r\nDept.Code\r\n!\r\n");
        popup->setReferenceFilePath(ref);
        popup->setNameTaken([this] { ++taken; });
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
    }

    // Checked first in each test that uses Editor, as focus changes need an active window.
    bool ready() { return QTest::qWaitForWindowActive(&window) && edit->hasFocus(); }
    QString text() const { return edit->toPlainText(); }
    QString selected() const { return edit->textCursor().selectedText(); }
    int caret() const { return edit->textCursor().position(); }
    void inList(const QString &keys) { QTest::keyClicks(popup->list(), keys); }
    void inList(Qt::Key key) { QTest::keyClick(popup->list(), key); }
    // Follows the pop-up's own rule: a current row that is not selected counts as none.
    int row() const
    {
        QListWidgetItem *item = popup->list()->currentItem();
        return item && item->isSelected() ? popup->list()->row(item) : -1;
    }
};

} // namespace

// Each test builds its own window, so no text, list or focus carries over to the next.
class TestNamePopup : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTableName();
    void noPopupWithoutTable();
    void enterTakesTypedMatch();
    void spaceAndEqualsTakeWithSuffix();
    void backspace();
    void escapeAndOtherKeys();
    void doubleClickAndLostFocus();
    void dotInListLooksAgain();
    void placement();
    void looks();
};

void TestNamePopup::opensOnTableName()
{
    Editor e;
    QVERIFY(e.ready());
    QVERIFY(!e.popup->isShown());
    // The "." has to come last: the list opens on its release, and another key released in the
    // editor would close it again.
    QTest::keyClicks(e.edit, QStringLiteral("Staff."));
    QVERIFY(e.popup->isShown());
    QCOMPARE(e.popup->items(), QStringList({"ID", "Name"}));
    QCOMPARE(e.popup->currentPrefix(), QStringLiteral("Staff."));
    QCOMPARE(e.selected(), QStringLiteral("Staff."));
    QCOMPARE(e.edit->textCursor().selectionStart(), 0);
    QVERIFY(e.popup->list()->hasFocus());
    QCOMPARE(e.window.findChild<QListWidget *>(QStringLiteral("lstIntellisense")), e.popup->list());
    QVERIFY(e.window.findChild<QFrame *>(QStringLiteral("picIListCont")));

    // The header is found in any case; the prefix stays as typed.
    e.inList(Qt::Key_Escape);
    // Escape left the caret behind "Staff.", so the text now reads "Staff. dEPT."; the blank ends
    // the word and the prefix is "dEPT." alone.
    QTest::keyClicks(e.edit, QStringLiteral(" dEPT."));
    QVERIFY(e.popup->isShown());
    QCOMPARE(e.popup->items(), QStringList({"Code"}));
    QCOMPARE(e.popup->currentPrefix(), QStringLiteral("dEPT."));
    QCOMPARE(e.selected(), QStringLiteral("dEPT."));
}

void TestNamePopup::noPopupWithoutTable()
{
    Editor e;
    QVERIFY(e.ready());
    // "(" does not end a word, so the prefix is "COUNT(Staff.", which no header line equals. The
    // caret stays behind all 19 characters.
    QTest::keyClicks(e.edit, QStringLiteral("SELECT COUNT(Staff."));
    QVERIFY(!e.popup->isShown());
    QVERIFY(e.popup->currentPrefix().isEmpty());
    QVERIFY(e.edit->hasFocus());
    QCOMPARE(e.caret(), 19);
    QVERIFY(!e.edit->textCursor().hasSelection());

    // No reference file yet: nothing opens.
    e.popup->setReferenceFilePath(QString());
    QTest::keyClicks(e.edit, QStringLiteral(" Staff."));
    QVERIFY(!e.popup->isShown());
}

void TestNamePopup::enterTakesTypedMatch()
{
    Editor e;
    QVERIFY(e.ready());
    QTest::keyClicks(e.edit, QStringLiteral("SELECT Staff."));
    // Typed into the list, yet it lands in the editor, and the selection grows from the prefix to
    // include it.
    e.inList(QStringLiteral("N"));
    QCOMPARE(e.text(), QStringLiteral("SELECT Staff.N"));
    QCOMPARE(e.selected(), QStringLiteral("Staff.N"));
    QCOMPARE(e.row(), 1);
    e.inList(Qt::Key_Return);
    QCOMPARE(e.text(), QStringLiteral("SELECT Staff.Name"));
    QVERIFY(!e.popup->isShown());
    QVERIFY(!e.popup->shadow()->isVisible());
    QVERIFY(e.edit->hasFocus());
    // "SELECT " has 7 characters and "Staff.Name" 10.
    QCOMPARE(e.caret(), 17);
    QCOMPARE(e.taken, 1);

    // Nothing chosen: what was typed stays.
    QTest::keyClicks(e.edit, QStringLiteral(" Staff."));
    // The list was filled anew, so no earlier row is left selected, and "q" starts neither name.
    e.inList(QStringLiteral("q"));
    QCOMPARE(e.row(), -1);
    e.inList(Qt::Key_Return);
    QCOMPARE(e.text(), QStringLiteral("SELECT Staff.Name Staff.q"));
    // The callback runs on Enter even when no name was chosen.
    QCOMPARE(e.taken, 2);
}

void TestNamePopup::spaceAndEqualsTakeWithSuffix()
{
    Editor e;
    QVERIFY(e.ready());
    QTest::keyClicks(e.edit, QStringLiteral("Staff."));
    // A small "n" finds "Name", and the name goes in as the list spells it. The typed blank is
    // replaced along with the "n", so just the suffix's blank remains.
    e.inList(QStringLiteral("n"));
    e.inList(QStringLiteral(" "));
    QCOMPARE(e.text(), QStringLiteral("Staff.Name "));
    QVERIFY(!e.popup->isShown());
    QTest::keyClicks(e.edit, QStringLiteral("Staff."));
    // Arrow keys pass through the filter to the list itself; two of them end on the last row.
    e.inList(Qt::Key_Down);
    e.inList(Qt::Key_Down);
    QCOMPARE(e.row(), 1);
    e.inList(QStringLiteral("="));
    QCOMPARE(e.text(), QStringLiteral("Staff.Name Staff.Name = "));
    QCOMPARE(e.caret(), int(e.text().size()));
    QCOMPARE(e.taken, 0);
}

void TestNamePopup::backspace()
{
    Editor e;
    QVERIFY(e.ready());
    // Right after opening: the "." goes and the pop-up closes.
    QTest::keyClicks(e.edit, QStringLiteral("Staff."));
    e.inList(Qt::Key_Backspace);
    QCOMPARE(e.text(), QStringLiteral("Staff"));
    QVERIFY(!e.popup->isShown());
    QVERIFY(e.edit->hasFocus());

    // After typing, at the very start of the text: the rest stays selected
    // from the prefix and the list follows it.
    e.edit->clear();
    QTest::keyClicks(e.edit, QStringLiteral("Staff."));
    // "N" chooses row 1; "Nx" matches nothing and leaves that row chosen.
    e.inList(QStringLiteral("Nx"));
    QCOMPARE(e.row(), 1);
    e.inList(Qt::Key_Backspace);
    // The selection ended in "N" before this key, so the pop-up stays open. With nothing typed
    // behind the prefix, the first row matches.
    e.inList(Qt::Key_Backspace);
    QCOMPARE(e.text(), QStringLiteral("Staff."));
    QCOMPARE(e.selected(), QStringLiteral("Staff."));
    QCOMPARE(e.row(), 0);
    e.inList(QStringLiteral("n"));
    QCOMPARE(e.row(), 1);
    QVERIFY(e.popup->isShown());
}

void TestNamePopup::escapeAndOtherKeys()
{
    Editor e;
    QVERIFY(e.ready());
    QTest::keyClicks(e.edit, QStringLiteral("Staff."));
    e.inList(QStringLiteral("I"));
    // The typed "I" stays in the text; the highlighted "ID" is not taken.
    e.inList(Qt::Key_Escape);
    QVERIFY(!e.popup->isShown());
    QCOMPARE(e.text(), QStringLiteral("Staff.I"));
    QCOMPARE(e.caret(), 7);
    QVERIFY(!e.edit->textCursor().hasSelection());
    QVERIFY(e.edit->hasFocus());

    // Escape in the editor, and any other key released there.
    QTest::keyClicks(e.edit, QStringLiteral(" Staff."));
    // Moving the focus to the editor keeps the list open, which lets the key below reach the
    // editor with the box still showing.
    e.edit->setFocus();
    QTest::keyClick(e.edit, Qt::Key_Escape);
    QVERIFY(!e.popup->isShown());
    QTest::keyClicks(e.edit, QStringLiteral(" Staff."));
    e.edit->setFocus();
    QVERIFY(e.popup->isShown());
    // A release alone is enough, as the editor's side closes the box on key up.
    QTest::keyRelease(e.edit, Qt::Key_Shift);
    QVERIFY(!e.popup->isShown());
}

void TestNamePopup::doubleClickAndLostFocus()
{
    Editor e;
    QVERIFY(e.ready());
    QTest::keyClicks(e.edit, QStringLiteral("Staff."));
    QListWidget *list = e.popup->list();
    // visualItemRect() counts from the viewport, so the mouse events go there and not to the list.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(e.text(), QStringLiteral("Staff.Name"));
    QVERIFY(!e.popup->isShown());
    QCOMPARE(e.taken, 1);

    // Focus to another control: the chosen name, else the first, and no check.
    QTest::keyClicks(e.edit, QStringLiteral(" Staff."));
    // No row was chosen, so the first name, ID, is taken, and the focus returns from the other
    // field to the editor. The count stays at 1 because this way does not run the callback.
    e.other->setFocus();
    QCOMPARE(e.text(), QStringLiteral("Staff.Name Staff.ID"));
    QVERIFY(!e.popup->isShown());
    QVERIFY(e.edit->hasFocus());
    QCOMPARE(e.taken, 1);

    // Focus back to the editor leaves the pop-up as it is.
    QTest::keyClicks(e.edit, QStringLiteral(" Staff."));
    e.edit->setFocus();
    QVERIFY(e.popup->isShown());
    QCOMPARE(e.text(), QStringLiteral("Staff.Name Staff.ID Staff."));
}

void TestNamePopup::dotInListLooksAgain()
{
    Editor e;
    QVERIFY(e.ready());
    QTest::keyClicks(e.edit, QStringLiteral("Staff."));
    // The second "." makes "ID." the prefix; no table has that name, so the list stays closed and
    // the caret stands behind all 9 characters.
    e.inList(QStringLiteral("ID."));
    QCOMPARE(e.text(), QStringLiteral("Staff.ID."));
    QVERIFY(!e.popup->isShown());
    QCOMPARE(e.caret(), 9);
    QVERIFY(e.edit->hasFocus());

    // A table name typed into the list opens that table's names.
    e.edit->clear();
    QTest::keyClicks(e.edit, QStringLiteral("Staff."));
    // Here the part behind the first "." is itself a table. The list opens again for "Dept.", but
    // the focus is back in the editor with the caret at 6 + 5 = 11.
    e.inList(QStringLiteral("Dept."));
    QCOMPARE(e.text(), QStringLiteral("Staff.Dept."));
    QVERIFY(e.popup->isShown());
    QCOMPARE(e.popup->items(), QStringList({"Code"}));
    QCOMPARE(e.caret(), 11);
}

void TestNamePopup::placement()
{
    QWidget window;
    window.resize(600, 400); // 9000 x 6000 twips
    auto *edit = new QTextEdit(&window);
    edit->setGeometry(10, 10, 580, 380); // its edge at 150 twips
    const NamePopup::Placer place = NamePopup::windowPlacer(edit, &window);
    // The sums below are in twips. Across: caret pixel times 15, 150 for 10 point, a gap of 45 and
    // the editor's edge of 150. Down: caret pixel times 15, 250 for the line and the edge. From
    // pixel 500 the box would end at 7650 + 2640 + 45 = 10335, beyond 9000; from line pixel 350 at
    // 5250 + 250 + 1605 + 45 = 7150, beyond 6000.
    const QSize box(NamePopup::kBoxWidth, NamePopup::kBoxHeight);
    // Right of and below the caret while it fits.
    QCOMPARE(place(QPoint(100, 20), 10, box), QPoint(1500 + 150 + 45 + 150, 300 + 250 + 150));
    // Near the right edge: left of the caret.
    QCOMPARE(place(QPoint(500, 20), 10, box).x(), 7500 + 150 - 2640 - 45 + 150);
    // Near the bottom: above the caret line.
    QCOMPARE(place(QPoint(100, 350), 10, box).y(), 5250 - 1605 + 150);

    // The pop-up takes its place from the placer given.
    NamePopup popup(edit, &window);
    QTemporaryDir dir;
    const QString ref = dir.filePath(QStringLiteral("ref.txt"));
    test::writeBytes(ref, "T.\r\nT.A\r\n!\r\n");
    // Ignores its arguments, so the geometry below depends on this point alone: 1500 and 750 twips
    // are pixels 100 and 50.
    popup.setPlacer([](const QPoint &, double, const QSize &) { return QPoint(1500, 750); });
    edit->setPlainText(QStringLiteral("T."));
    edit->moveCursor(QTextCursor::End);
    // The caret has to be behind "T." already, as OpenNamePopup selects backwards from it. The
    // file comes in as an argument, so no path is set on the pop-up.
    QVERIFY(popup.OpenNamePopup(ref, QStringLiteral("T.")));
    QCOMPARE(popup.box()->geometry(), QRect(100, 50, 176, 107));
    // The shadow has the box's size and lies 45 twips, 3 pixels, further right and down.
    QCOMPARE(popup.shadow()->geometry(), QRect(103, 53, 176, 107));
}

void TestNamePopup::looks()
{
    QWidget window;
    window.resize(600, 400);
    auto *edit = new QTextEdit(&window);
    NamePopup popup(edit, &window);
    window.show();
    popup.ShowNamePopup(true, 150, 300, QString());
    QVERIFY(popup.shadow()->isVisible());
    // 2640 - 15 twips are 175 pixels for the frame and 2640 + 15 are 177 for the list, around a
    // box of 176.
    QCOMPARE(popup.listFrame()->geometry(), QRect(0, 0, 175, 106));
    QCOMPARE(popup.list()->geometry(), QRect(0, 0, 177, 108));
    popup.ShowNamePopup(true, 150, 300, QStringLiteral("MIX"));
    QVERIFY(popup.shadow()->isVisible());
    // A margin of 30 twips is 2 pixels on each side of the 176 by 107 box.
    QCOMPARE(popup.listFrame()->geometry(), QRect(2, 2, 172, 103));
    QCOMPARE(popup.list()->geometry(), QRect(-1, -1, 174, 105));
    // Stands for any style other than the empty one and "MIX": raised, without a shadow.
    popup.ShowNamePopup(true, 150, 300, QStringLiteral("CLASSIC"));
    QVERIFY(!popup.shadow()->isVisible());
    QVERIFY(popup.isShown());
    popup.ShowNamePopup(false);
    QVERIFY(!popup.isShown());
    QVERIFY(!popup.shadow()->isVisible());
    // Positions are 16-bit twips.
    popup.ShowNamePopup(true, 100000, -100000, QStringLiteral("MIX"));
    // The limits 32767 and -32768 divided by 15 are 2184.47 and -2184.53, which round to these
    // pixels.
    QCOMPARE(popup.box()->pos(), QPoint(2184, -2185));
}

QELM_TEST_MAIN(TestNamePopup)
#include "tst_namepopup.moc"
