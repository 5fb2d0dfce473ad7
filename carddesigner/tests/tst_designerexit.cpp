// Leaving the card designer with unsaved changes: File, Exit and the close
// box ask Save / Don't Save / Cancel, and Cancel keeps everything.

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "designerfixture.h"

#include "platform/core/scriptedmessageservice.h"

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;

namespace {

// Both ways out, File Exit and the close box, are compared with this one text, so a change to the
// wording in the designer has to be made here too.
const QString UnsavedQuestion =
    QStringLiteral("The card layout has changes that are not saved.\n\nSave them before closing?");

struct ExitingDesigner : designertest::ShownDesigner
{
    void exit() { window.action(QStringLiteral("mnuFileExit"))->trigger(); }
};

} // namespace

// Each test queues answers in a ScopedMessageScript, which the designer's prompts take in order,
// and then reads back what was shown. The script is declared before the designer, so it is
// destroyed after it and still stands while the window goes away. The temporary folder is shared
// by the tests, which therefore save under different file names.
class DesignerExitTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void init() { designertest::resetLibrary(); }

    void exitWithoutChangesAsksNothing()
    {
        ScopedMessageScript script;
        ExitingDesigner d;
        d.exit();
        // Cancelled reads the other way round from the Cancel answer: it is true once the designer
        // has been left and stays false when the user answers cancel.
        QVERIFY(d.window.Cancelled);
        QVERIFY(script->shown().isEmpty());
    }

    void cancelKeepsEverything()
    {
        ScopedMessageScript script({"Name", "cancel"});
        ExitingDesigner d;
        frmItemProperties &w = d.window;
        w.AddTextObject(QStringLiteral("Harbour Care"), QString());
        Extender::setLeft(w.Txt().element(1), 700);
        d.exit();
        // Message 0 is the name prompt from AddTextObject and message 1 the question, so a count
        // of 2 also proves that the question came only once.
        QCOMPARE(script->shown().size(), 2);
        QCOMPARE(script->shown().at(1).text, UnsavedQuestion);
        QCOMPARE(script->shown().at(1).title, QStringLiteral("Cardola"));
        QVERIFY(!w.Cancelled);
        QVERIFY(w.isVisible());
        // Element 0 is the template of its kind and element 1 the added text, so one item gives a
        // count of 2.
        QCOMPARE(w.Txt().count(), 2);
        // 700 twips is no whole number of pixels (700 / 15 = 46.67), so this also holds the
        // position to its exact value, not one rounded to the screen.
        QCOMPARE(Extender::left(w.Txt().element(1)), 700.0);
        QCOMPARE(w.Txt().element(1)->property("Text").toString(), QStringLiteral("Harbour Care"));

        // The close box asks the same, and Cancel keeps the window open.
        script->addAnswers({QStringLiteral("cancel")});
        QVERIFY(!w.close());
        QCOMPARE(script->shown().size(), 3);
        QCOMPARE(script->shown().at(2).text, UnsavedQuestion);
        QVERIFY(w.isVisible());
        QCOMPARE(w.Txt().count(), 2);
    }

    void dontSaveLeaves()
    {
        ScopedMessageScript script({"Name", "no"});
        ExitingDesigner d;
        d.window.AddBarcodeObject(QString(), QString());
        d.exit();
        QVERIFY(d.window.Cancelled);
        QVERIFY(!d.window.isVisible());
    }

    void saveWritesTheLayoutThenLeaves()
    {
        const QString path = m_dir.filePath(QStringLiteral("badge.kdl"));
        // Save, and a save dialog cancelled: the designer stays with its work.
        ScopedMessageScript script({"Name", "yes", "cancel"});
        ExitingDesigner d;
        frmItemProperties &w = d.window;
        w.AddTextObject(QStringLiteral("Harbour Care"), QString());
        d.exit();
        QVERIFY(!w.Cancelled);
        QVERIFY(w.isVisible());
        QVERIFY(w.hasUnsavedChanges());

        script->addAnswers({QStringLiteral("yes"), path});
        d.exit();
        // QFileInfo gives size 0 for a file that does not exist, so this covers both a missing and
        // an empty layout.
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY(w.Cancelled);
        QVERIFY(!w.isVisible());
    }

    // A change undone is no change; a layout saved is the new starting point.
    void savedLayoutIsTheStartingPoint()
    {
        const QString path = m_dir.filePath(QStringLiteral("saved.kdl"));
        ScopedMessageScript script({"Name", path});
        ExitingDesigner d;
        frmItemProperties &w = d.window;
        w.AddTextObject(QStringLiteral("Harbour Care"), QString());
        QVERIFY(w.hasUnsavedChanges());
        w.SaveAsTemplate();
        QVERIFY(!w.hasUnsavedChanges());
        QWidget *text = w.Txt().element(1);
        const double left = Extender::left(text);
        Extender::setLeft(text, left + 300);
        QVERIFY(w.hasUnsavedChanges());
        // Putting the old value back clears the unsaved state, so that state follows the layout's
        // content and not the mere fact of an edit.
        Extender::setLeft(text, left);
        QVERIFY(!w.hasUnsavedChanges());
    }
};

QELM_TEST_MAIN(DesignerExitTest)
#include "tst_designerexit.moc"
