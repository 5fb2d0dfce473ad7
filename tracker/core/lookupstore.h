#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace qelm {

namespace db {
class Connection;
}

// The Lookup lists and their entries, on a connection of its own opened
// with the open staff database's connection string for each operation.
class LookupStore
{
public:
    // The connection string of the open staff database (SQLite or PostgreSQL).
    explicit LookupStore(const QString &connectionString);
    ~LookupStore();

    // (TableNumber, Description) by number.
    QList<QPair<qint32, QString>> tables();
    // (DataValue, Description) of one list by code.
    QList<QPair<qint32, QString>> values(qint32 tableNumber);
    // Answers the new entry's code: 1 for an empty list, else the largest + 1.
    qint32 add(qint32 tableNumber, const QString &description);
    void rename(qint32 tableNumber, qint32 dataValue, const QString &description);

    // True for a text that reads as a number ("12", "-3", "1.5").
    static bool isNumeric(const QString &text);
    static QString numericText();

private:
    std::unique_ptr<db::Connection> open() const;
    QString m_connectionString;
};

} // namespace qelm
