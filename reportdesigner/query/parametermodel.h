#pragma once

#include "clsparameter.h"
#include "parameterlabel.h"

#include <QList>
#include <QObject>
#include <QString>

namespace qelm::quillet {

// One entry of the parameter list: the label shown (and used as the
// placeholder) and the key "Key" + parameter number.
struct ParameterEntry
{
    QString label;
    QString key;

    bool operator==(const ParameterEntry &) const = default;
};

// One row of the lookup detail table; lstIndex is the parameter number
// (the digits after "Key").
struct LookupDetailRow
{
    QString lstIndex;
    QString lstMode;
    QString lstSQL;
    QString lstDisplayField;
    QString lstReturnField;

    bool operator==(const LookupDetailRow &) const = default;
};

// What a lookup parameter is set up with.
struct LookupSetup
{
    qint16 mode = 1; // 1 basic, 2 advanced
    QString displayField;
    QString returnField;
    QString sql;
};

// The report's parameters as the SQL editor keeps them: the parameter list,
// the lookup detail table, the counter of parameter numbers and the objects
// of ReportParameters (kept as plain values; objects are made for a host).
class ParameterModel
{
public:
    // Starts a new report: everything emptied, numbering from 1 again.
    void clear();

    // Appends a parameter (list entry, detail row for a lookup, an object of
    // ReportParameters); answers its key.
    QString add(const QString &name, ParamKind kind, const LookupSetup &lookup = {});
    // Changes the entry of key: its label, and for a lookup its detail row
    // (rewritten, or appended when missing). ReportParameters is unchanged.
    bool modify(const QString &key, const QString &name, ParamKind kind,
                const LookupSetup &lookup = {});
    // Removes the entry of key and its detail row; ReportParameters is unchanged.
    bool remove(const QString &key);

    // The first detail row whose lstIndex equals the key without "Key"; -1
    // when there is none.
    int FindLookupDetailRow(const QString &key) const;
    int indexOfKey(const QString &key) const;

    const QList<ParameterEntry> &entries() const { return m_entries; }
    const QList<LookupDetailRow> &lookupRows() const { return m_lookupRows; }
    const QList<ParameterDef> &reportParameters() const { return m_reportParameters; }
    qint16 lastParameterNumber() const { return m_lastParameterNumber; }

    // The parameter of a list entry as its label, key and detail row say.
    ParameterDef definitionOf(int entry) const;

    // Appends as the report file reader does: entry, detail row for a
    // lookup, object; answers the key.
    QString append(const ParameterDef &def);

    // New parameter objects for a host, in the order of ReportParameters.
    QList<clsParameter *> makeReportParameters(QObject *parent = nullptr) const;

    bool operator==(const ParameterModel &) const = default;

private:
    QString nextKey();

    QList<ParameterEntry> m_entries;
    QList<LookupDetailRow> m_lookupRows;
    QList<ParameterDef> m_reportParameters;
    qint16 m_lastParameterNumber = 0;
};

} // namespace qelm::quillet
