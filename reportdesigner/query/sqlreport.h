#pragma once

#include "parametermodel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qelm::quillet {

// One named statement; its text is its lines, each followed by CR LF.
struct ReportStatement
{
    QString name;
    QString text;

    bool operator==(const ReportStatement &) const = default;
};

// The data half of a report, as its SQL report file holds it: the
// parameters and the named statements, in the order they were added.
class SqlReport
{
public:
    ParameterModel parameters;
    QList<ReportStatement> statements;

    // The editor's New: parameters and statements emptied.
    void clear();
    // Stores a statement under a name (appended, as the editor adds them).
    void AddStatement(const QString &name, const QString &text);
    QStringList statementNames() const;
    // -1 when no statement has that name (compared with letter case).
    int indexOfStatement(const QString &name) const;

    bool operator==(const SqlReport &) const = default;
};

} // namespace qelm::quillet
