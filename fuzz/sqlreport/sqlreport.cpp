// SQL report files (.lxr) and the older .tnr files they are imported from:
// read whole into a report or refused, leaving the report as it was.

#include "fuzzsupport.h"

#include "reportdesigner/query/reportfile.h"
#include "reportdesigner/query/sqlreport.h"
#include "reportdesigner/query/tnrimport.h"

using namespace qelm;
using namespace qelm::quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QByteArray input = fuzz::bytes(data, size);
    fuzz::refusalIsClean([&] {
        SqlReport report;
        ReportFile::parse(QString::fromUtf8(input), report);
        QString again;
        ReportFile::toText(report, &again);
    });
    const QString lxr = fuzz::inputFile(input, QStringLiteral("input.lxr"));
    fuzz::refusalIsClean([&] {
        SqlReport report;
        ReportFile::load(lxr, report, false);
        ReportFile::statementNames(lxr);
    });
    const QString tnr = fuzz::inputFile(input, QStringLiteral("input.tnr"));
    fuzz::refusalIsClean([&] {
        SqlReport report;
        TnrImport::import(tnr, report, false);
    });
    return 0;
}
