#include "servercertificate.h"

#include "platform/core/appfolder.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

namespace qelm::fennix {

namespace {

const char *certificateSource = "fxqServer::Listen";

[[noreturn]] void certificateFail(const QString &text)
{
    throw VbError(vberr::PathFileAccess, QString::fromLatin1(certificateSource), text);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        certificateFail(QStringLiteral("The server cannot read %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

} // namespace

QString ServerCertificate::defaultFolder()
{
    return appSubFolder(QStringLiteral("Fennix"));
}

void ServerCertificate::generate(const QString &certificateFile, const QString &keyFile)
{
    // Made in a private folder beside the targets and moved into place whole,
    // so a half-made key is never left where the server would read it.
    QTemporaryDir work(QFileInfo(keyFile).absolutePath() + QStringLiteral("/.fennix-XXXXXX"));
    if (!work.isValid())
        certificateFail(QStringLiteral("The server cannot make its certificate beside %1: %2")
                            .arg(QDir::toNativeSeparators(keyFile), work.errorString()));
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString key = work.filePath(QStringLiteral("server.key"));
    const QString cert = work.filePath(QStringLiteral("server.crt"));
    QString host = QSysInfo::machineHostName();
    host.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=%1 Swipe Synchronisation Server").arg(host)});
    if (!openssl.waitForStarted(10000))
        certificateFail(
            QStringLiteral("The server cannot make its certificate: the openssl program "
                           "cannot be started (%1).")
                .arg(openssl.errorString()));
    openssl.waitForFinished(60000);
    if (openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        certificateFail(QStringLiteral("The server cannot make its certificate: openssl failed: %1")
                            .arg(QString::fromLocal8Bit(openssl.readAll()).trimmed()));
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(keyFile);
    QFile::remove(certificateFile);
    if (!QFile::rename(key, keyFile) || !QFile::rename(cert, certificateFile))
        certificateFail(QStringLiteral("The server cannot put its certificate at %1.")
                            .arg(QDir::toNativeSeparators(certificateFile)));
}

ServerCertificate ServerCertificate::load(const QString &certificateFile, const QString &keyFile)
{
    QString certPath = certificateFile;
    QString keyPath = keyFile;
    if (certPath.isEmpty() || keyPath.isEmpty()) {
        certPath = joinPath(defaultFolder(), QStringLiteral("server.crt"));
        keyPath = joinPath(defaultFolder(), QStringLiteral("server.key"));
        if (!QFileInfo::exists(certPath) || !QFileInfo::exists(keyPath))
            generate(certPath, keyPath);
    }
    ServerCertificate pair;
    const QList<QSslCertificate> certs = QSslCertificate::fromData(readAll(certPath), QSsl::Pem);
    if (certs.isEmpty() || certs.first().isNull())
        certificateFail(
            QStringLiteral("%1 holds no certificate.").arg(QDir::toNativeSeparators(certPath)));
    pair.certificate = certs.first();
    const QByteArray keyBytes = readAll(keyPath);
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        pair.key = QSslKey(keyBytes, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!pair.key.isNull())
            break;
    }
    if (pair.key.isNull())
        certificateFail(QStringLiteral("%1 holds no private key the server can use.")
                            .arg(QDir::toNativeSeparators(keyPath)));
    return pair;
}

QString ServerCertificate::fingerprint() const
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}

} // namespace qelm::fennix
