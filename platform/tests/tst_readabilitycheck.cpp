// The readability check itself, on small windows made to fail one way each,
// and on the designs it lets be: a caption over a picture, a panel stacked
// wholly under another, a window the user can widen, a frameless window.

#include "readability.h"

#include "messageboxcheck.h"

#include "platform/logview.h"
#include "platform/qtmessageservice.h"
#include "platform/recordingsurface.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include "testmain.h"

#include <memory>

namespace {

// Shows the window and waits until it is exposed before checking it, because layout and fonts
// settle when a window is shown. A window that doesn't appear gives one entry of its own, so a
// test that expects no faults fails instead of passing unseen.
QStringList faultsOf(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {QStringLiteral("not shown")};
    return qelm::test::readabilityFaults(&window);
}

} // namespace

// Each test builds a small window or page with known faults and compares the messages. Most also
// count them, so that a false alarm on the sound parts fails too.
class TstReadabilityCheck : public QObject
{
    Q_OBJECT
private slots:
    void namesWhatDoesNotFit();
    void overlapsInStackingOrder();
    void windowLargerThanTheScreen();
    void windowPlacedPastTheScreensEdge();
    void titleCutByItsTitleBar();
    void columnsOfAFixedWindowShowWhole();
    void logShowsItsNewestLine();
    void allowanceNamesItsUnit_data();
    void allowanceNamesItsUnit();
    void answersGivenOnlyBehindAModalWindow();
    void everyTabPageIsSeen();
    void pages();
};

// Puts four widgets that are too small and one that fits into a single window. The faults are
// joined into one text, because neither their order nor their number matters here.
void TstReadabilityCheck::namesWhatDoesNotFit()
{
    QWidget window;
    window.resize(400, 200);
    auto *label = new QLabel(QStringLiteral("Personal Mobile"), &window);
    label->setObjectName(QStringLiteral("lblMobile"));
    // 30 px is far too narrow for the two words, while 20 px of height is meant to be enough, so
    // the width is what is lacking.
    label->setGeometry(0, 0, 30, 20);
    auto *box = new QLineEdit(QStringLiteral("15/12/2026"), &window);
    box->setObjectName(QStringLiteral("txtDate"));
    // The reverse case: 300 px is ample for a date, but 5 px is lower than a line of text. A line
    // edit has no caption, hence the empty quotes in the message expected below.
    box->setGeometry(0, 40, 300, 5);
    auto *check = new QCheckBox(QStringLiteral("Show Preview Window"), &window);
    // Neither this box nor the group below has an object name, so their messages are looked for by
    // caption alone.
    check->setGeometry(0, 80, 40, 20);
    auto *group = new QGroupBox(QStringLiteral("Item Properties"), &window);
    group->setGeometry(0, 110, 30, 40);
    auto *fits = new QPushButton(QStringLiteral("OK"), &window);
    fits->setGeometry(200, 0, 80, 25);

    const QStringList faults = faultsOf(window);
    const QString all = faults.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("lblMobile \"Personal Mobile\": lacks")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("px of width")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("txtDate \"\": is 5 px high, lower than its font's line")),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("\"Show Preview Window\": lacks")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("\"Item Properties\": lacks")), qPrintable(all));
    // The button is wide enough for its text, so its caption may not turn up in any message.
    QVERIFY2(!all.contains(QStringLiteral("\"OK\"")), qPrintable(all));
    // The picture is saved where the check was told.
    const QString picture = qelm::test::saveWindowPicture(&window, QStringLiteral("check-sample"));
    QVERIFY(QFile::exists(picture));
}

void TstReadabilityCheck::overlapsInStackingOrder()
{
    QWidget window;
    window.resize(400, 200);
    // Two words of a heading drawn over each other.
    auto *first = new QLabel(QStringLiteral("Rotavo"), &window);
    // This label spans x 10 to 90 and the next one 50 to 130, so they share 40 px on the same
    // line.
    first->setGeometry(10, 10, 80, 20);
    auto *second = new QLabel(QStringLiteral("Glimmet"), &window);
    second->setObjectName(QStringLiteral("second"));
    second->setGeometry(50, 10, 80, 20);
    // A caption over a picture, and a panel wholly under another: the design.
    auto *picture = new QLabel(&window);
    picture->setGeometry(200, 0, 200, 100);
    auto *caption = new QLabel(QStringLiteral("Card"), &window);
    caption->setGeometry(210, 10, 60, 20);
    auto *under = new QWidget(&window);
    new QLabel(QStringLiteral("Click on a user"), under);
    // This panel covers 200 to 300 by 120 to 170, and the one over it 190 to 390 by 110 to 190, so
    // it is hidden completely. It counts as a page stacked under another and not as text that is
    // half covered.
    under->setGeometry(200, 120, 100, 50);
    auto *over = new QWidget(&window);
    new QLineEdit(over);
    over->setGeometry(190, 110, 200, 80);

    const QStringList faults = faultsOf(window);
    // One fault for the whole window means that the two labels were reported once as a pair, and
    // that the caption and the stacked panels were let be.
    QCOMPARE(faults.size(), 1);
    QVERIFY2(
        faults.first().startsWith(QStringLiteral("QLabel \"Rotavo\": is overlapped by second")),
        qPrintable(faults.first()));
}

void TstReadabilityCheck::windowLargerThanTheScreen()
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmHuge"));
    // Just the width is over the limit, 1400 against 1366; the height of 500 fits into 768.
    window.resize(1400, 500);
    const QStringList faults = faultsOf(window);
    QVERIFY(!faults.isEmpty());
    // The size is expected as the first message, and others may follow it, so the number of faults
    // is left open.
    QCOMPARE(faults.first(),
             QStringLiteral("frmHuge: 1400 x 500 px, larger than a 1366 x 768 screen"));
}

void TstReadabilityCheck::windowPlacedPastTheScreensEdge()
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmDebug"));
    // The window begins on the screen and ends at 1200 + 300 = 1500, past the 1366 px of its
    // width.
    window.setGeometry(1200, 100, 300, 200);
    QStringList faults = faultsOf(window);
    QCOMPARE(faults.size(), 1);
    // 134 px and whatever frame the platform gives it.
    QVERIFY2(QRegularExpression(QStringLiteral("^frmDebug: placed \\d+ px past the right edge of"))
                 .match(faults.first())
                 .hasMatch(),
             qPrintable(faults.first()));
    // At x 1500 even the left edge lies beyond 1366, which has a message of its own. The window is
    // already shown, so the check is called directly from here on.
    window.move(1500, 100);
    faults = qelm::test::readabilityFaults(&window);
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults.first().startsWith(QStringLiteral("frmDebug: placed wholly off")),
             qPrintable(faults.first()));
    // Back at x 1000 the right edge is at 1300, which leaves 66 px for a frame, and the fault must
    // be gone.
    window.move(1000, 100);
    QCOMPARE(qelm::test::readabilityFaults(&window), QStringList());
}

void TstReadabilityCheck::titleCutByItsTitleBar()
{
    QDialog narrow;
    narrow.setObjectName(QStringLiteral("frmNarrow"));
    narrow.setWindowTitle(QStringLiteral("Qelm_Cardola"));
    // The title is what needs the width: the dialog has no content that could be cut, so the
    // single fault can come from the title bar alone.
    narrow.setFixedSize(120, 80);
    const QStringList faults = faultsOf(narrow);
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults.first().startsWith(QStringLiteral("frmNarrow: title \"Qelm_Cardola\" lacks")),
             qPrintable(faults.first()));
    // A frameless window has no title bar to cut it.
    QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash.setWindowTitle(QStringLiteral("Qelm_Cardola"));
    splash.resize(120, 80);
    QCOMPARE(faultsOf(splash), QStringList());
    // The platform's message box is as wide as its title needs, however short its text.
    QMessageBox box;
    qelm::QtMessageService::fillMessageBox(box, QStringLiteral("Successfully Created\n\nA.pgv"),
                                           qelm::vbOKOnly, QStringLiteral("Qelm_Cardola"));
    QCOMPARE(faultsOf(box), QStringList());
}

void TstReadabilityCheck::columnsOfAFixedWindowShowWhole()
{
    // The same table is checked in a window of fixed size and in one that can be resized; only the
    // first is at fault.
    for (const bool fixed : {true, false}) {
        QWidget window;
        auto *table = new QTableWidget(2, 4, &window);
        table->setObjectName(QStringLiteral("grdPayroll"));
        table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Basic"),
                                          QStringLiteral("Bonus"), QStringLiteral("Total Gross")});
        table->setGeometry(0, 0, 400, 150);
        // Four columns of 110 px need 440 px, more than the 400 px of the table. The last one,
        // column 3 counted from 0, starts at 330 and is cut.
        for (int c = 0; c < 4; ++c)
            table->setColumnWidth(c, 110);
        if (fixed)
            window.setFixedSize(400, 150);
        else
            window.resize(400, 150);
        const QStringList faults = faultsOf(window);
        if (!fixed) {
            // A window the user can widen brings the column into sight.
            QCOMPARE(faults, QStringList());
            continue;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(
                     QStringLiteral("grdPayroll \"Total Gross\": column 3 is cut by")),
                 qPrintable(faults.first()));
    }
}

void TstReadabilityCheck::logShowsItsNewestLine()
{
    // Runs once with a plain list and once with followNewestLine, so that the fault is shown to
    // depend on that call.
    for (const bool follows : {false, true}) {
        QWidget window;
        window.resize(300, 200);
        auto *log = new QListWidget(&window);
        log->setObjectName(QStringLiteral("lstLogin"));
        log->setGeometry(0, 0, 300, 200);
        if (follows)
            qelm::followNewestLine(log);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The lines come after the window is shown, as they would in use. Sixty of them are far
        // more than 200 px can hold, so the newest is out of sight unless the list scrolls.
        for (int n = 1; n <= 60; ++n)
            log->addItem(QStringLiteral("Swipe %1 stored").arg(n));
        const QStringList faults = qelm::test::readabilityFaults(&window);
        if (follows) {
            QCOMPARE(faults, QStringList());
            // Scrolled back by the user, it stays where they read.
            log->verticalScrollBar()->setValue(3);
            // Following must pause once the user has scrolled away from the end, so one more line
            // may not move the bar from 3.
            log->addItem(QStringLiteral("Swipe 61 stored"));
            QCOMPARE(log->verticalScrollBar()->value(), 3);
            continue;
        }
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(
                     QStringLiteral("lstLogin \"\": keeps a log but does not show its newest")),
                 qPrintable(faults.first()));
    }
}

void TstReadabilityCheck::allowanceNamesItsUnit_data()
{
    // caption is the label before the box, after a label behind it, and suffix the text inside a
    // spin box. An empty text leaves that part out, and fault says whether a missing unit is
    // expected.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("fault");
    QTest::newRow("no unit") << "Holiday Allowance"
                             << ""
                             << "" << true;
    QTest::newRow("a word after it") << "Holiday Allowance"
                                     << "hours a year"
                                     << "" << false;
    // The caption says Entitlement here, and its unit in brackets is enough without a word after
    // the box.
    QTest::newRow("in its caption") << "Holiday Entitlement (days)"
                                    << ""
                                    << "" << false;
    QTest::newRow("a suffix") << "Overtime Allowance"
                              << ""
                              << " minutes" << false;
    // A caption that speaks of no allowance needs no unit, though its box holds the same bare 25.
    QTest::newRow("no allowance") << "Bank Name"
                                  << ""
                                  << "" << false;
}

void TstReadabilityCheck::allowanceNamesItsUnit()
{
    QFETCH(QString, caption);
    QFETCH(QString, after);
    QFETCH(QString, suffix);
    QFETCH(bool, fault);
    QWidget window;
    window.resize(400, 60);
    auto *label = new QLabel(caption, &window);
    label->setGeometry(0, 10, 160, 22);
    QWidget *box = nullptr;
    // A line edit has no suffix, so a row with one gets a spin box instead; both go by the same
    // object name in the message.
    if (suffix.isEmpty()) {
        box = new QLineEdit(QStringLiteral("25"), &window);
    } else {
        auto *spin = new QSpinBox(&window);
        spin->setSuffix(suffix);
        box = spin;
    }
    box->setObjectName(QStringLiteral("txtAllowance"));
    // The box runs from 165 to 255, with 5 px between it and the label on either side and all
    // three on one line, so that the texts can be taken as belonging to it.
    box->setGeometry(165, 10, 90, 22);
    if (!after.isEmpty())
        (new QLabel(after, &window))->setGeometry(260, 10, 120, 22);
    const QStringList faults = faultsOf(window);
    QCOMPARE(faults.size(), fault ? 1 : 0);
    if (fault)
        QVERIFY2(faults.first().startsWith(QStringLiteral("txtAllowance \"Holiday Allowance\": "
                                                          "names no unit")),
                 qPrintable(faults.first()));
}

void TstReadabilityCheck::answersGivenOnlyBehindAModalWindow()
{
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    auto *log = new QListWidget(&main);
    log->setObjectName(QStringLiteral("lstLogin"));
    main.resize(300, 200);
    // The main window is shown before the dialog, so that the log is really on screen and merely
    // out of reach behind it.
    main.show();
    QDialog modal(&main);
    modal.setWindowTitle(QStringLiteral("Connection Properties"));
    modal.setWindowModality(Qt::ApplicationModal);
    auto *behind = new QPushButton(QStringLiteral("Test Connection"), &modal);
    // This button reports to the log of the blocked window alone, which is the fault to be found.
    QObject::connect(behind, &QPushButton::clicked, log,
                     [log] { log->addItem(QStringLiteral("Test connection succeeded.")); });
    auto *inABox = new QPushButton(QStringLiteral("Test"), &modal);
    inABox->move(0, 40);
    // This one writes to the log as well but also answers in a message box, so the user sees the
    // result and it must pass.
    QObject::connect(inABox, &QPushButton::clicked, log, [log] {
        log->addItem(QStringLiteral("tested"));
        qelm::MsgBox(QStringLiteral("Test connection succeeded."));
    });
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));

    // The service is handed over to setMessageService, which returns the one it replaces. The
    // plain pointer is kept to drive the check while the service is installed.
    auto owned = std::make_unique<qelm::test::MessageBoxCheck>();
    qelm::test::MessageBoxCheck *check = owned.get();
    std::unique_ptr<qelm::MessageService> previous = qelm::setMessageService(std::move(owned));
    check->press(behind);
    check->press(inABox);
    // Both results are copied out before the old service is put back, because the check is
    // destroyed when the pointer returned there is dropped.
    const QStringList faults = check->faults();
    const int boxes = check->boxesChecked();
    qelm::setMessageService(std::move(previous));
    // One box, from the second button, proves that it was really pressed and its message was seen;
    // the first button opens none.
    QCOMPARE(boxes, 1);
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults.first().startsWith(
                 QStringLiteral("\"Test Connection\" of Connection Properties answers only "
                                "behind its modal window, in frmMain/lstLogin: \"Test connection "
                                "succeeded.\"")),
             qPrintable(faults.first()));
}

void TstReadabilityCheck::everyTabPageIsSeen()
{
    QWidget window;
    window.resize(300, 200);
    auto *tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 300, 200);
    // The sound page is added first and is therefore the current one, which leaves the page with
    // the fault hidden when the window is shown.
    tabs->addTab(new QWidget, QStringLiteral("Personal"));
    auto *finance = new QWidget;
    auto *cut = new QLabel(QStringLiteral("Annual Salary"), finance);
    cut->setObjectName(QStringLiteral("lblSalary"));
    // 20 px cannot hold the two words, so the fault is found only if the check looks at the
    // Finance page too.
    cut->setGeometry(0, 0, 20, 20);
    tabs->addTab(finance, QStringLiteral("Finance"));
    const QStringList faults = faultsOf(window);
    QCOMPARE(faults.size(), 1);
    QVERIFY(faults.first().startsWith(QStringLiteral("lblSalary \"Annual Salary\": lacks")));
    // The check has to bring back the page it found, so that looking at the others leaves the
    // window as it was.
    QCOMPARE(tabs->currentIndex(), 0);
}

void TstReadabilityCheck::pages()
{
    // Draws four cases on one page, three at fault and one sound. The position is set before each
    // text, so none depends on where the one before it ended.
    qelm::RecordingSurface page(11906, 16838, true);
    page.currentX = 1000;
    page.currentY = 1000;
    page.printText(QStringLiteral("Absent"));
    page.currentX = 1000;
    // The second line starts just 50 units below the first, less than the height of the text, so
    // the two run into each other.
    page.currentY = 1050;
    page.printText(QStringLiteral("Overtime")); // over the line above
    // The block spans x 1200 to 1400, while the text starts at 1000 and runs on past it, so the
    // block covers a part of the word.
    page.filledBox(1200, 3000, 1400, 3200, 0x00FF00);
    page.currentX = 1000;
    page.currentY = 3050;
    page.printText(QStringLiteral("Statistics")); // a block across it
    // The page is 11906 units wide, which leaves 906 for a text that needs more.
    page.currentX = 11000;
    page.currentY = 5000;
    page.printText(QStringLiteral("Total Hours")); // past the right edge
    // This block reaches from 500 to 5000 and from 6000 to 7000, so the text at 1000, 6200 lies
    // wholly inside it. That makes it a background, where the block before cut its text.
    page.filledBox(500, 6000, 5000, 7000, 0xFFFFFF);
    page.currentX = 1000;
    page.currentY = 6200;
    page.printText(QStringLiteral("On its ground")); // a block behind a whole text
    const QStringList faults = qelm::test::pageFaults(page);
    const QString all = faults.join(QLatin1Char('\n'));
    // Three faults for four cases: the text on its background adds none.
    QCOMPARE(faults.size(), 3);
    QVERIFY2(all.contains(QStringLiteral("page 1: \"Absent\" overlaps \"Overtime\"")),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("\"Statistics\" is cut by a filled block")),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("\"Total Hours\" runs off the page")), qPrintable(all));
}

QELM_TEST_MAIN(TstReadabilityCheck)
#include "tst_readabilitycheck.moc"
