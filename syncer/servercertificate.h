#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace qelm::fennix {

// The server's TLS identity: the certificate and key files the settings
// name, else a self-signed pair in <application folder>/Fennix made with
// the openssl tool the first time it is needed (key readable by its owner
// only).
class ServerCertificate
{
public:
    QSslCertificate certificate;
    QSslKey key;

    static QString defaultFolder();
    // Raises VbError when the files cannot be read or made.
    static ServerCertificate load(const QString &certificateFile, const QString &keyFile);
    // Makes a new self-signed pair at the two paths.
    static void generate(const QString &certificateFile, const QString &keyFile);
    // SHA-256 of the certificate, lower-case hex.
    QString fingerprint() const;
};

} // namespace qelm::fennix
