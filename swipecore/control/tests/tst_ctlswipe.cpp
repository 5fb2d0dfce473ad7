#include "comports.h"
#include "ctlswipe.h"
#include "modrtvcore.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/vberror.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"
#include "testsupport.h"

using namespace qelm;

// A real pseudo-terminal pair from socat: the control reads at end b while
// the test writes at end a, as a card reader would.
using test::PtyPair;

class TestCtlSwipe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linesArriveByteByByteAsEvents();
    void lineIsTheReadersTextNeverByAByteOrderMark_data();
    void lineIsTheReadersTextNeverByAByteOrderMark();
    void endlessLineIsDroppedAndHandlerErrorsTrapped();
    void missingDeviceIsNotUsable();
    void settingsChangeWhileOpenKeepsReading();
    void lostDeviceIsShownClosed();
    void invalidSettingsAndPortsAreRefused();
    void propertyBagKeepsOnlyChangedValues();
    void swAppPathIsTheProcessSyncFolder();

private:
    bool writeSlowly(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<QFile> m_reader; // the card reader's end
};

void TestCtlSwipe::initTestCase()
{
    QELM_REQUIRE_SOCAT();
}

void TestCtlSwipe::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_pty = std::make_unique<PtyPair>(m_dir->path(), QStringLiteral("tty"));
    QVERIFY(m_pty->ready());
    ComPorts::setDevicePath(1, m_pty->b);
    ComPorts::setDevicePath(2, m_dir->filePath(QStringLiteral("absent0")));
    ComPorts::setDevicePath(3, m_dir->filePath(QStringLiteral("absent1")));
    ComPorts::setDevicePath(4, m_dir->filePath(QStringLiteral("absent2")));
    m_reader = std::make_unique<QFile>(m_pty->a);
    QVERIFY(m_reader->open(QIODevice::WriteOnly | QIODevice::Unbuffered));
}

void TestCtlSwipe::cleanup()
{
    m_reader.reset();
    m_pty.reset();
    m_dir.reset();
}

bool TestCtlSwipe::writeSlowly(const QByteArray &bytes)
{
    for (char byte : bytes) {
        if (m_reader->write(&byte, 1) != 1)
            return false;
        QTest::qWait(5);
    }
    return true;
}

void TestCtlSwipe::linesArriveByteByByteAsEvents()
{
    ctlSwipe reader;
    reader.ReadProperties({});
    QVERIFY(reader.CommPortEnabled(1));
    QSignalSpy opened(&reader, &ctlSwipe::PortOpened);
    // Bound by name, as a host that placed the control by its ProgID does.
    QStringList lines;
    QVERIFY(ConnectEvent(&reader, QStringLiteral("DataReceived"), this,
                         [&lines](QVariantList &args) { lines << args.at(0).toString(); }));

    reader.setPortOpen(true);
    QVERIFY(reader.PortOpen());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(reader.lampColor(), ctlSwipe::lampOpen);
    QCOMPARE(reader.openDevice(), m_pty->b);

    QVERIFY(writeSlowly("0004512345\r\n12\r\n"));
    QTRY_COMPARE(lines, QStringList({QStringLiteral("0004512345"), QStringLiteral("12")}));

    // A CR or an LF alone is part of the line; lines written in one go still
    // come one event each, in order.
    QVERIFY(m_reader->write("5\r6\n7\r\nAB\r\nCD\r\n") > 0);
    QTRY_COMPARE(lines.size(), 5);
    QCOMPARE(lines.mid(2),
             QStringList({QStringLiteral("5\r6\n7"), QStringLiteral("AB"), QStringLiteral("CD")}));

    // Opening an open port again does not reopen it but says it is open.
    reader.setPortOpen(true);
    QCOMPARE(opened.size(), 2);
    QSignalSpy closed(&reader, &ctlSwipe::PortClosed);
    reader.setPortOpen(false);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(reader.lampColor(), ctlSwipe::lampClosed);
}

// Each line is the reader's text: UTF-8, else Windows-1252, line by line.
// Bytes that would be a byte-order mark at the start of a file are two more
// characters of the line here, so a line beginning FF FE keeps its digits
// rather than being read as UTF-16, and one odd line changes no other.
void TestCtlSwipe::lineIsTheReadersTextNeverByAByteOrderMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("ff fe before the digits")
        << QByteArray("\xFF\xFE" "41820017") << QString::fromUtf8("\u00FF\u00FE41820017");
    QTest::newRow("fe ff before the digits")
        << QByteArray("\xFE\xFF" "41820017") << QString::fromUtf8("\u00FE\u00FF41820017");
    // It changes no other byte.
    QTest::newRow("utf-8 mark passed over")
        << QByteArray("\xEF\xBB\xBF" "41820017") << QStringLiteral("41820017");
    QTest::newRow("utf-8") << QByteArray("Zo\xC3\xAB-7") << QString::fromUtf8("Zo\u00EB-7");
    QTest::newRow("windows-1252") << QByteArray("Zo\xEB\x80-7")
                                  << QString::fromUtf8("Zo\u00EB\u20AC-7");
}

void TestCtlSwipe::lineIsTheReadersTextNeverByAByteOrderMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    ctlSwipe reader;
    reader.ReadProperties({});
    QStringList lines;
    connect(&reader, &ctlSwipe::DataReceived, this,
            [&lines](QString &data) { lines << data; });
    reader.setPortOpen(true);
    QVERIFY(reader.PortOpen());
    QVERIFY(m_reader->write(bytes + "\r\n12\r\n") > 0);
    QTRY_COMPARE(lines.size(), 2);
    QCOMPARE(lines, (QStringList{line, QStringLiteral("12")}));
    reader.setPortOpen(false);
}

// A device that never ends its line cannot fill memory: the line is dropped
// and logged once, and the lines after it arrive. A handler that fails is
// reported and the next line still comes.
void TestCtlSwipe::endlessLineIsDroppedAndHandlerErrorsTrapped()
{
    ScopedMessageScript script;
    ctlSwipe reader;
    reader.ReadProperties({});
    QStringList lines;
    QVERIFY(
        ConnectEvent(&reader, QStringLiteral("DataReceived"), this, [&lines](QVariantList &args) {
            lines << args.at(0).toString();
            if (lines.size() == 1)
                throw VbError(91, QStringLiteral("frmMonitor::Swipe"),
                              QStringLiteral("Object variable not set"));
        }));
    reader.setPortOpen(true);
    QVERIFY(reader.PortOpen());

    QVERIFY(m_reader->write("first\r\n") > 0);
    QTRY_COMPARE(lines.size(), 1);
    QCOMPARE(script->texts(),
             QStringList{QStringLiteral("Error in ctlSwipe DataReceived : 91 - Object variable "
                                        "not set")});

    // The log outlives the run: count what this run adds.
    const auto droppedLines = [] {
        QFile log(programLogPath());
        return log.open(QIODevice::ReadOnly) ? log.readAll().count("without a line end was dropped")
                                             : 0;
    };
    const qsizetype droppedBefore = droppedLines();
    const QByteArray noise(3 * ctlSwipe::maxLineBytes, 'x');
    for (qsizetype at = 0; at < noise.size(); at += 1024) {
        QVERIFY(m_reader->write(noise.mid(at, 1024)) == 1024);
        QTest::qWait(5); // the control reads as it goes
    }
    QVERIFY(m_reader->write("\r\n0004512345\r\n") > 0);
    QTRY_COMPARE(lines.size(), 2);
    QCOMPARE(lines.last(), QStringLiteral("0004512345"));
    QCOMPARE(droppedLines(), droppedBefore + 1);
    reader.setPortOpen(false);
}

void TestCtlSwipe::missingDeviceIsNotUsable()
{
    ctlSwipe reader;
    reader.ReadProperties({});
    QVERIFY(reader.CommPortEnabled(1));
    for (int port = 2; port <= 4; ++port)
        QVERIFY(!reader.CommPortEnabled(port));
    QVERIFY(!reader.CommPortEnabled(0));
    QVERIFY(!reader.CommPortEnabled(5));

    // Asked all the same, the port stays closed and says so.
    QSignalSpy opened(&reader, &ctlSwipe::PortOpened);
    QSignalSpy closed(&reader, &ctlSwipe::PortClosed);
    reader.setCurCommPort(2);
    reader.setPortOpen(true);
    QVERIFY(!reader.PortOpen());
    QCOMPARE(reader.curCommPort(), qint16(2));
    QCOMPARE(opened.size(), 0);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(reader.lampColor(), ctlSwipe::lampClosed);
    QVERIFY(reader.PortError().startsWith(m_dir->filePath(QStringLiteral("absent0"))));
}

void TestCtlSwipe::settingsChangeWhileOpenKeepsReading()
{
    ctlSwipe reader;
    reader.ReadProperties({});
    QStringList lines;
    connect(&reader, &ctlSwipe::DataReceived, this, [&lines](QString &data) { lines << data; });
    QSignalSpy closed(&reader, &ctlSwipe::PortClosed);
    reader.setPortOpen(true);
    QVERIFY(reader.PortOpen());

    // A pseudo-terminal takes a new rate and stop bits (not parity or data
    // bits, which only real lines carry).
    reader.setSettings(QStringLiteral("19200,n,8,2"));
    QCOMPARE(reader.Settings(), QStringLiteral("19200,n,8,2"));
    QVERIFY2(reader.PortOpen(), qPrintable(reader.PortError()));
    QCOMPARE(reader.lampColor(), ctlSwipe::lampOpen);
    QCOMPARE(closed.size(), 0);
    QVERIFY(reader.CommPortEnabled(1));
    QVERIFY(writeSlowly("99\r\n"));
    QTRY_COMPARE(lines, QStringList({QStringLiteral("99")}));

    // Settings the device refuses (a pseudo-terminal has no parity) leave the
    // port closed, and it says so.
    reader.setSettings(QStringLiteral("9600,e,8,1"));
    QVERIFY(!reader.PortOpen());
    QCOMPARE(closed.size(), 1);
    QCOMPARE(reader.lampColor(), ctlSwipe::lampClosed);
    QVERIFY(reader.PortError().contains(QStringLiteral("refused the settings '9600,e,8,1'")));
}

void TestCtlSwipe::lostDeviceIsShownClosed()
{
    ctlSwipe reader;
    reader.ReadProperties({});
    QSignalSpy closed(&reader, &ctlSwipe::PortClosed);
    reader.setPortOpen(true);
    QVERIFY(reader.PortOpen());
    m_reader.reset();
    m_pty->stop();
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY(!reader.PortOpen());
    QCOMPARE(reader.lampColor(), ctlSwipe::lampClosed);
    QVERIFY(!reader.PortError().isEmpty());
}

void TestCtlSwipe::invalidSettingsAndPortsAreRefused()
{
    ctlSwipe reader;
    const QStringList bad = {QStringLiteral("9600,n,8"),   QStringLiteral("fast,n,8,1"),
                             QStringLiteral("9600,x,8,1"), QStringLiteral("9600,n,9,1"),
                             QStringLiteral("9600,n,8,3"), QStringLiteral("-1,n,8,1")};
    for (const QString &text : bad) {
        try {
            reader.setSettings(text);
            QFAIL(qPrintable(QStringLiteral("accepted ") + text));
        } catch (const VbError &e) {
            QCOMPARE(e.number(), 380);
        }
    }
    QCOMPARE(reader.Settings(), QStringLiteral("9600,n,8,1"));
    reader.setSettings(QStringLiteral(" 4800 , O , 7 , 1.5 "));
    QCOMPARE(reader.Settings(), QStringLiteral(" 4800 , O , 7 , 1.5 "));

    try {
        reader.setCurCommPort(5);
        QFAIL("port 5 accepted");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 380);
    }
    QCOMPARE(reader.curCommPort(), qint16(1));
}

void TestCtlSwipe::propertyBagKeepsOnlyChangedValues()
{
    ctlSwipe reader;
    QCOMPARE(reader.WriteProperties(), QVariantMap());
    reader.setCurCommPort(2);
    reader.setForeColor(0xFF);
    const QVariantMap bag = reader.WriteProperties();
    QCOMPARE(bag, QVariantMap(
                      {{QStringLiteral("Port"), 2}, {QStringLiteral("ForeColor"), quint32(0xFF)}}));

    std::unique_ptr<QObject> loaded(CreateObject(QStringLiteral("Qelm_RtvCore.ctlSwipe")));
    CallByName(loaded.get(), QStringLiteral("ReadProperties"), CallType::Method, {bag});
    QCOMPARE(CallByName(loaded.get(), QStringLiteral("curCommPort"), CallType::Get).toInt(), 2);
    QCOMPARE(CallByName(loaded.get(), QStringLiteral("ForeColor"), CallType::Get).toUInt(), 0xFFu);
    QCOMPARE(CallByName(loaded.get(), QStringLiteral("Settings"), CallType::Get).toString(),
             QStringLiteral("9600,n,8,1"));
    QCOMPARE(CallByName(loaded.get(), QStringLiteral("BackColor"), CallType::Get).toUInt(),
             ctlSwipe::defaultBackColor);
}

void TestCtlSwipe::swAppPathIsTheProcessSyncFolder()
{
    ctlSwipe first;
    ctlSwipe second;
    // Until a host names one, sync files go to the application folder.
    first.setSwAppPath(QString());
    QCOMPARE(second.swAppPath(), appFolder());
    first.setSwAppPath(m_dir->path());
    QCOMPARE(modRtvCore::syncFolder(), m_dir->path());
    QCOMPARE(second.swAppPath(), m_dir->path());
}

QELM_TEST_MAIN(TestCtlSwipe)
#include "tst_ctlswipe.moc"
