#pragma once

#include "staffdb/guidfield.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace qelm::db {
class Connection;
}

namespace qelm::plr {

// A client-side record set: the rows of a table (or of a statement) read
// whole into memory, in the order they were added, with a current row, as
// the data core's classes walk them. Writes go to the database at once (Update,
// Delete) and only through bound values; the connection stays alive while a
// record set still holds it.
//
// A table record set is updatable: each row remembers the database's own
// row identity (the rowid on SQLite, the insertorder column on PostgreSQL),
// so that a change reaches exactly the row it was read from. A statement
// record set is read-only.
//
// Values: a NULL column reads as a typed null QVariant (the runtime's Null,
// which text conversions refuse), never as "". Errors are VbErrors with the
// data layer's numbers.
class Recordset : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool eof READ eof)
    Q_PROPERTY(bool bof READ bof)
    Q_PROPERTY(int RecordCount READ recordCount)
    Q_PROPERTY(int State READ state)
    Q_PROPERTY(QString Source READ source)

public:
    // The data layer's error numbers.
    static constexpr int ErrNoCurrentRow = 3021;
    static constexpr int ErrBadArguments = 3001;
    static constexpr int ErrItemNotFound = 3265;
    static constexpr int ErrNotUpdatable = 3251;
    static constexpr int ErrClosed = 3704;
    static constexpr int ErrRowNotFound = -2147217864;

    // The column that gives PostgreSQL tables their insertion order.
    static QString orderColumn() { return QStringLiteral("insertorder"); }

    // All rows of a table, or the rows that meet a condition with bound
    // values ("registeruserguid = ?"); the condition is the caller's own
    // fixed text.
    static std::unique_ptr<Recordset> openTable(std::shared_ptr<db::Connection> connection,
                                                const QString &table,
                                                const QString &condition = QString(),
                                                const QVariantList &params = {});
    // The rows of a statement, read-only.
    static std::unique_ptr<Recordset> openStatement(std::shared_ptr<db::Connection> connection,
                                                    const QString &sql,
                                                    const QVariantList &params = {});
    ~Recordset() override;

    // A record set of the same rows and source, on its first row; changes
    // through either one reach the same database rows.
    std::unique_ptr<Recordset> clone() const;
    Q_INVOKABLE QObject *Clone() const;

    // Reads the rows again (a pending change is dropped) and moves to the
    // first one.
    Q_INVOKABLE void Requery();
    Q_INVOKABLE void Close();
    bool isOpen() const { return m_open; }
    int state() const { return m_open ? 1 : 0; }
    QString source() const { return m_source; }
    bool isUpdatable() const { return !m_table.isEmpty(); }

    bool eof() const;
    bool bof() const;
    int recordCount() const;
    bool isEmpty() const { return m_rows.isEmpty(); }

    Q_INVOKABLE void MoveFirst();
    Q_INVOKABLE void MoveLast();
    Q_INVOKABLE void MoveNext();
    Q_INVOKABLE void MovePrevious();

    // Searches from the current row on for the first row that meets the
    // criterion "<column> = '<text>'", "<column> = <number>" or
    // "<column> LIKE '<pattern>'" (* or % any run, ? or _ one character);
    // text compares without regard to case and Null meets nothing. Everything
    // between the first and the last quote is the text, quotes included.
    // Not found (or started at the end): the record set stands at its end.
    Q_INVOKABLE bool Find(const QString &criterion);

    QStringList fieldNames() const { return m_fields; }
    // The value of a column of the current row (3021 without one, 3265 for
    // an unknown column).
    Q_INVOKABLE QVariant value(const QString &field) const;
    // Sets a column of the current row; an invalid QVariant stores Null. A
    // text that is no number for a numeric column raises 13.
    Q_INVOKABLE void setValue(const QString &field, const QVariant &value);

    // Starts a new row at the end, current from now on; written by Update.
    Q_INVOKABLE void AddNew();
    // Writes the pending new row or the changed columns of the current row
    // and reads the row back as the database stored it.
    Q_INVOKABLE void Update();
    Q_INVOKABLE void CancelUpdate();
    // Deletes the current row; the next row becomes current.
    Q_INVOKABLE void Delete();

private:
    struct Row
    {
        QVariant identity; // invalid for a row not written yet
        QList<QVariant> values;
        QList<bool> changed;
    };

    Recordset(std::shared_ptr<db::Connection> connection, QString source);
    void load();
    void requireOpen(const char *member) const;
    void requireCurrent(const char *member) const;
    int fieldIndex(const QString &name, const char *member) const;
    QVariant normalized(int field, const QVariant &value) const;
    QVariant stored(int field, const QVariant &value) const;
    void readBack(Row &row);
    void dropPending();
    QString identityExpression() const;

    std::shared_ptr<db::Connection> m_connection;
    QString m_source;
    QString m_table;     // set for an updatable record set
    QString m_condition; // its condition, with m_params
    QVariantList m_params;
    bool m_open = false;
    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> position
    QList<QMetaType> m_types;
    QList<Row> m_rows;
    qsizetype m_position = 0; // -1 before the first row, size() after the last
    bool m_adding = false;
};

// A column of a record set's current row, as the key writer fills it.
class RecordsetField : public GuidField
{
public:
    RecordsetField(Recordset &recordset, QString name)
        : m_recordset(recordset), m_name(std::move(name))
    {
    }
    QString name() const override { return m_name; }
    QVariant value() const override { return m_recordset.value(m_name); }
    void setValue(const QVariant &value) override { m_recordset.setValue(m_name, value); }

private:
    Recordset &m_recordset;
    QString m_name;
};

// The runtime's Null: a value that is there and holds nothing.
inline QVariant nullValue()
{
    return QVariant(QMetaType::fromType<QString>());
}

} // namespace qelm::plr
