#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm::quillet {

// The library-wide values of the report queries, one set per thread: the
// host's parameter answers (names and values, position i of one belongs to
// position i of the other), the last prepared report query and the flag
// set while a rendering runs.
struct ReportQueryState
{
    QStringList ParamFieldCollection;
    QVariantList ParamValueCollection;
    QString CurrentReportSQL;
    bool GeneratingOutput = false;

    static ReportQueryState &current();
};

} // namespace qelm::quillet
