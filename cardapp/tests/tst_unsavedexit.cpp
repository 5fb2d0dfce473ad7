// Closing Cardola with unsaved work on its sheet: a page layout made or
// edited and not saved, a card applied and in no card layout file. Exit asks
// Save / Don't Save / Cancel; Cancel keeps Cardola open with everything.

#include "appglobals.h"
#include "cardapp/clspreferences.h"
#include "cardapp/frmmain.h"

#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/geometry/frmsheetproperties.h"
#include "carddesigner/geometry/pageproperties.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/sheets/ctlpagecontainer.h"
#include "carddesigner/sheets/frmsheetprintproperties.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include "sheetfill.h"
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardapp;

namespace {

// Both questions are compared whole with the recorded message texts, so a change in wording, order
// of the two layouts or line breaks fails these tests.
const QString AskLayout = QStringLiteral(
    "Changes to the page layout are not saved.\n\nSave them before closing Cardola?");
const QString AskBoth = QStringLiteral("Changes to the page layout and the card layout are not "
                                       "saved.\n\nSave them before closing Cardola?");

} // namespace

// Each test drives a real frmMain. The dialogs it opens are filled by the handler made in init(),
// while questions and file names are answered by a ScopedMessageScript in the test itself, in the
// order they are asked.
class tst_UnsavedExit : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held by pointer so that it is made in init(), lasts through the test and can be ended at a
    // chosen point in cleanup().
    std::unique_ptr<cardola::ScopedModalHandler> m_modal;

private slots:
    void init()
    {
        resetAppGlobals();
        // Stored options go before the preferences object is made, so that settings left by an
        // earlier test don't decide how the window loads.
        DeleteSetting(QStringLiteral("Cardola"), QStringLiteral("Options"));
        clsPreferences prefs;
        prefs.setAutoLoadLayout(false);
        prefs.setUseAgent(false);
        cardola::clsLabelLayout empty;
        // The library is shared by the tests of this process, so its current page layout is
        // overwritten with a blank one.
        cardola::library().CurrentPageLayout()->copyFrom(empty);
        // Plays the user for modal dialogs, choosing by dialog type: page properties are filled
        // in, the designer gets one text object, the print chooser a selection. A dialog of
        // another type is left untouched.
        m_modal = std::make_unique<cardola::ScopedModalHandler>([](QDialog &dialog) {
            if (auto *sheet = qobject_cast<cardola::frmSheetProperties *>(&dialog)) {
                testing::fillPageProperties(*sheet);
            } else if (auto *designer = qobject_cast<cardola::frmItemProperties *>(&dialog)) {
                designer->firstShowing();
                designer->AddTextObject(QStringLiteral("Visitor"), QStringLiteral("Greeting"));
                // Applying the design, without saving it to a file, is what later makes the card
                // layout count as unsaved.
                designer->Apply();
            } else if (auto *chooser = qobject_cast<cardola::frmSheetPrintProperties *>(&dialog)) {
                chooser->SelectionCollection = {1};
                chooser->PrintLabels = true;
            }
            return 0;
        });
    }

    void cleanup()
    {
        m_modal.reset();
        resetAppGlobals();
    }

    void nothingUnsavedClosesAtOnce()
    {
        frmMain window;
        window.Form_Load();
        window.show();
        ScopedMessageScript script;
        // The script holds no answers and must have shown nothing, so the close succeeded without
        // a question.
        QVERIFY(window.close());
        QVERIFY(script->shown().isEmpty());
    }

    void cancelKeepsCardolaAndItsWork()
    {
        frmMain window;
        window.Form_Load();
        window.show();
        window.clickNode(QStringLiteral("FileNew"));
        // Filling in the page properties for FileNew is enough to make the layout unsaved work.
        QCOMPARE(window.Page->unsavedWork(), QStringList{QStringLiteral("the page layout")});

        ScopedMessageScript script({QStringLiteral("cancel")});
        window.menuItems.value(QStringLiteral("mnuFileExit"))->trigger();
        // Comparing the whole list also proves that the exit asked just once.
        QCOMPARE(script->texts(), QStringList{AskLayout});
        QVERIFY(window.isVisible());
        // init() left a blank layout, so the value from FileNew still being there shows that
        // Cancel discarded nothing.
        QCOMPARE(cardola::library().CurrentPageLayout()->PageProps()->ItemsHigh, 4);
        QCOMPARE(window.Page->unsavedWork(), QStringList{QStringLiteral("the page layout")});

        // Don't Save closes.
        script->addAnswers({QStringLiteral("no")});
        QVERIFY(window.close());
        // The texts add up over the script's life: one from the cancelled exit and one from this
        // close, so the earlier Cancel didn't silence the question.
        QCOMPARE(script->texts().size(), 2);
    }

    void saveSavesTheLayoutAndTheCard()
    {
        frmMain window;
        window.Form_Load();
        window.show();
        const QString layout = m_dir.filePath(QStringLiteral("badges.pgv"));
        const QString card = m_dir.filePath(QStringLiteral("badge.kdl"));
        {
            // The layout's path answers the file name asked for by mnuFileSave. The block ends
            // this script before the one for closing is made.
            ScopedMessageScript script({layout});
            window.clickNode(QStringLiteral("FileNew"));
            window.menuItems.value(QStringLiteral("mnuFileSave"))->trigger();
            window.clickNode(QStringLiteral("FormatLabel"));
        }
        // The page layout was saved before the card was applied, so only the card is left.
        QCOMPARE(window.Page->unsavedWork(), QStringList{QStringLiteral("the card layout")});
        // The page layout edited again.
        window.clickNode(QStringLiteral("FormatPage"));
        QCOMPARE(window.Page->unsavedWork().size(), 2);

        // Save, with the layout's dialog cancelled: Cardola stays.
        ScopedMessageScript script({QStringLiteral("yes"), QStringLiteral("cancel")});
        QVERIFY(!window.close());
        QCOMPARE(script->texts().first(), AskBoth);
        QVERIFY(window.isVisible());

        // Save, naming both files: they are written and Cardola closes.
        QFile::remove(layout);
        // ("Successfully Created" is answered OK between the two.)
        script->addAnswers({QStringLiteral("yes"), layout, QStringLiteral("ok"), card});
        // The answers are used up in order: yes to the question, the layout's name, OK, the card's
        // name. On failure the texts shown so far are printed, which tells where the order broke.
        QVERIFY2(window.close(), qPrintable(script->texts().join(QStringLiteral(" | "))));
        // The file of the first save was removed above, so a size over 0 proves that closing wrote
        // it again.
        QVERIFY(QFileInfo(layout).size() > 0);
        QVERIFY(QFileInfo(card).size() > 0);
        QVERIFY(window.Page->unsavedWork().isEmpty());
        // The card saved is the card applied.
        QFile applied(cardola::library().ItemLayoutPath);
        QFile saved(card);
        // Both files must open, since two unopened ones would each read as empty and compare
        // equal.
        QVERIFY(applied.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), applied.readAll());
    }
};

QELM_TEST_MAIN(tst_UnsavedExit)
#include "tst_unsavedexit.moc"
