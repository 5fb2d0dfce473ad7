#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace qelm::plr {

class Recordset;

// What every record class of the data core shares: its debug number and
// instance log line, one record set over its data member's table, and the
// steps of loading and saving a row by its GUID key. Without a data
// environment the record set is missing and every use of it raises error 91
// to the caller.
class RecordBase : public QObject
{
    Q_OBJECT

public:
    ~RecordBase() override;

    long debugNumber() const { return m_debugId; }
    // The record set the object works on (nullptr when it has none).
    Recordset *recordset() const { return m_rs.get(); }

protected:
    // Takes the debug number and writes "Core.'<className>' instance <n>".
    RecordBase(const char *className, int dataMember, QObject *parent);

    QString where(const char *member) const;
    // The record set, or error 91 when there is none.
    Recordset &rs(const char *member) const;
    // A fresh record set of the data member (Nothing without a connection),
    // requeried when asked.
    void fetch(bool requery = false);

    // Requeries (when asked) and searches "<key>='<guid>'" from the current
    // row; answers whether the row was found.
    bool findKey(const char *member, const QString &keyColumn, const QString &guid,
                 bool requery = true);
    // Adds a new row and puts a new GUID into its key column.
    void addWithNewKey(const char *member, const QString &keyColumn);
    // The start of a save: the row of guid (requeried and found; when it is
    // not there the writes that follow fail) or a new row with a new key.
    void startSave(const char *member, const QString &keyColumn, const QString &guid);
    // Updates the row and answers its key as text.
    QString finishSave(const char *member, const QString &keyColumn);

    // Reading a column of the current row.
    QVariant column(const char *member, const QString &name) const;
    QString textColumn(const char *member, const QString &name) const; // Null raises 94
    QString nullToTextColumn(const char *member, const QString &name) const;
    QString numberColumn(const char *member, const QString &name) const;
    void setColumn(const char *member, const QString &name, const QVariant &value);

    const char *m_className;

private:
    int m_member;
    long m_debugId;
    std::unique_ptr<Recordset> m_rs;
};

// Value conversions of the toolbox, as the record classes apply them.
QString asText(const QVariant &value);     // the runtime's text; Null raises 94
QString nullToText(const QVariant &value); // "" for Null
QString numberFieldToText(const QVariant &value);
QVariant guidTextToFieldValue(const QString &text); // Null for ""
bool asBool(const QVariant &value);                 // the runtime's Boolean conversion

// Adds a row to the record set and puts a new GUID into its key column;
// raises when no key could be written (the row is dropped then).
void addRowWithNewKey(Recordset &recordset, const QString &keyColumn, const QString &source);

} // namespace qelm::plr
