#pragma once

#include <QString>

namespace qelm {

// Extracts one zip archive into a folder. A fresh object keeps folder
// names, overwrites without asking, and shows no progress messages.
// Entries that are absolute or climb out of the folder are refused: nothing
// of such an archive is extracted.
class VrnUnzipFiles
{
public:
    bool ExtractNewer() const { return m_extractNewer; }
    void setExtractNewer(bool value) { m_extractNewer = value; }
    bool SpaceToUnderScore() const { return m_spaceToUnderScore; }
    void setSpaceToUnderScore(bool value) { m_spaceToUnderScore = value; }
    bool PromptOverwrite() const { return m_promptOverwrite; }
    void setPromptOverwrite(bool value) { m_promptOverwrite = value; }
    qint32 MessageLevel() const { return m_messageLevel; }
    void setMessageLevel(qint32 value) { m_messageLevel = value; }
    bool WriteToStdOut() const { return m_writeToStdOut; }
    void setWriteToStdOut(bool value) { m_writeToStdOut = value; }
    bool TestZip() const { return m_testZip; }
    void setTestZip(bool value) { m_testZip = value; }
    qint32 ExtractList() const { return m_extractList; }
    void setExtractList(qint32 value) { m_extractList = value; }
    bool ExtractOnlyNewer() const { return m_extractOnlyNewer; }
    void setExtractOnlyNewer(bool value) { m_extractOnlyNewer = value; }
    bool DisplayComment() const { return m_displayComment; }
    void setDisplayComment(bool value) { m_displayComment = value; }
    bool HonorDirectories() const { return m_honorDirectories; }
    void setHonorDirectories(bool value) { m_honorDirectories = value; }
    bool OverWriteFiles() const { return m_overWriteFiles; }
    void setOverWriteFiles(bool value) { m_overWriteFiles = value; }
    bool ConvertCRtoCRLF() const { return m_convertCRtoCRLF; }
    void setConvertCRtoCRLF(bool value) { m_convertCRtoCRLF = value; }
    bool Verbose() const { return m_verbose; }
    void setVerbose(bool value) { m_verbose = value; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool value) { m_caseSensitive = value; }
    qint32 Privilege() const { return m_privilege; }
    void setPrivilege(qint32 value) { m_privilege = value; }
    QString ZipFileName() const { return m_zipFileName; }
    void setZipFileName(const QString &value) { m_zipFileName = value; }
    QString ExtractDir() const { return m_extractDir; }
    void setExtractDir(const QString &value) { m_extractDir = value; }

    // Non-empty arguments first replace ZipFileName and ExtractDir. Answers
    // 0 on success, else an Info-ZIP unzip code with the reason in
    // GetLastMessage(). Unexpected failures are raised with the source
    // "VrnUnZipFiles::Unzip".
    qint32 Unzip(const QString &ZipFileName = QString(), const QString &ExtractDir = QString());
    QString GetLastMessage() const;

private:
    bool m_extractNewer = false;
    bool m_spaceToUnderScore = false;
    bool m_promptOverwrite = false;
    qint32 m_messageLevel = 2;
    bool m_writeToStdOut = false;
    bool m_testZip = false;
    qint32 m_extractList = 0;
    bool m_extractOnlyNewer = false;
    bool m_displayComment = false;
    bool m_honorDirectories = true;
    bool m_overWriteFiles = true;
    bool m_convertCRtoCRLF = false;
    bool m_verbose = false;
    bool m_caseSensitive = true;
    qint32 m_privilege = 0;
    QString m_zipFileName;
    QString m_extractDir;
};

} // namespace qelm
