#pragma once

#include "vberror.h"

namespace qelm {

// Numbers of the archive errors. A missing file keeps 53, a missing folder 76, a full disk 61
// and any other file access problem 75, as the runtime numbered them.
namespace ziperr {
constexpr int NotZipArchive = 32101;    // the file is no zip archive at all
constexpr int ArchiveDamaged = 32102;   // truncated or inconsistent archive, bad compressed data
constexpr int CrcError = 32103;         // an entry's data does not match its checksum
constexpr int PasswordRequired = 32104; // an encrypted entry and no password
constexpr int WrongPassword = 32105;    // the password does not open the entry
constexpr int Unsupported = 32106;      // compression or encryption method, split archives
constexpr int UnsafeEntry = 32107;      // an entry that would land outside the target folder
constexpr int Cancelled = 32108;        // the progress handler asked to stop
constexpr int NothingToArchive = 32109; // no file to put in a new archive
constexpr int EntryNotFound = 32110;    // no entry of that name in the archive
constexpr int DuplicateEntry = 32111;   // two files would get the same entry name
constexpr int EntryTooLarge = 32112;    // an entry too big to be read into memory
} // namespace ziperr

// Turns libzip's error codes into the suite's errors.
class ZipError
{
public:
    // zipCode is a ZIP_ER_* value, systemError the errno libzip gives beside it (or 0).
    static int number(int zipCode, int systemError);
    static QString reason(int zipCode, int systemError);
    // "<context>: <reason>" with the matching number.
    static VbError make(int zipCode, int systemError, const QString &source,
                        const QString &context);
    // The error of a failed zip_open, telling a damaged archive (one that starts like a zip
    // but has lost its directory at the end) from a file that is no archive at all.
    static VbError openFailure(int zipCode, int systemError, const QString &source,
                               const QString &archivePath);
};

} // namespace qelm
