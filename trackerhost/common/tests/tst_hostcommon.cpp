/*
 * Checks the version naming of modOSVersion and the window effects of clsAlpha. The naming tests
 * feed invented version numbers and os-release texts to the functions that take arguments, then
 * compare the running system's name with what uname and /etc/os-release say. The window tests do
 * not show a window: they call clsAlpha and read back the opacity or mask that QWidget holds.
 */
#include "clsalpha.h"
#include "modosversion.h"

#include <QApplication>
#include <QBitmap>
#include <QFile>
#include <QPainter>
#include <QWidget>
#include <QTest>
#include "testmain.h"

#include <sys/utsname.h>

using namespace qelm;

namespace {

// A window painted red with a white square in its middle.
class TwoColours : public QWidget
{
public:
    // The square fills 10 to 29 in both directions, which leaves a red border 10 pixels wide. The
    // colour test probes points on that layout, so the size, the square and the points must change
    // together.
    TwoColours() { resize(40, 40); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::red);
        painter.fillRect(QRect(10, 10, 20, 20), Qt::white);
    }
};

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot ending in _data supplies the
// rows for the slot of the same name. The window tests build their own widgets, so none depends on
// what another left behind.
class tst_HostCommon : public QObject
{
    Q_OBJECT

private slots:
    void windowsTable_data();
    void windowsTable();
    void layeredOnlyOnXpAnd2000();
    void linuxName_data();
    void linuxName();
    void osReleaseQuoting();
    void runningSystemNamed();
    void opacitySteps();
    void colourKeyMakesThatColourSeeThrough();
    void nullWindowIsIgnored();
};

// The column types must be those that windowsTable fetches, hence the u suffixes: a plain 3 is an
// int and would not fit a uint column.
void tst_HostCommon::windowsTable_data()
{
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::addColumn<uint>("platform");
    QTest::addColumn<QString>("name");
    QTest::newRow("NT 3.51") << 3u << 51u << 2u << "Windows NT 3.x";
    QTest::newRow("3.1") << 3u << 10u << 1u << "Windows 3.x";
    QTest::newRow("NT 4") << 4u << 0u << 2u << "Windows NT 4.0";
    QTest::newRow("95") << 4u << 0u << 1u << "Windows 95";
    QTest::newRow("98") << 4u << 10u << 1u << "Windows 98";
    QTest::newRow("Me is 98") << 4u << 90u << 1u << "Windows 98";
    QTest::newRow("2000") << 5u << 0u << 2u << "Windows 2000";
    QTest::newRow("XP") << 5u << 1u << 2u << "Windows XP";
    QTest::newRow("2003 unnamed") << 5u << 2u << 2u << "";
    QTest::newRow("Vista") << 6u << 0u << 2u << "Unknown Windows Version";
    QTest::newRow("10") << 10u << 0u << 2u << "Unknown Windows Version";
}

void tst_HostCommon::windowsTable()
{
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QFETCH(uint, platform);
    QFETCH(QString, name);
    QCOMPARE(modOSVersion::windowsVersionName(major, minor, platform), name);
}

void tst_HostCommon::layeredOnlyOnXpAnd2000()
{
    QVERIFY(modOSVersion::allowsLayeredWindows(QStringLiteral("Windows XP")));
    QVERIFY(modOSVersion::allowsLayeredWindows(QStringLiteral("Windows 2000")));
    QVERIFY(!modOSVersion::allowsLayeredWindows(QString()));
    QVERIFY(!modOSVersion::allowsLayeredWindows(QStringLiteral("Unknown Windows Version")));
    // The host running this test must not be taken for one of the two either. A name such as
    // "Fedora 40, Linux 6.8.5" fails the exact comparison.
    QVERIFY(!modOSVersion::allowsLayeredWindows(modOSVersion::WindowsVersionName()));
}

void tst_HostCommon::linuxName_data()
{
    QTest::addColumn<QString>("osRelease");
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("name");
    const QString debian =
        QStringLiteral("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                       "VERSION_ID=\"12\"\nID=debian\n");
    QTest::newRow("debian") << debian << "Linux"
                            << "6.1.0-18-amd64"
                            << "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64";
    QTest::newRow("no pretty name") << "NAME=Fedora\nVERSION_ID=40\n"
                                    << "Linux"
                                    << "6.8.5"
                                    << "Fedora 40, Linux 6.8.5";
    QTest::newRow("no os-release") << ""
                                   << "Linux"
                                   << "6.1.0"
                                   << "Linux 6.1.0";
    QTest::newRow("no kernel") << debian << ""
                               << ""
                               << "Debian GNU/Linux 12 (bookworm)";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "Linux";
    // The commented-out line must be skipped, and with no VERSION_ID the joining blank must not
    // remain before the comma.
    QTest::newRow("comment and blank pretty name")
        << "# PRETTY_NAME=\"Wrong\"\nPRETTY_NAME=\"\"\nNAME='Arch Linux'\n"
        << "Linux"
        << "6.9"
        << "Arch Linux, Linux 6.9";
}

void tst_HostCommon::linuxName()
{
    QFETCH(QString, osRelease);
    QFETCH(QString, kernel);
    QFETCH(QString, release);
    QFETCH(QString, name);
    QCOMPARE(modOSVersion::linuxVersionName(osRelease, kernel, release), name);
}

void tst_HostCommon::osReleaseQuoting()
{
    // Once C++ has resolved its own escapes, A still has a backslash before each inner quote and
    // before the dollar sign, while B holds a backslash and an n, two characters that single
    // quotes keep.
    const QString text = QStringLiteral(
        "A=\"say \\\"hi\\\" \\$HOME\"\nB='single \\n kept'\nC=bare\\ word\nAB=wrong\n");
    QCOMPARE(modOSVersion::osReleaseValue(text, QStringLiteral("A")),
             QStringLiteral("say \"hi\" $HOME"));
    QCOMPARE(modOSVersion::osReleaseValue(text, QStringLiteral("B")),
             QStringLiteral("single \\n kept"));
    QCOMPARE(modOSVersion::osReleaseValue(text, QStringLiteral("C")), QStringLiteral("bare word"));
    QCOMPARE(modOSVersion::osReleaseValue(text, QStringLiteral("D")), QString());
}

void tst_HostCommon::runningSystemNamed()
{
    utsname system{};
    QCOMPARE(uname(&system), 0);
    const QString name = modOSVersion::WindowsVersionName();
    // Only the end is compared, because the distribution in front differs from host to host.
    QVERIFY2(name.endsWith(QString::fromLocal8Bit(system.sysname) + QLatin1Char(' ')
                           + QString::fromLocal8Bit(system.release)),
             qPrintable(name));
    QFile osRelease(QStringLiteral("/etc/os-release"));
    // A host where this file cannot be opened skips the check instead of failing it.
    if (osRelease.open(QIODevice::ReadOnly)) {
        const QString pretty = modOSVersion::osReleaseValue(QString::fromUtf8(osRelease.readAll()),
                                                            QStringLiteral("PRETTY_NAME"));
        QVERIFY2(name.startsWith(pretty), qPrintable(name));
    }
}

void tst_HostCommon::opacitySteps()
{
    QWidget window;
    QWidget *child = new QWidget(&window);
    // The child is passed on purpose: the effect must land on its top-level window.
    clsAlpha::instance().SetOpacity(child, true, 0);
    QCOMPARE(window.windowOpacity(), 0.0);
    clsAlpha::instance().SetOpacity(&window, true, 51);
    QCOMPARE(window.windowOpacity(), 0.2);
    clsAlpha::instance().SetOpacity(&window, true, 255);
    QCOMPARE(window.windowOpacity(), 1.0);
    // About half opacity comes first so that ClearOpacity has something to undo; after 255 the
    // window would read 1.0 anyway.
    clsAlpha::instance().SetOpacity(&window, true, 128);
    clsAlpha::instance().ClearOpacity(&window);
    QCOMPARE(window.windowOpacity(), 1.0);
    // Clearing a window that was never translucent is harmless.
    QWidget plain;
    // Alpha 0 with Enable false must not hide the window, as the value counts only when enabling.
    clsAlpha::instance().SetOpacity(&plain, false, 0);
    QCOMPARE(plain.windowOpacity(), 1.0);
    // The offscreen platform shows no opacity, so nothing may fade there.
    QVERIFY(!clsAlpha::translucencyAvailable());
}

void tst_HostCommon::colourKeyMakesThatColourSeeThrough()
{
    TwoColours window;
    // Red as settings keep colours: 0x00BBGGRR, here as a Long and as text.
    for (const QVariant &red : {QVariant(qint32(0x0000FF)), QVariant(QStringLiteral("255"))}) {
        // Without this the mask from the first colour would still be there, and the second round
        // could pass although its call did nothing.
        window.clearMask();
        clsAlpha::instance().SetOpacityColor(&window, red);
        const QRegion shape = window.mask();
        QVERIFY(!shape.isEmpty());
        QVERIFY(shape.contains(QPoint(20, 20)));
        QVERIFY(!shape.contains(QPoint(2, 2)));
        QVERIFY(!shape.contains(QPoint(37, 37)));
    }
}

void tst_HostCommon::nullWindowIsIgnored()
{
    clsAlpha::instance().SetOpacity(nullptr, true, 10);
    clsAlpha::instance().ClearOpacity(nullptr);
    clsAlpha::instance().SetOpacityColor(nullptr, 255);
    QWidget window;
    // The text is not a number, so toLongLong reports failure and the call returns before it sets
    // a mask.
    clsAlpha::instance().SetOpacityColor(&window, QStringLiteral("not a colour"));
    QVERIFY(window.mask().isEmpty());
}

QELM_TEST_MAIN(tst_HostCommon)
#include "tst_hostcommon.moc"
