/*
 * Translates what libzip reports, a zip code and the errno beside it, into the suite's error
 * numbers and readable texts. One switch picks the number and a second the wording; both fall back
 * on errno or libzip's own text for codes they do not list. make() joins the two into a VbError,
 * and openFailure() settles the cases that need the archive's path before it hands the rest to
 * make(). Nothing is kept between calls.
 */
#include "ziperror.h"

#include "wholefile.h"

#include <zip.h>

#include <QFile>

#include <cerrno>

namespace qelm {

int ZipError::number(int zipCode, int systemError)
{
    // The zip code decides first, and errno counts only for codes not listed here: ZIP_ER_WRITE
    // with ENOSPC ends as 61, ZIP_ER_READ with EIO as 75.
    switch (zipCode) {
    case ZIP_ER_NOZIP:
        return ziperr::NotZipArchive;
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
        return ziperr::ArchiveDamaged;
    case ZIP_ER_CRC:
        return ziperr::CrcError;
    case ZIP_ER_NOPASSWD:
        return ziperr::PasswordRequired;
    case ZIP_ER_WRONGPASSWD:
        return ziperr::WrongPassword;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_MULTIDISK:
        return ziperr::Unsupported;
    case ZIP_ER_CANCELLED:
        return ziperr::Cancelled;
    case ZIP_ER_NOENT:
        return vberr::FileNotFound;
    default:
        break;
    }
    if (systemError == ENOENT)
        return vberr::FileNotFound;
    // An empty folder switches off the free-space test, so only the errno itself can say that the
    // disk is full.
    if (isDiskFull(systemError, QString(), 0))
        return vberr::DiskFull;
    return vberr::PathFileAccess;
}

QString ZipError::reason(int zipCode, int systemError)
{
    switch (zipCode) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("the file is not a zip archive");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        return QStringLiteral("the archive is damaged or incomplete");
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
        return QStringLiteral("the compressed data is damaged");
    case ZIP_ER_CRC:
        return QStringLiteral("CRC error, the data is damaged");
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("the entry is encrypted and no password was given");
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("wrong password");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("the compression method is not supported");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("the encryption method is not supported");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("archives split over several files are not supported");
    case ZIP_ER_CANCELLED:
        return QStringLiteral("cancelled");
    default:
        break;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, zipCode, systemError);
    // The text belongs to the error structure, so it is copied before zip_error_fini() releases
    // it.
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    // Without an errno libzip would still append the text of errno 0 ("Success").
    if (systemError == 0 && zip_error_system_type(&error) != ZIP_ET_NONE)
        text = text.section(QStringLiteral(": "), 0, 0);
    zip_error_fini(&error);
    return text;
}

VbError ZipError::make(int zipCode, int systemError, const QString &source, const QString &context)
{
    return VbError(number(zipCode, systemError), source,
                   context + QStringLiteral(": ") + reason(zipCode, systemError));
}

VbError ZipError::openFailure(int zipCode, int systemError, const QString &source,
                              const QString &archivePath)
{
    const QString context = QStringLiteral("Cannot open archive \"%1\"").arg(archivePath);
    if (zipCode == ZIP_ER_NOENT || (zipCode == ZIP_ER_OPEN && systemError == ENOENT)) {
        return VbError(vberr::FileNotFound, source,
                       QStringLiteral("Archive not found: \"%1\"").arg(archivePath));
    }
    if (zipCode == ZIP_ER_NOZIP) {
        // libzip looks for the directory at the end of the file, so an archive cut short is
        // reported as no archive at all. An entry signature still standing at the front tells the
        // two apart; a file that cannot be opened or has fewer than four bytes keeps the plain
        // error.
        QFile file(archivePath);
        if (file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04")) {
            return VbError(ziperr::ArchiveDamaged, source,
                           context
                               + QStringLiteral(": the archive is truncated or damaged"
                                                " (its directory is missing)"));
        }
    }
    return make(zipCode, systemError, source, context);
}

} // namespace qelm
