/*
 * Runs whole zip and unzip jobs from an argument record, using ZipWriter and ZipReader for the
 * work. Each run clears one shared message text, sets the options and handlers, does the job and
 * turns a raised VbError into a result code. Messages collected on the way stay readable until the
 * next run of either kind. The two runs differ on other exceptions: zipping shows a box and
 * returns a code, unzipping raises a VbError to its caller.
 */
#include "vrnunzipmodule.h"

#include "platform/core/messages.h"
#include "platform/core/vberror.h"
#include "platform/core/ziperror.h"
#include "platform/core/zipreader.h"
#include "platform/core/zipwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <new>

namespace qelm::Vrn_UN_ZIP_Module {

namespace {

// A function-local static, made on first use and shared by zipping and unzipping. Lines are joined
// with a newline between them and none at the end.
QString &lastMessageText()
{
    static QString text;
    return text;
}

void appendMessage(const QString &line)
{
    QString &text = lastMessageText();
    if (!text.isEmpty())
        text += QLatin1String("\n");
    text += line;
}

// Lets pending window events run while a long archive is written or read.
bool keepResponsive(double)
{
    // Without an application object there are no events to run. The progress value is ignored and
    // the answer is always true.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return true;
}

// Error numbers without a case of their own end as ZE_LOGIC.
qint32 zipResultOf(int number)
{
    switch (number) {
    case ziperr::NothingToArchive:
        return ZE_NONE;
    case vberr::FileNotFound:
    case vberr::PathNotFound:
        return ZE_OPEN;
    case vberr::DiskFull:
        return ZE_WRITE;
    case vberr::PathFileAccess:
    case vberr::PermissionDenied:
        return ZE_CREAT;
    case ziperr::DuplicateEntry:
        return ZE_PARMS;
    case ziperr::Cancelled:
        return ZE_ABORT;
    case ziperr::NotZipArchive:
    case ziperr::ArchiveDamaged:
        return ZE_FORM;
    default:
        return ZE_LOGIC;
    }
}

// Kept apart from the zip table because the same number can mean something else: a file not found
// is ZE_OPEN when zipping but PK_NOZIP here.
qint32 unzipResultOf(int number)
{
    switch (number) {
    case vberr::FileNotFound:
    case ziperr::NotZipArchive:
        return PK_NOZIP;
    case ziperr::ArchiveDamaged:
        return PK_BADERR;
    case ziperr::PasswordRequired:
    case ziperr::WrongPassword:
        return IZ_BADPWD;
    case ziperr::Unsupported:
        return IZ_UNSUP;
    case ziperr::Cancelled:
        return IZ_CTRLC;
    case vberr::DiskFull:
        return PK_DISK;
    case ziperr::EntryNotFound:
        return PK_FIND;
    case ziperr::EntryTooLarge:
        return PK_MEM;
    default:
        return PK_ERR;
    }
}

void showRecoverableError(int number, const QString &description)
{
    MsgBox(QStringLiteral("Recoverable Error.\n\n") + QString::number(number) + description,
           vbOKOnly);
}

// Only No and Cancel are tested, so any other answer of the box counts as Yes.
ZipReader::OverwriteAnswer askOverwrite(const QString &path)
{
    const int answer =
        MsgBox(QStringLiteral("Overwrite ") + path + QStringLiteral("?"),
               vbYesNoCancel | vbExclamation, QStringLiteral("OzvUnZip32 - File Already Exists!"));
    if (answer == vbNo)
        return ZipReader::OverwriteAnswer::No;
    if (answer == vbCancel)
        return ZipReader::OverwriteAnswer::None; // keep this one and every later one
    return ZipReader::OverwriteAnswer::Yes;
}

QString askPassword(const QString &)
{
    // An empty answer gives up; the reader asks no more during the run.
    return InputBox(QStringLiteral("Please Enter The Password!"));
}

void listEntries(const ZipReader &reader)
{
    appendMessage(QStringLiteral("  Length      Date    Time    Name"));
    qint64 total = 0;
    for (const ZipEntry &e : reader.entries()) {
        // The size is filled in first, then date and name together in one pass, so a name that
        // contains something like %3 is not taken for a place marker.
        appendMessage(QStringLiteral("%1  %2   %3")
                          .arg(e.size, 8)
                          .arg(e.modified.toString(QStringLiteral("dd/MM/yyyy HH:mm")), e.name));
        total += e.size;
    }
    // The count and the total take in each entry the reader lists, folders too.
    appendMessage(QStringLiteral("%1   %2 files").arg(total, 8).arg(reader.entries().size()));
}

} // namespace

QString LastMessage()
{
    return lastMessageText();
}

qint32 OzvZip(const ZipArguments &arguments)
{
    lastMessageText().clear();
    try {
        ZipWriter writer(arguments.archiveName);
        QString root = arguments.rootDirectory;
        // Backslashes become slashes first, so C:\Data is passed on as C:/Data; an empty root
        // becomes a single slash.
        root.replace(QLatin1Char('\\'), QLatin1Char('/'));
        writer.setBaseFolder(root.isEmpty() ? QStringLiteral("/") : root);
        writer.setKeepFolderNames(!arguments.dropFolderNames);
        writer.setRecurseFolders(arguments.recurse);
        writer.setUpdateExisting(arguments.update);
        writer.setPrivate(arguments.privateArchive);
        writer.setIncludeHidden(true);
        // The handler refers to the caller's arguments, which outlive the writer. Quiet drops the
        // writer's own messages, but not the verbose lines or the error line below.
        writer.setMessageHandler([&arguments](const QString &message) {
            if (!arguments.quiet)
                appendMessage(message);
        });
        writer.setProgressHandler(keepResponsive);
        writer.addPaths(arguments.names);
        // The options above must be set by now, as this call does the writing; its list of names
        // serves only the verbose output.
        const QStringList written = writer.write();
        if (arguments.verbose) {
            for (const QString &name : written)
                appendMessage(QStringLiteral("  adding: ") + name);
        }
        return ZE_OK;
    } catch (const VbError &e) {
        appendMessage(QStringLiteral("zip error: ") + e.description());
        return zipResultOf(e.number());
    } catch (const std::bad_alloc &) {
        showRecoverableError(7, QStringLiteral("Out of memory"));
        return ZE_MEM;
    } catch (const std::exception &e) {
        showRecoverableError(51, QString::fromLocal8Bit(e.what()));
        return ZE_LOGIC;
    }
}

qint32 OzvUnzip(const UnzipArguments &arguments)
{
    lastMessageText().clear();
    try {
        // Opened inside the try block, so a VbError raised for the archive itself also ends as a
        // message and a result code.
        ZipReader reader(arguments.archiveName);
        reader.setMessageHandler([](const QString &message) { appendMessage(message); });
        reader.setProgressHandler(keepResponsive);
        reader.setPasswordHandler(askPassword);
        // Stands before the modes below, so the archive comment can accompany a listing, a test or
        // an extraction.
        if (arguments.comment && !reader.comment().isEmpty())
            appendMessage(reader.comment());
        // The modes exclude each other in this order: listing wins over testing, testing over
        // standard output. Each returns before the destination folder is used.
        if (arguments.list != 0) {
            listEntries(reader);
            return PK_OK;
        }
        if (arguments.test) {
            reader.test();
            // Reached only when test() raises nothing; a VbError from it goes to the handler below
            // and gives an error code.
            appendMessage(QStringLiteral("No errors detected in compressed data of %1.")
                              .arg(arguments.archiveName));
            return PK_OK;
        }
        if (arguments.standardOutput) {
            QFile out;
            // A QFile opened on an existing FILE only flushes it on closing, so stdout stays open
            // for the rest of the program.
            if (!out.open(stdout, QIODevice::WriteOnly))
                return PK_ERR;
            for (const ZipEntry &e : reader.entries()) {
                // Folders and symbolic links are passed over; the other entries follow one another
                // with no name or separator between them.
                if (!e.isFolder && !e.isSymLink)
                    out.write(reader.readEntry(e.name));
            }
            return PK_OK;
        }
        reader.setKeepFolderNames(arguments.keepFolders);
        reader.setSpacesToUnderscores(arguments.spacesToUnderscores);
        // When both are set, freshen wins and onlyNewer has no effect.
        if (arguments.freshen)
            reader.setSelection(ZipReader::Selection::Freshen);
        else if (arguments.onlyNewer)
            reader.setSelection(ZipReader::Selection::Update);
        // Overwrite is tested first, so prompt counts only while overwrite is off. VrnUnzipFiles
        // starts with overwrite on, so its caller must clear OverWriteFiles for the question to
        // appear.
        if (arguments.overwrite) {
            reader.setOverwrite(ZipReader::Overwrite::Always);
        } else if (arguments.prompt) {
            reader.setOverwrite(ZipReader::Overwrite::Ask);
            reader.setOverwriteHandler(askOverwrite);
        } else {
            reader.setOverwrite(ZipReader::Overwrite::Never);
        }
        // An empty destination means the folder that is current at the time of the call.
        const QString destination =
            arguments.destination.isEmpty() ? QDir::currentPath() : arguments.destination;
        const QStringList written = reader.extract(destination);
        // The names are added after the whole extraction. At level 2, where VrnUnzipFiles starts,
        // they appear only with verbose; at level 1 they always do.
        if (arguments.quietLevel < 2 || arguments.verbose) {
            for (const QString &path : written)
                appendMessage(QStringLiteral("  inflating: ") + path);
        }
        return PK_OK;
    } catch (const VbError &e) {
        appendMessage(QStringLiteral("unzip error: ") + e.description());
        return unzipResultOf(e.number());
    } catch (const std::bad_alloc &) {
        // Raised instead of returned, so VrnUnzipFiles::Unzip can pass it on under its own source
        // name.
        throw VbError(7, QStringLiteral("CodeModule::OzvUnzip"), QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        throw VbError(51, QStringLiteral("CodeModule::OzvUnzip"), QString::fromLocal8Bit(e.what()));
    }
}

} // namespace qelm::Vrn_UN_ZIP_Module
