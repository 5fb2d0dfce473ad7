#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace qelm {

class ctlReporter;

// Letters merged from a report's first query: the letter (an OpenDocument
// text or a DOCX) holds database fields, MERGEFIELDs or «Field» markers; one
// merged document of the same kind holds a copy per record, a page break
// between them. The user either opens it or has it printed as a PDF made by
// headless LibreOffice.
class ReportMailMerge
{
public:
    enum class Kind { Odt, Docx };

    static void run(ctlReporter &runner);

    // Merges rows into the letter and writes the result (a file of staff
    // data: privateFileMode); raises when the letter is neither kind.
    static Kind merge(const QString &letter, const QString &output, const QStringList &columns,
                      const QList<QVariantList> &rows);
    // The document body filled for one record (XML of content.xml's text or
    // document.xml's body).
    static QString fillOdt(const QString &body, const QStringList &columns,
                           const QVariantList &row);
    static QString fillDocx(const QString &body, const QStringList &columns,
                            const QVariantList &row);

    // A PDF of the document by headless LibreOffice with a profile of its
    // own, put in folder as a file of staff data (privateFileMode); raises
    // with a clear message when LibreOffice is not installed.
    static QString convertToPdf(const QString &document, const QString &folder);
    static QString sofficePath();

    // How a merged document is opened for viewing (the desktop's handler);
    // tests replace it.
    using Opener = std::function<bool(const QString &path)>;
    static void setOpener(Opener opener);
};

} // namespace qelm
