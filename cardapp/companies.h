#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace qelm {
namespace db {
class Connection;
}
} // namespace qelm

namespace qelm::cardapp {

struct CompanyRow
{
    QString id;
    QString name;
};

// The companies of the staff database, as the card application needs them.
class Companies
{
public:
    // Every company, deleted ones too; by name when ordered, else as stored.
    static QList<CompanyRow> list(db::Connection &connection, bool byName);
    // Adds the placeholder company with a new key and answers the key.
    static QString insertDefault(db::Connection &connection);
    // The company to work with: the only one; the selector's choice when
    // there are several; with none, the placeholder added at most once (when
    // addDefault) or "" (the caller keeps its choice).
    static QString choose(db::Connection &connection, bool addDefault,
                          const std::function<QString()> &selector);
};

} // namespace qelm::cardapp
