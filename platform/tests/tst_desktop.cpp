/*
 * Checks three pieces of desktop integration: how a program and its arguments are quoted into an
 * Exec value, how an autostart entry is written and removed, and how a tray icon reports to its
 * user. The quoting test runs once per row of its data function. The other two change process-wide
 * state first, the config directory variable and the tray factory, so the objects under test must
 * be created after that.
 */
#include "platform/core/desktopentry.h"
#include "trayicon.h"
#include "platform/core/vberror.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstDesktop : public QObject
{
    Q_OBJECT
private slots:
    void execQuoting_data();
    void execQuoting();
    void autostartWriteAndRemove();
    void fakeTrayRecordsAndClicks();
};

void TstDesktop::execQuoting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/q/Glimmet" << QStringList() << "\"/opt/q/Glimmet\"";
    QTest::newRow("blank and argument") << "/opt/my q/FennixServer" << QStringList{"/RxqMode"}
                                        << "\"/opt/my q/FennixServer\" \"/RxqMode\"";
    // Two escaping layers apply: quoting puts a backslash before $, ` and ", and the desktop
    // file's string rules double that backslash. So $a is stored as \\$a.
    QTest::newRow("shell characters")
        << "/x/$a`b\"c" << QStringList() << "\"/x/\\\\$a\\\\`b\\\\\"c\"";
    // A single % starts a field code such as %f in an Exec value, so a literal one is doubled.
    QTest::newRow("percent") << "/x/100%" << QStringList() << "\"/x/100%%\"";
}

void TstDesktop::execQuoting()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, exec);
    // A refused command line turns into an empty string here, which fails the row instead of
    // reading an empty optional.
    QCOMPARE(desktopentry::execLine(program, arguments).value_or(QString()), exec);
    QVERIFY(!desktopentry::execLine(QStringLiteral("/x/a\nb")));
    QVERIFY(!desktopentry::execLine(QString()));
}

void TstDesktop::autostartWriteAndRemove()
{
    QTemporaryDir config;
    // Keeps the test out of the user's real autostart directory.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    AutostartEntry entry(QStringLiteral("FennixServer"));
    QCOMPARE(entry.path(), config.path() + "/autostart/FennixServer.desktop");
    QVERIFY(!entry.exists());
    entry.write(QStringLiteral("Swipe Synchroniser Server"),
                QStringLiteral("/opt/a b/FennixServer"));
    QFile file(entry.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nExec=\"/opt/a b/FennixServer\"\n"));
    QVERIFY(text.contains("\nName=Swipe Synchroniser Server\n"));
    QVERIFY_THROWS_EXCEPTION(VbError, entry.write(QStringLiteral("x"), QStringLiteral("/a\tb")));
    QVERIFY(entry.remove());
    QVERIFY(!entry.exists());
    // Removing an entry that is already gone still counts as success.
    QVERIFY(entry.remove());
}

void TstDesktop::fakeTrayRecordsAndClicks()
{
    FakeTrayIcon::install(false);
    std::unique_ptr<TrayIcon> tray = TrayIcon::create();
    QCOMPARE(FakeTrayIcon::last(), tray.get());
    QVERIFY(!tray->isAvailable());
    QMenu menu;
    tray->setMenu(&menu);
    tray->setToolTip(QStringLiteral("Glimmet"));
    tray->setVisible(true);
    tray->showBalloon(QStringLiteral("T"), QStringLiteral("X"), TrayIcon::BalloonKind::Warning,
                      5000);
    // Points to the same object that tray owns, so it must not outlive tray.
    auto *fake = FakeTrayIcon::last();
    QCOMPARE(fake->balloons().size(), 1);
    QCOMPARE(fake->balloons().first().kind, TrayIcon::BalloonKind::Warning);
    QCOMPARE(tray->menu(), &menu);
    // A spy records only signals emitted after it is attached, so both come before the simulated
    // clicks.
    QSignalSpy clicks(tray.get(), &TrayIcon::clicked);
    QSignalSpy balloons(tray.get(), &TrayIcon::balloonClicked);
    fake->click(TrayIcon::Click::Double);
    fake->clickBalloon();
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first().first().value<TrayIcon::Click>(), TrayIcon::Click::Double);
    QCOMPARE(balloons.size(), 1);
    // A null factory brings back the default, so the next create() no longer yields the fake.
    TrayIcon::setFactory(nullptr);
    // The real tray exists on any platform; the offscreen one has no area.
    std::unique_ptr<TrayIcon> real = TrayIcon::create();
    QVERIFY(dynamic_cast<SystemTrayIcon *>(real.get()));
}

QELM_TEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
