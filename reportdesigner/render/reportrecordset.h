#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm::quillet {

// The rows of one report statement, read whole, with a current row as the
// data-access record sets had: BOF and EOF, MoveFirst and MoveNext, values
// by field name. Closed until filled.
class ReportRecordSet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool EOF READ isEof)
    Q_PROPERTY(bool BOF READ isBof)
    Q_PROPERTY(qint32 RecordCount READ recordCount)
    Q_PROPERTY(qint32 State READ state)

public:
    explicit ReportRecordSet(QObject *parent = nullptr);

    // Fills the record set (and opens it) on the first row, or at its end
    // when there are no rows.
    void open(const QStringList &fields, const QList<QVariantList> &rows);
    Q_INVOKABLE void Close();
    Q_INVOKABLE void MoveFirst();
    Q_INVOKABLE void MoveNext();

    bool isOpen() const { return m_open; }
    qint32 state() const { return m_open ? 1 : 0; }
    bool isEof() const;
    bool isBof() const;
    qint32 recordCount() const;
    const QStringList &fields() const { return m_fields; }
    // The current row's value of a field, by exact name or by position.
    // Raises 3021 at BOF or EOF, 3265 for a field the record set lacks,
    // 3704 when closed.
    QVariant value(const QString &field) const;
    QVariant value(int field) const;
    // The position of a field by exact name; -1 when it has none.
    int fieldIndex(const QString &field) const;

private:
    void requireOpen() const;

    bool m_open = false;
    QStringList m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_at = 0;
};

} // namespace qelm::quillet
