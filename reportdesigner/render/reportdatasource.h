#pragma once

#include <QString>
#include <QStringList>

namespace qelm {
class Recordset;
}

namespace qelm::quillet {

// Where the renderer gets the rows of a data box: the named statements of
// the open report, prepared with the host's parameter values.
class ReportDataSource
{
public:
    virtual ~ReportDataSource();

    // The statement names of the working report file, in file order.
    virtual QStringList statementNames() = 0;
    // Prepares the named statement and answers its final text (the values
    // in place). Raises when the statement is missing or cannot be prepared.
    virtual QString prepare(const QString &statement) = 0;
    // Runs the statement prepared last on the read-only road and fills the
    // record set with its rows. Raises when the data source refuses it.
    virtual void fill(Recordset &records) = 0;
};

} // namespace qelm::quillet
