// The sheet container as the card application drives it, by ProgID and
// member name: its values, zoom, sheets, navigation, toolbar, the page
// layout commands and the card filling road.

#include "cardtestsupport.h"
#include "referencelayout.h"

#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/designer/kdlagent.h"
#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/geometry/frmsheetproperties.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/sheets/ctlpage.h"
#include "carddesigner/sheets/ctlpagecontainer.h"
#include "carddesigner/sheets/frmsheetprintproperties.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/latebound.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/programlog.h"
#include "platform/core/unattendedmessageservice.h"
#include "platform/core/vberror.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>
#include "testsupport.h"
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;
using namespace cardtest;

// Makes a new container by ProgID for each test and drives it as a host would, through property
// names, called methods, signals and toolbar buttons. Windows that would wait for a user go to the
// modal runner set in init, which hands the card designer to m_design and other windows to
// m_window; a test plays the user by setting fields there. One layout file of 2 x 5 labels,
// written before the first test, is what most tests load. Page count, zoom divisor and current
// layout belong to the shared library, so they can carry over from one test to the next.
class ContainerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owns the container. The pointer below is the same object under its own type and dangles once
    // cleanup has reset this one.
    std::unique_ptr<QObject> m_made;
    ctlPageContainer *c = nullptr;
    QString m_layoutFile;
    // What the user does in the card designer and in the other windows.
    std::function<void(frmItemProperties &)> m_design;
    // Gets whatever dialog is not the card designer. A test that casts the window to one form must
    // therefore open no other kind while its handler is set.
    std::function<void(QDialog &)> m_window;

    // Sheets of 2 x 5 labels.
    QString writeLayout()
    {
        // Changes the library's current layout in place, so the 2 x 5 grid stays there after the
        // file is written. Two by five gives the 10 positions a sheet that the later numbers rest
        // on.
        clsLabelLayout &layout = *library().CurrentPageLayout();
        setReference(layout);
        layout.PageProps()->ItemsWide = 2;
        layout.PageProps()->ItemsHigh = 5;
        const QString path = m_dir.filePath(QStringLiteral("two-by-five.pgv"));
        ScopedMessageScript script;
        layout.SaveLayOutToFile(path);
        return path;
    }

    // Answers for each sheet whether it would show if the container did, so the result doesn't
    // depend on the test window really being on screen. Entry 0 is page 1.
    static QList<bool> visibleSheets(ctlPageContainer &container)
    {
        QList<bool> shown;
        for (int i = 0; i < container.pageCount(); ++i)
            shown << container.Page(i)->isVisibleTo(&container);
        return shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Qt takes its temporary folder from TMPDIR on Unix. Folders made later in the run then
        // land inside m_dir and go when it does.
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
        m_layoutFile = writeLayout();
        // The card saved here has a single text item. The test that fills cards across sheets
        // looks for text item 1 on the chosen labels.
        TestLayout d;
        d.addText(QStringLiteral("DATA"), QStringLiteral("Visitor"));
        SaveCardLayout(d.card, QString(), true);
    }

    void init()
    {
        // Developer mode and the chosen staff are library state, which a new container does not
        // bring back to a known value by itself.
        library().DevMode = false;
        library().DataContext()->setColCurUsers({});
        // The component registry hands back a plain QObject, and the test takes ownership. The
        // cast below then proves that the ProgID leads to the right class.
        m_made.reset(CreateObject(QStringLiteral("Qelm_Cardola.ctlPageContainer")));
        c = qobject_cast<ctlPageContainer *>(m_made.get());
        QVERIFY(c);
        c->resize(900, 700);
        c->show();
        // No event loop runs for a dialog: the handler sets its fields, 0 is returned at once, and
        // the command reads the outcome from those fields. With no handler set, a window simply
        // comes back untouched.
        ModalRunner::install([this](QDialog &window) {
            if (auto *designer = qobject_cast<frmItemProperties *>(&window)) {
                if (m_design)
                    m_design(*designer);
            } else if (m_window) {
                m_window(window);
            }
            return 0;
        });
    }

    // Runs after a failed test as well. Handlers may hold references to locals of the test that
    // has just ended, so they are dropped before the container is destroyed.
    void cleanup()
    {
        ModalRunner::install({});
        m_design = {};
        m_window = {};
        m_made.reset();
    }

    void aNewContainer()
    {
        QCOMPARE(c->property("LabelCount").toInt(), 0);
        QCOMPARE(c->property("CurrentLayoutFile").toString(), QString());
        // The property can be written without error, but it reads back empty.
        c->setProperty("DataConnString", QStringLiteral("Provider=SQLite;Data Source=x"));
        QCOMPARE(c->property("DataConnString").toString(), QString());
        QVERIFY(!c->HScroll1()->isVisibleTo(c));
        QVERIFY(!c->VScroll1()->isVisibleTo(c));
        QCOMPARE(c->cmbZoom()->currentText(), QStringLiteral("100%"));
        QCOMPARE(c->cmbZoom()->count(), 10);
        QCOMPARE(library().ZoomDivisor, qint16(10));
        QCOMPARE(library().PageCount, 1);
        QVERIFY(!c->cmdBack()->isVisibleTo(c));
        QVERIFY(!c->txtPage()->isVisibleTo(c));

        // Settings reach the library and the first sheet.
        c->setProperty("UseDefaultPrinter", true);
        QVERIFY(c->Page(0)->UseDefaultPrinter);
        c->setProperty("CompID", QStringLiteral("{C}"));
        QCOMPARE(library().CompanyID, QStringLiteral("{C}"));
        // 11 is the Visual Basic hourglass, which has to reach both the first sheet and the Qt
        // cursor of the container.
        c->setProperty("MousePointer", 11);
        QCOMPARE(c->Page(0)->mousePointer(), 11);
        QCOMPARE(c->cursor().shape(), Qt::WaitCursor);
        c->setProperty("MousePointer", 0);
        // The container and its first sheet must both report the library's path, so the three
        // can't drift apart.
        QCOMPARE(c->property("CurrentItemLayoutFile").toString(), library().ItemLayoutPath);
        QCOMPARE(c->Page(0)->CurrentItemLayoutFile, library().ItemLayoutPath);
    }

    void zoomRelaysTheFirstSheet()
    {
        // The divisor is ten times the reduction: 10 draws at full size and 60 at a sixth. With no
        // layout loaded the choice is kept but nothing is drawn.
        c->cmbZoom()->setCurrentIndex(4); // before any layout: the divisor only
        QCOMPARE(library().ZoomDivisor, qint16(60));
        QVERIFY(!c->Page(0)->DrawnOnce);
        // Back to full size before loading, so that the width taken below is a true base for the
        // comparison.
        c->cmbZoom()->setCurrentIndex(9);
        c->LoadFile(m_layoutFile);
        const double fullWidth = Extender::width(c->Page(0));
        QCOMPARE(c->Page(0)->pWidth, 11906);
        c->cmbZoom()->setCurrentIndex(4);
        // 11906 / 6 is 1984.3, and the fraction is dropped.
        QCOMPARE(c->Page(0)->pWidth, 1984); // a sixth
        // The control itself must shrink along with its page value. The bound is a fifth rather
        // than an exact sixth, which leaves room for rounding and borders.
        QVERIFY(Extender::width(c->Page(0)) < fullWidth / 5);
    }

    void sheetsAddedAndRemoved()
    {
        c->LoadFile(m_layoutFile);
        // Sheets ask for a new page by signal and the container does the work: it adds the sheet
        // at the end, shows it alone and updates the page box and the library's count.
        emit c->Page(0)->AddNewPage();
        QCOMPARE(c->pageCount(), 2);
        QCOMPARE(library().PageCount, 2);
        QVERIFY(c->cmdBack()->isVisibleTo(c));
        QVERIFY(c->cmdForward()->isVisibleTo(c));
        QCOMPARE(c->txtPage()->text(), QStringLiteral("2"));
        QCOMPARE(visibleSheets(*c), (QList<bool>{false, true}));
        // The last sheet is showing, so there is nothing to go forward to.
        QVERIFY(!c->cmdForward()->isEnabled());
        QVERIFY(c->cmdBack()->isEnabled());

        emit c->Page(1)->AddNewPage();
        QCOMPARE(c->txtPage()->text(), QStringLiteral("3"));
        c->cmdBack()->click();
        QCOMPARE(visibleSheets(*c), (QList<bool>{false, true, false}));
        c->cmdForward()->click();
        QCOMPARE(c->txtPage()->text(), QStringLiteral("3"));
        QVERIFY(!c->cmdForward()->isEnabled());

        // Removing the third: the page box goes to 1 and nothing shows
        // until Forward.
        emit c->Page(2)->RemovePage();
        QCOMPARE(c->txtPage()->text(), QStringLiteral("1"));
        QCOMPARE(c->pageCount(), 2);
        QCOMPARE(library().PageCount, 2);
        QCOMPARE(visibleSheets(*c), (QList<bool>{false, false}));
        // Forward starts from the number in the box, not from a visible sheet: the box says 1, so
        // page 2 appears.
        c->cmdForward()->click();
        QCOMPARE(visibleSheets(*c), (QList<bool>{false, true}));

        // The first sheet stays whatever is asked.
        emit c->Page(1)->RemovePage();
        // By now the second sheet has gone, so this request comes from the sole sheet left and
        // must change nothing.
        emit c->Page(0)->RemovePage();
        QCOMPARE(c->pageCount(), 1);

        // Scrolling moves every sheet up and down, only the first sideways.
        emit c->Page(0)->AddNewPage();
        // A scroll bar clamps its value to its range, so the range is widened by hand before the
        // value is set.
        c->VScroll1()->setMaximum(1000);
        c->VScroll1()->setValue(100);
        QCOMPARE(Extender::top(c->Page(0)), 140.0);
        QCOMPARE(Extender::top(c->Page(1)), 140.0);
        c->HScroll1()->setMaximum(1000);
        c->HScroll1()->setValue(70);
        // Sideways the first sheet stands at minus the scroll value, while the second keeps its
        // left at 0.
        QCOMPARE(Extender::left(c->Page(0)), -70.0);
        QCOMPARE(Extender::left(c->Page(1)), 0.0);
    }

    // The page box typed as a person types, then Back or Forward: the page
    // meant is shown, or the box's refusal is said and nothing moves. Three
    // sheets, the third shown.
    void typedPageNumbers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("shown"); // the page after the press; 0: refused
        const auto row = [](const char *name, const char *locale, const char *typed,
                            bool forward, int shown) {
            QTest::newRow(name) << QString::fromLatin1(locale) << QString::fromLatin1(typed)
                                << forward << shown;
        };
        // The typed number is where the move starts, although page 3 is showing: Back from 2 gives
        // 1, not 2.
        row("gb back from two", "en_GB", "2", false, 1);
        row("gb forward from one", "en_GB", "1", true, 2);
        // Text that merely begins with a number must not be read as that number. Taking the 2 here
        // would move to page 1 without a word.
        row("gb leading number", "en_GB", "2x", false, 0);
        row("gb fraction", "en_GB", "2.5", false, 0);
        // The comma groups thousands in British English, so a lenient reading could turn this into
        // 25.
        row("gb other separator", "en_GB", "2,5", false, 0);
        row("gb exponent", "en_GB", "2e0", false, 0);
        // Refused rather than pulled back to the last sheet, which would have shown page 2.
        row("gb beyond the sheets", "en_GB", "5", false, 0);
        row("gb sign", "en_GB", "-1", true, 0);
        row("gb empty", "en_GB", "", true, 0);
        row("de back from three", "de_DE", "3", false, 2);
        row("de fraction", "de_DE", "2,5", true, 0);
        // In German the full stop is the grouping sign, the mirror image of the British comma row.
        row("de other separator", "de_DE", "2.5", true, 0);
    }

    void typedPageNumbers()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(bool, forward);
        QFETCH(int, shown);
        // Puts the row's locale in force before anything is typed, since the same text can mean
        // different numbers in different locales.
        test::ScopedLocale numbers{QLocale(locale)};
        c->LoadFile(m_layoutFile);
        emit c->Page(0)->AddNewPage();
        emit c->Page(1)->AddNewPage();
        QCOMPARE(c->txtPage()->text(), QStringLiteral("3"));
        // The box still holds 3 from the last added sheet. It is emptied first and then filled by
        // key events, so whatever listens to typing takes part.
        c->txtPage()->clear();
        QTest::keyClicks(c->txtPage(), typed);
        QPushButton *button = forward ? c->cmdForward() : c->cmdBack();
        // Forward is disabled while the last sheet shows, and a click on a disabled button does
        // nothing. Typing must therefore enable it, even for text that will be refused, or the
        // user would never see the message.
        QVERIFY(button->isEnabled());
        ScopedMessageScript script;
        QTest::mouseClick(button, Qt::LeftButton);
        if (shown == 0) {
            QCOMPARE(script->shown().size(), 1);
            QVERIFY2(script->lastText().startsWith(QStringLiteral("Page takes a page number from "
                                                                  "1 to 3")),
                     qPrintable(script->lastText()));
            // The refused text stays in the box for the user to correct.
            QCOMPARE(c->txtPage()->text(), typed);
            QCOMPARE(visibleSheets(*c), (QList<bool>{false, false, true}));
            return;
        }
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(c->txtPage()->text(), QString::number(shown));
        QList<bool> expected{false, false, false};
        // Pages count from 1 and the list from 0.
        expected[shown - 1] = true;
        QCOMPARE(visibleSheets(*c), expected);
    }

    void toolbarSlides()
    {
        QCOMPARE(c->toolbarTop(), -435.0);
        // The slide is worked out apart from the widget and can be checked alone: from -435 it
        // goes to 15, and from 15 back to -435, a travel of 450 each way. The clicks below must
        // land on the same two places.
        QCOMPARE(ctlPageContainer::toolbarSlide(-435, 675), 15.0);
        QCOMPARE(ctlPageContainer::toolbarSlide(15, 675), -435.0);
        c->toolbarClicked();
        QCOMPARE(c->toolbarTop(), 15.0);
        QVERIFY(c->imgArrowUp()->isVisibleTo(c));
        QVERIFY(!c->imgArrowDown()->isVisibleTo(c));
        c->toolbarClicked();
        QCOMPARE(c->toolbarTop(), -435.0);
        QVERIFY(c->imgArrowDown()->isVisibleTo(c));
        // This click opens the toolbar once more, so the collapse that follows has something to
        // close.
        c->toolbarClicked();
        c->collapseToolbar();
        QCOMPARE(c->toolbarTop(), -435.0);
    }

    void loadFile()
    {
        // The spies connect by signature text, the way a host that knows the container just by
        // name would. A renamed signal or a changed argument type would make the checks on them
        // fail.
        QSignalSpy loaded(c, SIGNAL(LayoutFileLoaded(QString)));
        QSignalSpy visible(c, SIGNAL(MakeVisible()));
        ScopedMessageScript script;
        const QString missing = m_dir.filePath(QStringLiteral("missing.pgv"));
        CallByName(c, QStringLiteral("LoadFile"), CallType::Method, {missing});
        QCOMPARE(script->lastText(), QStringLiteral("Default Layout File Not Found\n\nContact "
                                                    "Vantrel Software For More Information"));
        QCOMPARE(script->shown().first().title, QStringLiteral("Cardola"));
        // A missing file leaves the layout file as it was.
        QCOMPARE(c->CurrentLayoutFile(), QString());
        // The file is reported as loaded and the container asks to be shown even though nothing
        // was found, so a listener can't take the signal as proof of success.
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().first().toString(), missing);
        QCOMPARE(visible.size(), 1);

        c->LoadFile(m_layoutFile);
        QCOMPARE(c->CurrentLayoutFile(), m_layoutFile);
        QVERIFY(c->Page(0)->DrawnOnce);
        QCOMPARE(c->Page(0)->pItemsHigh, 5);
        c->LoadFile(missing);
        QCOMPARE(c->CurrentLayoutFile(), m_layoutFile);

        // 90 bytes asking for 90,000 cards, and a file cut short: refused
        // with a message; the sheet and its file stay as they were.
        const QString hostile = m_dir.filePath(QStringLiteral("hostile.pgv"));
        // The first content asks for 300 x 300 = 90,000 cards. The second breaks off at a key
        // without a value, after lines that read well.
        for (const QByteArray &content :
             {QByteArray("ItemWidth=10\r\nItemHeight=10\r\nItemsWide=300\r\nItemsHigh=300"),
              QByteArray("PageWidth=2100\r\nItemsHigh=3\r\nPageHeight=")}) {
            test::writeBytes(hostile, content);
            // A new script for each content, so the message examined belongs to this refusal and
            // not to the one before.
            ScopedMessageScript refused;
            CallByName(c, QStringLiteral("LoadFile"), CallType::Method, {hostile});
            QVERIFY2(refused->lastText().startsWith(
                         QStringLiteral("The Page Layout %1 cannot be used.\n\n").arg(hostile)),
                     qPrintable(refused->lastText()));
            QCOMPARE(refused->shown().first().style, int(vbExclamation));
            QCOMPARE(c->CurrentLayoutFile(), m_layoutFile);
            // The cut file says ItemsHigh=3 before it breaks off. Still finding 5 shows that
            // values read before the failure don't reach the current layout.
            QCOMPARE(library().CurrentPageLayout()->PageProps()->ItemsHigh, 5);
            QCOMPARE(c->Page(0)->pItemsHigh, 5);
        }
        // With a layout the next resize shows the scroll bars.
        c->resize(901, 700);
        // The width went from 900 to 901 because Qt sends no resize event when the size stays the
        // same.
        QVERIFY(c->HScroll1()->isVisibleTo(c));
        QVERIFY(c->VScroll1()->isVisibleTo(c));
    }

    void loadLayoutFileFromTheDialog()
    {
        QSignalSpy loaded(c, SIGNAL(LayoutFileLoaded(QString)));
        // Drops the four characters of ".pgv".
        const QString typed = m_layoutFile.chopped(4);
        {
            ScopedMessageScript script({QStringLiteral("cancel")});
            c->LoadLayoutFile();
            QCOMPARE(loaded.last().first().toString(), QString());
            QCOMPARE(c->CurrentLayoutFile(), QString());
        }
        // A marker: the file holds 2, so finding 2 afterwards proves that it was read, and finding
        // 9 proves that it was not.
        library().CurrentPageLayout()->PageProps()->ItemsWide = 9;
        {
            // A name without its extension is loaded with ".pgv" and kept as typed.
            ScopedMessageScript script({typed});
            c->LoadLayoutFile(m_dir.path());
            QCOMPARE(script->shown().first().kind, QStringLiteral("OpenFile"));
            QCOMPARE(c->CurrentLayoutFile(), typed);
            QCOMPARE(library().CurrentPageLayout()->PageProps()->ItemsWide, 2);
        }
        library().CurrentPageLayout()->PageProps()->ItemsWide = 9;
        {
            // The same name again loads nothing and still reports it.
            ScopedMessageScript script({typed});
            // The name equals the layout file in use, so the marker must survive while the signal
            // is still sent.
            c->LoadLayoutFile();
            QCOMPARE(library().CurrentPageLayout()->PageProps()->ItemsWide, 9);
            QCOMPARE(loaded.last().first().toString(), typed);
        }
        // Takes the marker out again, because the current layout is shared with the tests that
        // follow.
        library().CurrentPageLayout()->PageProps()->ItemsWide = 2;
    }

    void saveAndGeometryCommands()
    {
        QSignalSpy visible(c, SIGNAL(MakeVisible()));
        QSignalSpy loaded(c, SIGNAL(LayoutFileLoaded(QString)));
        const QString saved = m_dir.filePath(QStringLiteral("saved"));
        {
            ScopedMessageScript script({saved});
            c->SaveLayoutFile();
        }
        // The layout saved is the layout file in use.
        const QString savedFile = saved + QStringLiteral(".pgv");
        QVERIFY(QFileInfo::exists(savedFile));
        QCOMPARE(c->CurrentLayoutFile(), savedFile);
        QCOMPARE(loaded.last().first().toString(), savedFile);

        // The geometry window closed without saving: nothing further.
        int shown = 0;
        // The handler leaves the window's Cancelled field alone, and that counts as closing
        // without saving.
        m_window = [&shown](QDialog &) { ++shown; };
        c->NewLayoutFile();
        c->ShowPageProperties();
        // One window for each of the two commands.
        QCOMPARE(shown, 2);
        QCOMPARE(visible.size(), 0);
        QVERIFY(!c->Page(0)->DrawnOnce);
        // Saved: the sheet is laid out and the application told.
        m_window = [](QDialog &window) {
            // The cast holds because the command run with this handler opens the geometry window
            // and no other.
            static_cast<frmSheetProperties &>(window).Cancelled = false;
        };
        c->NewLayoutFile();
        QCOMPARE(visible.size(), 1);
        QVERIFY(c->Page(0)->DrawnOnce);

        // A new layout not saved yet has no cards to design: the user is told
        // to save it, and once saved the designer opens.
        bool opened = false;
        m_design = [&opened](frmItemProperties &) { opened = true; };
        {
            ScopedMessageScript script;
            c->ShowItemProperties();
            // NewLayoutFile left the container without a file in use, although it had saved one
            // earlier in this test. That is why the designer is refused here.
            QCOMPARE(script->texts(),
                     QStringList{QStringLiteral("This new Page Layout has not been saved yet.\n\n"
                                                "Save it first (File, Save Layout), then design "
                                                "its cards.")});
        }
        QVERIFY(!opened);
        // This name already ends in .pgv and is kept exactly as given, with no second extension
        // added.
        const QString second = m_dir.filePath(QStringLiteral("second.pgv"));
        {
            ScopedMessageScript script({second});
            c->SaveLayoutFile();
        }
        QCOMPARE(c->CurrentLayoutFile(), second);
        c->ShowItemProperties();
        QVERIFY(opened);
    }

    // With neither a file loaded nor a layout created, the command must say so and stop before the
    // designer is made.
    void showItemPropertiesWithoutLayout()
    {
        ScopedMessageScript script;
        bool opened = false;
        m_design = [&opened](frmItemProperties &) { opened = true; };
        c->ShowItemProperties();
        QCOMPARE(script->texts(),
                 QStringList{QStringLiteral("You must first Create or Load a Page Layout")});
        // The title differs from the one on the missing file message, which is plain "Cardola".
        QCOMPARE(script->shown().first().title, QStringLiteral("Qelm_Cardola"));
        QVERIFY(!opened);
    }

    void showItemPropertiesEndsEarly()
    {
        c->LoadFile(m_layoutFile);
        clsData &data = *library().DataContext();
        int choosers = 0;
        // In this test the sole window expected besides the designer is the position chooser, so
        // the count tells whether the command got that far.
        m_window = [&choosers](QDialog &) { ++choosers; };
        QSize card;

        // Left without Apply: the staff chosen are dropped.
        data.setColCurUsers({QStringLiteral("{A}")});
        m_design = [&card](frmItemProperties &designer) {
            // The size is copied out here because the designer belongs to the command and can't be
            // counted on after it returns.
            card = QSize(designer.CardWidth, designer.CardHeight);
            designer.Applied = false;
        };
        c->ShowItemProperties();
        QCOMPARE(choosers, 0);
        QVERIFY(data.ColCurUsers().isEmpty());
        QCOMPARE(card, QSize(3600, 2160)); // the label at its real size
        // The layout's 2 x 5 labels.
        QCOMPARE(c->LabelCount(), qint16(10));

        // Staff-data items and nobody chosen: the command ends after the designer.
        m_design = [](frmItemProperties &designer) {
            // The staff list was emptied by the step before, so there is nobody to fill the staff
            // data fields with and the chooser must not open.
            designer.Applied = true;
            designer.HasDataFields = true;
        };
        c->ShowItemProperties();
        QCOMPARE(choosers, 0);

        // A failure in the designer is reported with the command's name.
        m_design = [](frmItemProperties &) {
            // The error leaves the handler, passes through the runner and reaches the command,
            // which must catch it and turn it into a message made of number, text and command
            // name.
            throw VbError(5, QStringLiteral("test"), QStringLiteral("Invalid procedure call"));
        };
        ScopedMessageScript script;
        c->ShowItemProperties();
        QVERIFY(script->lastText().startsWith(QStringLiteral("5 - Invalid procedure call")));
        QVERIFY(script->lastText().endsWith(QStringLiteral(" in ShowItemProperties")));
    }

    void positionsAreHandedOnAcrossSheets()
    {
        c->LoadFile(m_layoutFile);
        emit c->Page(0)->AddNewPage();
        // A start value that the chooser can't give, so the 0 checked later proves that its window
        // was opened and read.
        qint16 dataCount = -1;
        m_design = [](frmItemProperties &designer) { designer.Applied = true; };
        m_window = [&dataCount](QDialog &window) {
            auto &chooser = static_cast<frmSheetPrintProperties &>(window);
            dataCount = chooser.DataRecordCount;
            // Positions run on across sheets of 10: 3 is on sheet one, 12 and 20 are places 2 and
            // 10 of sheet two, and 21 is past the 20 places of both. It stays in the list of
            // chosen positions but reaches no sheet.
            chooser.SelectionCollection = {3, 12, 20, 21};
            chooser.PrintLabels = true;
        };
        // An older choice, which the new one must replace and not add to.
        c->Page(0)->colSelected = {7};
        ScopedMessageScript script;
        c->ShowItemProperties();
        QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
        QCOMPARE(dataCount, qint16(0));
        QCOMPARE(c->ChosenPositions(), (QList<qint32>{3, 12, 20, 21}));
        QCOMPARE(c->Page(0)->colSelected, QList<qint32>{3});
        QCOMPARE(c->Page(1)->colSelected, (QList<qint32>{2, 10}));
        // Both sheets were filled.
        QVERIFY(c->Page(0)->label(3)->TextObject().exists(1));
        QVERIFY(c->Page(1)->label(10)->TextObject().exists(1));
        // Place 1 of the second sheet was not chosen, so its label must stay without text.
        QVERIFY(!c->Page(1)->label(1)->TextObject().exists(1));

        // Cancelling the chooser keeps the sheets as they are.
        m_window = [](QDialog &) {};
        c->ShowItemProperties();
        // PrintLabels was left alone by the handler. The second sheet had 2 and 10 selected after
        // the first run, and its selection is now empty.
        QCOMPARE(c->Page(1)->colSelected, QList<qint32>{});
    }

    // The host's agent control, handed in by property, brings the character:
    // loaded the first time, shown again the second; the designer speaks.
    void agentControlBringsTheCharacter()
    {
        // The character belongs to the whole program and not to one container, so it is unloaded
        // first to make the next setting a first load.
        KdlAgent::Unload();
        const QString file = joinPath(appFolder(), QStringLiteral("Cardola.acs"));
        QImage face(40, 50, QImage::Format_ARGB32);
        face.fill(Qt::darkCyan);
        // The format is named because Qt can't derive one from the .acs ending.
        QVERIFY(face.save(file, "PNG"));
        // Runs even when a check fails and the test returns early. Without it the file, the
        // character and the library's pointer to the local host widget would be left for later
        // tests.
        const auto removeFile = qScopeGuard([&file] {
            QFile::remove(file);
            KdlAgent::Unload();
            library().AgentControl = nullptr;
        });

        QWidget host;
        // The value is wrapped as a plain QObject pointer, and setProperty answers true just when
        // such a declared property took it.
        QVERIFY(c->setProperty("AgentControl", QVariant::fromValue<QObject *>(&host)));
        QVERIFY(KdlAgent::CharacterLoaded());
        QWidget *character = KdlAgent::character();
        QVERIFY(character);
        QVERIFY(character->isVisible());
        // The character's window takes the size of the picture, 40 x 50.
        QCOMPARE(character->window()->size(), QSize(40, 50));
        KdlAgent::HideCharacter();
        c->setProperty("AgentControl", QVariant::fromValue<QObject *>(&host));
        // The same pointer as before shows that the second setting brought the existing character
        // back and did not load another.
        QCOMPARE(KdlAgent::character(), character);
        QVERIFY(character->isVisible());
        {
            // Making the designer is enough to have it speak. The balloon is read while the
            // designer still exists.
            frmItemProperties designer;
            QCOMPARE(KdlAgent::balloonText(),
                     QStringLiteral("This is where you edit your label or card layouts"));
        }

        // Without the file the character stays absent; the host's next
        // setting hears of it.
        KdlAgent::Unload();
        QFile::remove(file);
        c->setAgentControl(&host);
        // Loaded means here that a load was tried, not that it worked, so code that needs the
        // character must test the pointer.
        QVERIFY(KdlAgent::CharacterLoaded());
        QVERIFY(!KdlAgent::character());
        // The flag is set, so this setting takes the road that shows the character again, and with
        // none there it raises 91, Visual Basic's error for an object variable that is not set.
        QCOMPARE(test::errorNumber([&] { c->setAgentControl(&host); }), 91);
    }

    void printPreviewAnswersAnUnattendedRun()
    {
        // The container by ProgID with nobody to answer: the preview is
        // cancelled at once, as its default button says, and nothing prints.
        QTemporaryDir pdf;
        // Sends any print to an empty folder, so that an unwanted one would show up as a file.
        qputenv("QELM_PRINT_PDF", pdf.path().toLocal8Bit());
        c->LoadFile(m_layoutFile);
        // Takes away the runner from init. Otherwise it would swallow the preview, and the
        // unattended service would never be asked.
        ModalRunner::install({});
        // Answers left in the environment could stand in for the default button that this test
        // relies on.
        qunsetenv("QELM_ANSWERS");
        // The log may hold entries of earlier runs. Starting without it ties the line looked for
        // below to this preview.
        QFile::remove(programLogPath());
        auto previous = setMessageService(std::make_unique<UnattendedMessageService>());
        QElapsedTimer clock;
        clock.start();
        CallByName(c, QStringLiteral("PrintPreview"), CallType::Method);
        // A preview that waited for somebody would hold up the run, so the command has five
        // seconds to come back.
        QVERIFY(clock.elapsed() < 5000);
        // setMessageService gave back the service it replaced, and ownership now returns the same
        // way for the tests that follow.
        setMessageService(std::move(previous));
        QVERIFY(QString::fromUtf8(test::fileBytes(programLogPath()))
                    .contains(QStringLiteral("|qelm::cardola::frmPrintPreview: Cancel")));
        QCOMPARE(QDir(pdf.path()).entryList({QStringLiteral("*.pdf")}), QStringList());
        qunsetenv("QELM_PRINT_PDF");
    }

    void printingToThePdfFolderAsksNothing()
    {
        QTemporaryDir pdf;
        qputenv("QELM_PRINT_PDF", pdf.path().toLocal8Bit());
        c->LoadFile(m_layoutFile);
        c->Page(0)->colSelected = {};
        // A second sheet, so that one file at the end can be told from one file per sheet.
        emit c->Page(0)->AddNewPage();
        {
            // No printer dialog: Select Printer says where prints go, and both
            // sheets go to the folder as one job.
            ScopedMessageScript script;
            c->cmdPrinterSelect()->click();
            QCOMPARE(script->texts(),
                     QStringList{QStringLiteral("Every print of this run goes to the folder %1 as "
                                                "a PDF file.")
                                     .arg(pdf.path())});
            c->PrintLabels();
            // Still just the message from Select Printer: printing itself asked and said nothing.
            QCOMPARE(script->shown().size(), 1);
        }
        const QStringList files = QDir(pdf.path()).entryList({QStringLiteral("*.pdf")});
        // A failed check ends the test at once, so the variable is cleared before the last
        // comparison.
        qunsetenv("QELM_PRINT_PDF");
        // The whole list is compared, so a second PDF would fail the test as surely as a missing
        // one.
        QCOMPARE(files, QStringList{QStringLiteral("Cardola-1.pdf")});
    }
};

QELM_TEST_MAIN(ContainerTest)
#include "tst_container.moc"
