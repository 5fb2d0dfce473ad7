#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace qelm {

namespace db {
class Connection;
}

// The swipe status types of tblSwipeStatus as their browser and editor keep
// them. Types are known by name: Remove hides every row of the name, Edit
// changes the first. Every value is bound, so any name is only a name.
class SwipeStatusStore
{
public:
    struct Status
    {
        QVariant rowRef; // the row read; empty for a new type
        QString name;
        QString description;
        qint32 colour = 0;
        qint32 length = 0;
        qint32 tolerance = 0; // StatusLimit - StatusLength
        bool work = false;
    };

    explicit SwipeStatusStore(db::Connection &connection);

    // Names of the visible types in the order the database keeps them:
    // browserState 1 only internal ones, 2 only the others, else all.
    QStringList names(int browserState);
    // StatusVisible 0 on every row of the name.
    void hide(const QString &name);
    // The first row of the name; nothing when there is none.
    std::optional<Status> first(const QString &name);
    // A new type: StatusCode the largest code plus 2 (the code comes from
    // the shared connection, which this store is meant to work on), visible,
    // editable and internal, without a priority. Answers the code given.
    qint32 add(const Status &status);
    // Changes the row the status was read from.
    void change(const Status &status);

    // A whole number of minutes as typed, blanks around allowed; nothing
    // for anything else (letters, a fraction, an empty box, a sign).
    static std::optional<qint32> minutes(const QString &text);

private:
    db::Connection &m_connection;
};

} // namespace qelm
