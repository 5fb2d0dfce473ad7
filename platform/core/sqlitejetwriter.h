#pragma once

#include "jetwriter.h"

namespace qelm::db::jet {

// Writes the Jet SQL dialect for SQLite. The built-in functions run as the
// SQL functions registered on every connection (SqliteJetFunctions); the
// writer only adds what SQLite's own operators do differently: -1 for True,
// division as a fraction and by zero as an error, text joined with & and
// compared without regard to case, dates as "yyyy-MM-dd HH:mm:ss" text.
class SqliteJetWriter : public JetWriter
{
public:
    using JetWriter::JetWriter;

protected:
    QString identifier(const QString &name, bool stored) const override;
    QString quotedAlias(const QString &alias) const override;
    bool aliasesBareColumns() const override { return false; }
    bool expandsStars() const override { return false; }
    Written dateLiteral(const QDateTime &value, bool hasTime) const override;
    Written parameter(int index, SqlType type) const override;
    Written asValue(const Written &w) const override;
    QString asPredicate(const Written &w) const override;
    Written notOf(const Written &w) const override;
    Written negate(const Written &w) const override;
    Written arithmetic(const QString &op, const Written &a, const Written &b) const override;
    Written concatenate(const Written &a, const Written &b) const override;
    QString inList(const Written &a, const std::vector<Written> &values,
                   bool negated) const override;
    Written compare(const QString &op, const Written &a, const Written &b) const override;
    Written like(const Written &a, const Written &b, bool negated) const override;
    Written call(const Function &f, const QString &writtenName, bool dollar,
                 const std::vector<Written> &args, int pos) const override;
    QString orderKey(const Written &w) const override;
};

} // namespace qelm::db::jet
