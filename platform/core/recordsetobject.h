#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm {

// The rows of one statement, read whole, with a current row as the data
// access record sets had (ProgID "Qelm_Platform.Recordset"): Open runs a
// statement of the Jet SQL dialect on the read-only road of a connection,
// then EOF and BOF, MoveFirst and MoveNext, and values by field name or
// position. Closed until opened.
class Recordset : public QObject
{
    Q_OBJECT
    // EOF is a C macro: the property is named Eof, and late-bound calls ignore case.
    Q_PROPERTY(bool Eof READ isEof)
    Q_PROPERTY(bool BOF READ isBof)
    Q_PROPERTY(qint32 RecordCount READ recordCount)
    Q_PROPERTY(qint32 State READ state)

public:
    Q_INVOKABLE explicit Recordset(QObject *parent = nullptr);

    // ActiveConnection: a Qelm_Platform.Connection, a db::Connection, or any
    // object with a ConnectionString. Only reading statements run.
    Q_INVOKABLE void Open(const QString &Source, QObject *ActiveConnection);
    // Holds the given rows (opened on the first one).
    void open(const QStringList &fields, const QList<QVariantList> &rows);
    Q_INVOKABLE void Close();
    Q_INVOKABLE void MoveFirst();
    Q_INVOKABLE void MoveNext();
    // The current row's value of a field given by name or position.
    Q_INVOKABLE QVariant Fields(const QVariant &Index) const;
    Q_INVOKABLE qint32 FieldCount() const { return qint32(m_fields.size()); }
    Q_INVOKABLE QString FieldName(qint32 Index) const { return m_fields.value(Index); }

    bool isOpen() const { return m_open; }
    qint32 state() const { return m_open ? 1 : 0; }
    // Raise 3704 when closed.
    bool isEof() const;
    bool isBof() const;
    qint32 recordCount() const;
    const QStringList &fields() const { return m_fields; }
    // Raise 3021 at BOF or EOF, 3265 for a field it lacks, 3704 when closed.
    QVariant value(const QString &field) const;
    QVariant value(int field) const;
    // The position of a field by exact name; -1 when there is none.
    int fieldIndex(const QString &field) const;

private:
    void requireOpen() const;

    bool m_open = false;
    QStringList m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_at = 0;
};

} // namespace qelm
