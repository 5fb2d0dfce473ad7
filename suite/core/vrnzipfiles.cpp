/*
 * Builds a list of file names and hands it, with the archive settings, to OzvZip in a single call.
 * Names are matched without regard to case, and the placeholder at the head is filtered out on the
 * way. List errors are raised as VbError, while a failed run comes back as a return code whose
 * text is kept by the module beneath, not by the object.
 */
#include "vrnzipfiles.h"

#include "vrnunzipmodule.h"

#include "platform/core/vberror.h"

namespace qelm {

VrnZipFiles::VrnZipFiles() : m_names{QString::fromLatin1(Placeholder)} {}

qint32 VrnZipFiles::ZipFileCount() const
{
    // The placeholder is not counted: with two files added the list holds three names and the
    // answer is 2.
    return m_names.isEmpty() ? 0 : qint32(m_names.size() - 1);
}

void VrnZipFiles::AddFile(const QString &FileName)
{
    if (m_names.contains(FileName, Qt::CaseInsensitive)) {
        throw VbError(ErrAlreadyInList, QStringLiteral("VrnZip::AddFile"),
                      QStringLiteral("File is already in Zip List"));
    }
    m_names.append(FileName);
}

void VrnZipFiles::RemoveFile(const QString &FileName)
{
    qsizetype at = 0;
    while (at < m_names.size() && m_names.at(at).compare(FileName, Qt::CaseInsensitive) != 0)
        ++at;
    if (at == m_names.size()) {
        throw VbError(ErrNotInList, QStringLiteral("VrnZip::RemoveFile"),
                      QStringLiteral("File is not in Zip List"));
    }
    m_names.removeAt(at);
}

qint32 VrnZipFiles::MakeZipFile()
{
    const QString source = QStringLiteral("VrnZipFiles::MakeZipFile");
    try {
        // The limit counts the placeholder too, so 99 added files pass and 100 raise the error
        // before OzvZip is reached.
        if (m_names.size() > MaxEntries)
            throw VbError(vberr::SubscriptOutOfRange, source,
                          QStringLiteral("Subscript out of range"));
        Vrn_UN_ZIP_Module::ZipArguments arguments;
        arguments.archiveName = m_zipFileName;
        for (const QString &name : std::as_const(m_names)) {
            // The placeholder names no file; it cannot be added, so only it matches.
            if (name.compare(QLatin1String(Placeholder), Qt::CaseInsensitive) != 0)
                arguments.names.append(name);
        }
        arguments.recurse = m_recurseFolders;
        arguments.update = m_updatingZip;
        arguments.privateArchive = m_privateArchive;
        arguments.rootDirectory = m_rootDirectory;
        return Vrn_UN_ZIP_Module::OzvZip(arguments);
    } catch (const VbError &e) {
        // Number and description are kept, but the source becomes this method whichever layer
        // raised the error.
        throw VbError(e.number(), source, e.description());
    }
}

QString VrnZipFiles::GetLastMessage() const
{
    return Vrn_UN_ZIP_Module::LastMessage();
}

} // namespace qelm
