// The update check: a version manifest read from a folder, a file or a web
// address, never anything else.

#include "updatechecker.h"

#include "platform/core/settings.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// Writes the bytes as they are, replacing an existing file. A failed QVERIFY records the failure
// but returns only from this helper, so the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Serves one fixed HTTP answer to every request on the loopback interface.
class OneAnswerServer : public QTcpServer
{
public:
    explicit OneAnswerServer(QByteArray body) : m_body(std::move(body))
    {
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // The socket is also the context object, so the handler is dropped together with
                // the socket.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The second word of the request line is the path: "GET /rotavo/Rotavo.version
                    // HTTP/1.1" records "/rotavo/Rotavo.version".
                    m_requests.append(QString::fromLatin1(socket->readAll()).section(' ', 1, 1));
                    // The length is taken from the body, so the client can tell a complete answer
                    // from one cut short.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                  "Connection: close\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    // Closes only after the written bytes have gone out, so the answer is not
                    // truncated.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // Paths in order of arrival, public so that a test can compare them.
    QStringList m_requests;

private:
    QByteArray m_body;
};

} // namespace

// The checks here all run as Rotavo 1.0.0, so the outcome depends on the source and its manifest
// alone.
class TstUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void nothingConfiguredMeansNoUpdate();
    void versions_data();
    void versions();
    void unreadableManifests_data();
    void unreadableManifests();
    void readsOnlyTheManifestFromAWebAddress();
};

void TstUpdateChecker::nothingConfiguredMeansNoUpdate()
{
    // Removes a source left in the settings, which would otherwise be checked instead of none.
    DeleteSetting("Rotavo", "Preferences", "UpdateSource");
    QCOMPARE(UpdateChecker::configuredSource(), QString());
    const UpdateChecker::Answer answer =
        UpdateChecker::check(UpdateChecker::configuredSource(), "Rotavo", 1, 0, 0);
    QCOMPARE(answer.outcome, UpdateChecker::Outcome::NotConfigured);
    QCOMPARE(UpdateChecker::message(answer), QStringLiteral("No Updates Available"));
}

void TstUpdateChecker::versions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same") << "1.0.0" << false;
    // The major number decides: 0 is below 1, although 9 and 12 are above the running version's
    // zeros.
    QTest::newRow("older") << "0.9.12" << false;
    QTest::newRow("revision") << "1.0.1" << true;
    QTest::newRow("minor beats revision") << "1.1.0" << true;
    // The minor number is ten; versions() also expects the text back as "1.10.0", not shortened to
    // "1.1.0".
    QTest::newRow("numbers not text") << "1.10.0" << true;
}

void TstUpdateChecker::versions()
{
    QFETCH(QString, version);
    QFETCH(bool, newer);
    QTemporaryDir dir;
    // The manifest has a "#" line, CRLF line ends and a location full of backslashes. None of
    // these may disturb the version, which is compared with the input text below.
    writeFile(dir.filePath(UpdateChecker::ManifestFileName),
              "# Rotavo releases\r\nApplication=Rotavo\r\nVersion=" + version.toLatin1()
                  + "\r\nDate=01/06/2024\r\nLocation=\\\\server\\setup\r\n"
                    "Notes=Faster start-up\r\n");
    // A folder holding the manifest, the manifest itself and its file address.
    for (const QString &source :
         {dir.path(), dir.filePath(UpdateChecker::ManifestFileName),
          QUrl::fromLocalFile(dir.filePath(UpdateChecker::ManifestFileName)).toString()}) {
        const UpdateChecker::Answer answer = UpdateChecker::check(source, "Rotavo", 1, 0, 0);
        QCOMPARE(answer.outcome, newer ? UpdateChecker::Outcome::UpdateAvailable
                                       : UpdateChecker::Outcome::NoUpdate);
        QCOMPARE(answer.manifest.versionText(), version);
    }
    // Put together by hand so that the wording is tested apart from reading a source. This
    // manifest has plain LF line ends and no Application line, yet parse() must accept it.
    UpdateChecker::Answer available;
    available.outcome = UpdateChecker::Outcome::UpdateAvailable;
    available.manifest = *UpdateChecker::parse("Version=1.2.3\nDate=01/06/2024\n"
                                               "Location=\\\\server\\setup\nNotes=Faster");
    QCOMPARE(UpdateChecker::message(available),
             QStringLiteral("A newer version of Rotavo is available: 1.2.3 (01/06/2024)."
                            "\n\nFaster\n\nIt can be obtained from: \\\\server\\setup"));
}

void TstUpdateChecker::unreadableManifests_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no version") << QByteArray("Application=Rotavo\n");
    QTest::newRow("bad version") << QByteArray("Version=one\n");
    // 9.0.0 is newer than 1.0.0, so only the other program's name can be the reason for refusing
    // it.
    QTest::newRow("other program") << QByteArray("Application=Cardola\nVersion=9.0.0\n");
    // The first line alone would announce a newer version; the 70,000 bytes of padding after it
    // must make the check fail.
    QTest::newRow("too large") << QByteArray("Version=9.0.0\n" + QByteArray(70000, '#'));
    // Empty content stands for no file at all: the test then writes nothing and checks an empty
    // folder.
    QTest::newRow("missing") << QByteArray();
}

void TstUpdateChecker::unreadableManifests()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    if (!content.isEmpty())
        writeFile(dir.filePath(UpdateChecker::ManifestFileName), content);
    const UpdateChecker::Answer answer = UpdateChecker::check(dir.path(), "Rotavo", 1, 0, 0);
    QCOMPARE(answer.outcome, UpdateChecker::Outcome::Failed);
    // The user reads the same text as when nothing is configured; the reason for the failure is
    // found only in detail.
    QVERIFY(!answer.detail.isEmpty());
    QCOMPARE(UpdateChecker::message(answer), QStringLiteral("No Updates Available"));
}

void TstUpdateChecker::readsOnlyTheManifestFromAWebAddress()
{
    OneAnswerServer server("Application=Rotavo\nVersion=2.0.0\nLocation=http://x/setup.bin\n");
    // With no port given the system picks a free one, so the address can be built only after
    // listening has begun.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString address =
        QStringLiteral("http://127.0.0.1:%1/rotavo/Rotavo.version").arg(server.serverPort());
    QVERIFY(UpdateChecker::isWebAddress(address));
    const UpdateChecker::Answer answer = UpdateChecker::check(address, "Rotavo", 1, 0, 0);
    QCOMPARE(answer.outcome, UpdateChecker::Outcome::UpdateAvailable);
    QCOMPARE(answer.manifest.location, QStringLiteral("http://x/setup.bin"));
    // Exactly one request may reach the server, the one for the manifest; the location in it is
    // only reported as text.
    QCOMPARE(server.m_requests, QStringList{"/rotavo/Rotavo.version"});

    // With the server closed the same address refuses the connection, which must end in Failed and
    // not in an old answer.
    server.close();
    const UpdateChecker::Answer gone = UpdateChecker::check(address, "Rotavo", 1, 0, 0);
    QCOMPARE(gone.outcome, UpdateChecker::Outcome::Failed);
}

QELM_TEST_GUILESS_MAIN(TstUpdateChecker)
#include "tst_updatechecker.moc"
