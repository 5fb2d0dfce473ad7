#include "servercertificate.h"

#include "platform/core/appfolder.h"
#include "platform/core/showntext.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace qelm::fennix {

namespace {

const char *certificateSource = "fxqServer::Listen";

[[noreturn]] void certificateFail(const QString &text)
{
    throw VbError(vberr::PathFileAccess, QString::fromLatin1(certificateSource), text);
}

// A pair the settings name is the user's choice and read where it leads; the
// pair of the server's own folder only as files of its own.
QByteArray readAll(const QString &path, bool own)
{
    if (own) {
        try {
            return readPrivateFile(path, QString::fromLatin1(certificateSource), 1 << 20);
        } catch (const VbError &e) {
            certificateFail(QStringLiteral("The server cannot read its certificate: ")
                            + e.description());
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        certificateFail(QStringLiteral("The server cannot read %1: %2")
                            .arg(shownText(QDir::toNativeSeparators(path)), file.errorString()));
    return file.read(1 << 20);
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
    // The owner's alone while the key is made; in a set-group-ID folder it
    // stays set-group-ID (as mkdir made it there), so that what openssl
    // makes in it belongs to the folder's group as every file beside it.
    const QString targets = QFileInfo(keyFile).absolutePath();
    const mode_t workMode = mode_t(privateFolderMode(targets) & 02700);
    if (::chmod(QFile::encodeName(work.path()).constData(), workMode) != 0)
        certificateFail(QStringLiteral("The server cannot make its certificate beside %1: %2")
                            .arg(shownText(QDir::toNativeSeparators(keyFile)),
                                 QString::fromLocal8Bit(std::strerror(errno))));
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
    // openssl makes the certificate with the umask's mode: both files get
    // the mode of every other file of the folder before they take their
    // names, which replaces whatever stood there (a link included) without
    // following it.
    const mode_t mode = mode_t(privateFileMode(targets));
    for (const QString &made : {key, cert}) {
        if (::chmod(QFile::encodeName(made).constData(), mode) != 0)
            certificateFail(QStringLiteral("The server cannot make its certificate private: %1")
                                .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (std::rename(QFile::encodeName(key).constData(), QFile::encodeName(keyFile).constData()) != 0
        || std::rename(QFile::encodeName(cert).constData(),
                       QFile::encodeName(certificateFile).constData())
               != 0)
        certificateFail(QStringLiteral("The server cannot put its certificate at %1: %2")
                            .arg(shownText(QDir::toNativeSeparators(certificateFile)),
                                 QString::fromLocal8Bit(std::strerror(errno))));
}

ServerCertificate ServerCertificate::load(const QString &certificateFile, const QString &keyFile)
{
    QString certPath = certificateFile;
    QString keyPath = keyFile;
    const bool own = certPath.isEmpty() || keyPath.isEmpty();
    if (own) {
        certPath = joinPath(defaultFolder(), QStringLiteral("server.crt"));
        keyPath = joinPath(defaultFolder(), QStringLiteral("server.key"));
        // Made when either name is free. What stands at a name must be a
        // file of the server's own: a link in its place is refused, naming
        // it, rather than read or replaced.
        bool bothThere = true;
        for (const QString &path : {certPath, keyPath}) {
            const QFileInfo info(path);
            if (!info.exists() && !info.isSymLink()) {
                bothThere = false;
                continue;
            }
            QFile file;
            QString why;
            if (!openPrivateFile(file, path, PrivateOpen::Read, &why))
                certificateFail(QStringLiteral("The server cannot read its certificate: %1 is "
                                               "not read: %2")
                                    .arg(shownText(QDir::toNativeSeparators(path)), why));
        }
        if (!bothThere)
            generate(certPath, keyPath);
    }
    ServerCertificate pair;
    const QList<QSslCertificate> certs =
        QSslCertificate::fromData(readAll(certPath, own), QSsl::Pem);
    if (certs.isEmpty() || certs.first().isNull())
        certificateFail(QStringLiteral("%1 holds no certificate.")
                            .arg(shownText(QDir::toNativeSeparators(certPath))));
    pair.certificate = certs.first();
    const QByteArray keyBytes = readAll(keyPath, own);
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        pair.key = QSslKey(keyBytes, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!pair.key.isNull())
            break;
    }
    if (pair.key.isNull())
        certificateFail(QStringLiteral("%1 holds no private key the server can use.")
                            .arg(shownText(QDir::toNativeSeparators(keyPath))));
    return pair;
}

QString ServerCertificate::fingerprint() const
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}

} // namespace qelm::fennix
