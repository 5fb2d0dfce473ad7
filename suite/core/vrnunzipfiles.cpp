/*
 * Turns the settings kept in the object into one argument record and runs the unzip module with
 * it. The object itself holds no result: the code is returned and the message text lives in the
 * module.
 */
#include "vrnunzipfiles.h"

#include "vrnunzipmodule.h"

#include "platform/core/vberror.h"

namespace qelm {

qint32 VrnUnzipFiles::Unzip(const QString &ZipFileName, const QString &ExtractDir)
{
    try {
        // A name given here stays for later calls, so a following Unzip() without arguments uses
        // the same archive and folder.
        if (!ZipFileName.isEmpty())
            m_zipFileName = ZipFileName;
        if (!ExtractDir.isEmpty())
            m_extractDir = ExtractDir;
        Vrn_UN_ZIP_Module::UnzipArguments arguments;
        arguments.archiveName = m_zipFileName;
        arguments.destination = m_extractDir;
        arguments.freshen = m_extractNewer;
        arguments.spacesToUnderscores = m_spaceToUnderScore;
        arguments.prompt = m_promptOverwrite;
        arguments.quietLevel = m_messageLevel;
        arguments.standardOutput = m_writeToStdOut;
        arguments.test = m_testZip;
        arguments.list = m_extractList;
        arguments.onlyNewer = m_extractOnlyNewer;
        arguments.comment = m_displayComment;
        arguments.keepFolders = m_honorDirectories;
        arguments.overwrite = m_overWriteFiles;
        arguments.lineEnds = m_convertCRtoCRLF;
        arguments.verbose = m_verbose;
        arguments.caseSensitive = m_caseSensitive;
        arguments.privilege = m_privilege;
        return Vrn_UN_ZIP_Module::OzvUnzip(arguments);
    } catch (const VbError &e) {
        // Number and description are kept; only the source changes, from the module's name to this
        // method's.
        throw VbError(e.number(), QStringLiteral("VrnUnZipFiles::Unzip"), e.description());
    }
}

QString VrnUnzipFiles::GetLastMessage() const
{
    return Vrn_UN_ZIP_Module::LastMessage();
}

} // namespace qelm
