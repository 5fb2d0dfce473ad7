// What a developer reaches by the synchroniser's switches: the test window,
// whose client sends one named file to its own server on a test database;
// the window kept on top in place; and the client's developer button that
// writes the test database's swipes into Tester.sync.

#include "fennixfixture.h"

#include "clsontop.h"
#include "fennixmain.h"
#include "frmclient.h"
#include "frmtest.h"
#include "fxqserver.h"
#include "testerfile.h"

#include "rosterwriter.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/qtmessageservice.h"
#include "platform/core/vberror.h"
#include "platform/trayicon.h"

#include <QApplication>
#include <QCheckBox>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::fennix;

class TestDeveloper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeTrayIcon::install(); }
    void switches_data();
    void switches();
    void testWindowSendsAFileToItsServer();
    void testWindowMakesItsTestDatabaseAndListensOnLoopback();
    void onTopKeepsPlaceAndSize();
    void boxBelongsToTheWindowOnTop();
    void testerFileHoldsTheTestDatabasesSwipes();
    void testerFileWithoutTheTestDatabase();

private:
    QTemporaryDir m_work;
};

void TestDeveloper::switches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("testWindow");
    QTest::addColumn<bool>("developer");
    QTest::newRow("none") << QStringList{"FennixClient"} << false << false;
    QTest::newRow("test window") << QStringList{"FennixServer", "--test-window"} << true << false;
    QTest::newRow("developer") << QStringList{"FennixClient", "diagnostic", "--developer"} << false
                               << true;
    // The program's own path is not a switch.
    QTest::newRow("program named so") << QStringList{"--test-window"} << false << false;
}

void TestDeveloper::switches()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, testWindow);
    QFETCH(bool, developer);
    QCOMPARE(FennixMain::wantsTestWindow(arguments), testWindow);
    QCOMPARE(FennixMain::isDeveloper(arguments), developer);
}

void TestDeveloper::testWindowSendsAFileToItsServer()
{
    ScopedMessageScript script;
    const QString dbPath = m_work.filePath(QStringLiteral("test.mdb"));
    auto db = fixture::makeDatabase(dbPath);
    const QString file = m_work.filePath(QStringLiteral("20240105-1.sync"));
    test::writeBytes(file, fixture::syncFile({fixture::swipeLine(QStringLiteral("08:59:00"), 1)}));

    FrmTest window;
    window.txtSecret()->setText(QStringLiteral("a secret of the test window"));
    window.txtDB()->setText(dbPath);
    window.txtPort()->setText(QStringLiteral("0"));
    window.cmdListen()->click();
    QVERIFY(window.fxqServer()->isListening());
    QCOMPARE(window.cmdListen()->text(), QStringLiteral("Stop Server"));
    window.txtRemotePort()->setText(QString::number(window.fxqServer()->listeningPort()));
    window.txtFile()->setText(file);
    window.cmdSend_Click();
    QCOMPARE(fixture::annSwipes(*db), QStringList{"16075|08:59:00|1"});
    const QString status = window.statusText();
    QVERIFY2(status.contains(QStringLiteral("Saved swipe data from "))
                 && status.contains(QStringLiteral("Sent 20240105-1.sync")),
             qPrintable(status));

    // Stopped, the server takes nothing: the send fails and says why.
    window.cmdListen()->click();
    QVERIFY(!window.fxqServer()->isListening());
    QCOMPARE(window.cmdListen()->text(), QStringLiteral("Start Server"));
    QVERIFY_THROWS_EXCEPTION(VbError, window.cmdSend_Click());
    QVERIFY(window.statusText().contains(QStringLiteral("Not sent: The connection to")));
    QVERIFY(script->shown().isEmpty());
}

void TestDeveloper::testWindowMakesItsTestDatabaseAndListensOnLoopback()
{
    // A fresh machine: no FennixTest.mdb. Start Server makes it by the
    // suite's own maker, once, and listens on loopback only.
    ScopedMessageScript script;
    const QString dbPath = TesterFile::testDatabasePath();
    QFile::remove(dbPath);
    const auto removeDb = qScopeGuard([&] { QFile::remove(dbPath); });
    FrmTest window;
    QCOMPARE(window.txtDB()->text(), dbPath);
    window.txtSecret()->setText(QStringLiteral("a secret of the test window"));
    window.txtPort()->setText(QStringLiteral("0"));
    window.cmdListen()->click();
    QVERIFY2(window.fxqServer()->isListening(), qPrintable(window.statusText()));
    QVERIFY(script->shown().isEmpty());
    QVERIFY2(window.statusText().contains(QStringLiteral("Made the test database ") + dbPath),
             qPrintable(window.statusText()));
    {
        const std::unique_ptr<db::Connection> made(
            db::Connection::open(db::ConnectionString::forFile(dbPath)));
        QVERIFY(made->columns(QStringLiteral("tblRoster")).contains(QStringLiteral("SwipeDate1")));
        QVERIFY(!made->columns(QStringLiteral("tblUsers")).isEmpty());
    }
    const quint16 port = window.fxqServer()->listeningPort();
    // Not reached by another address of this machine, where there is one.
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket outside;
        outside.connectToHost(address, port);
        QVERIFY2(!outside.waitForConnected(3000), qPrintable(address.toString()));
    }
    QCOMPARE(window.fxqServer()->listenAddress(), QHostAddress(QHostAddress::LocalHost));
    // Made once: a second start keeps it and says nothing of making it.
    window.cmdListen()->click();
    window.cmdListen()->click();
    QVERIFY(window.fxqServer()->isListening());
    QCOMPARE(window.statusText().count(QStringLiteral("Made the test database")), 1);
}

void TestDeveloper::onTopKeepsPlaceAndSize()
{
    FrmTest window;
    window.setGeometry(130, 90, 520, 610);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect before = window.geometry();
    window.chkOnTop()->setChecked(true);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), before);
    clsOnTop::MakeNormal(&window);
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), before);
    // A hidden window stays hidden.
    window.hide();
    clsOnTop::MakeTopMost(&window);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window.isVisible());
}

void TestDeveloper::boxBelongsToTheWindowOnTop()
{
    // The window put on top, then a click that fails: the box is the
    // window's own (a window manager keeps it above its window), not a
    // window of its own that may open behind the one it blocks.
    auto previous = setMessageService(std::make_unique<QtMessageService>());
    const auto restore = qScopeGuard([&previous] { setMessageService(std::move(previous)); });
    FrmTest window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.chkOnTop()->setChecked(true);
    window.txtSecret()->setText(QStringLiteral("a secret of the test window"));
    window.txtDB()->setText(m_work.filePath(QStringLiteral("missing.mdb")));
    QWidget *owner = nullptr;
    QString text;
    QTimer::singleShot(0, &window, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            owner = box->parentWidget();
            text = box->text();
            box->accept();
        }
    });
    window.cmdListen()->click();
    QVERIFY2(text.contains(QStringLiteral("missing.mdb")), qPrintable(text));
    QCOMPARE(owner, &window);
}

void TestDeveloper::testerFileHoldsTheTestDatabasesSwipes()
{
    const QString dbPath = TesterFile::testDatabasePath();
    QFile::remove(dbPath);
    {
        auto db = fixture::makeDatabase(dbPath);
        test::addStaffMember(*db, test::guidFor(2), QStringLiteral("Bo Brand"),
                             QStringLiteral("CARD-BO"));
        RosterWriter writer(*db);
        // Stored out of order; two of Ann's swipes in one second.
        writer.store(test::guidFor(2), 16075, QStringLiteral("07:30:00"), 1);
        writer.store(fixture::ann(), 16075, QStringLiteral("17:01:00"), 2);
        writer.store(fixture::ann(), 16076, QStringLiteral("08:00:00"), 1);
        writer.store(fixture::ann(), 16075, QStringLiteral("12:00:00"), 1);
        writer.store(fixture::ann(), 16075, QStringLiteral("12:00:00"), 1, {}, 2);
    }
    const auto removeDb = qScopeGuard([&] { QFile::remove(dbPath); });
    QTemporaryDir folder;
    ScopedMessageScript script;
    FrmClient client(false, folder.path());
    QVERIFY(client.cmdTester()->isHidden());
    client.setDeveloperMode(true);
    QVERIFY(!client.cmdTester()->isHidden());
    client.cmdTester()->click();

    const QByteArray ann = fixture::ann().toLatin1();
    const QByteArray bo = test::guidFor(2).toLatin1();
    const QByteArray expected = "QELM_SYNC_FILE\r\n###########\r\n" + ann + ",16075,12:00:00,1\r\n"
                                + ann + ",16075,12:00:00,2,1\r\n" + ann + ",16075,17:01:00,2\r\n"
                                + ann + ",16076,08:00:00,1\r\n" + bo + ",16075,07:30:00,1\r\n";
    QCOMPARE(test::fileBytes(folder.filePath(QStringLiteral("Tester.sync"))), expected);
    QCOMPARE(script->shown().size(), 1);
    QVERIFY2(script->shown().first().text.startsWith(QStringLiteral("5 swipes of ")),
             qPrintable(script->shown().first().text));
}

void TestDeveloper::testerFileWithoutTheTestDatabase()
{
    QFile::remove(TesterFile::testDatabasePath());
    QTemporaryDir folder;
    ScopedMessageScript script;
    FrmClient client(false, folder.path());
    client.setDeveloperMode(true);
    client.cmdTester()->click();
    QCOMPARE(script->shown().size(), 1);
    QVERIFY2(script->shown().first().text.contains(QStringLiteral("FennixTest.mdb")),
             qPrintable(script->shown().first().text));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Tester.sync"))));
}

QELM_TEST_MAIN(TestDeveloper)
#include "tst_developer.moc"
