#pragma once

#include <QString>
#include <QStringList>

// The layer under the zip wrappers (VrnZipFiles, VrnUnzipFiles): runs one
// archive or extraction on the platform zip core, keeps the last run's
// message text, and answers the questions of a run (password, overwrite)
// through the message service. Results keep the Info-ZIP return codes, so
// 0 is success and callers show LastMessage() for anything else.
namespace qelm::Vrn_UN_ZIP_Module {

// Info-ZIP zip return codes.
enum ZipResult : qint32 {
    ZE_OK = 0,
    ZE_FORM = 3,   // archive structure invalid (updating a damaged archive)
    ZE_MEM = 4,    // out of memory
    ZE_LOGIC = 5,  // internal error
    ZE_ABORT = 9,  // cancelled
    ZE_NONE = 12,  // nothing to do
    ZE_WRITE = 14, // error writing (disk full)
    ZE_CREAT = 15, // could not create the archive
    ZE_PARMS = 16, // bad arguments (two files of one entry name)
    ZE_OPEN = 18,  // a listed file could not be opened
};

// Info-ZIP unzip return codes.
enum UnzipResult : qint32 {
    PK_OK = 0,
    PK_ERR = 2,     // errors in the archive or while writing; refused entries
    PK_BADERR = 3,  // severe error in the archive
    PK_MEM = 4,     // an entry too large to handle
    PK_NOZIP = 9,   // archive missing, or no archive
    PK_FIND = 11,   // no matching entry
    PK_DISK = 50,   // disk full
    IZ_CTRLC = 80,  // cancelled
    IZ_UNSUP = 81,  // unsupported compression or encryption
    IZ_BADPWD = 82, // no or wrong password
};

// The text of the last zip or unzip run, shared by both wrapper classes.
QString LastMessage();

struct ZipArguments
{
    QString archiveName;
    QStringList names; // files (and folders) in order
    bool dropFolderNames = false;
    bool recurse = false;
    bool update = false;
    bool freshen = false;     // kept: every caller passes False
    QString rootDirectory;    // base folder of the entry names; "\" is the root
    bool encrypt = false;     // kept only: the archive is never encrypted
    bool systemFiles = false; // kept only
    bool noFolderEntries = false;
    bool privateArchive = false; // staff data: see ZipWriter::setPrivate
    bool verbose = false;
    bool quiet = false;
};

struct UnzipArguments
{
    QString archiveName;
    QString destination;  // the current folder when empty
    bool freshen = false; // replace existing files by newer entries only
    bool spacesToUnderscores = false;
    bool prompt = false;   // ask before overwriting
    qint32 quietLevel = 2; // 2: no progress messages
    bool standardOutput = false;
    bool test = false;
    qint32 list = 0;        // non-zero lists instead of extracting
    bool onlyNewer = false; // new files and newer entries only
    bool comment = false;
    bool keepFolders = true;
    bool overwrite = true; // overwrite without asking
    bool lineEnds = false; // kept only
    bool verbose = false;
    bool caseSensitive = true; // kept only
    qint32 privilege = 0;      // kept only
};

// Clears LastMessage, writes the archive and answers a ZipResult. An
// unexpected failure shows "Recoverable Error." with its number and
// description and answers ZE_LOGIC (ZE_MEM when memory ran out).
qint32 OzvZip(const ZipArguments &arguments);
// Clears LastMessage, extracts (or tests or lists) and answers an
// UnzipResult. Entries that are absolute or climb out of the destination
// are refused and nothing is extracted. Overwrite questions: "Overwrite
// <path>?" with Yes/No/Cancel; password: "Please Enter The Password!".
qint32 OzvUnzip(const UnzipArguments &arguments);

} // namespace qelm::Vrn_UN_ZIP_Module
