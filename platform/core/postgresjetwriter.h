#pragma once

#include "jetwriter.h"

namespace qelm::db::jet {

// Writes the Jet SQL dialect for PostgreSQL. Names are matched against the
// catalogue without regard to case and written quoted as stored; values are
// converted where PostgreSQL's types would refuse what the dialect allows
// (text read as a number, a condition used as -1 or 0); the built-ins are
// native expressions or the session's own functions in pg_temp
// (PostgresJetFunctions), which the road creates on its connection.
class PostgresJetWriter : public JetWriter
{
public:
    using JetWriter::JetWriter;

protected:
    QString identifier(const QString &name, bool stored) const override;
    QString quotedAlias(const QString &alias) const override;
    bool aliasesBareColumns() const override { return true; }
    bool expandsStars() const override { return true; }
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

private:
    // The value as double precision, text, timestamp or bigint, converted as
    // the runtime converts it; Null stays Null.
    QString number(const Written &w) const;
    QString text(const Written &w) const;
    QString date(const Written &w) const;
    QString whole(const Written &w) const;
    // Both sides of a comparison, converted so that PostgreSQL compares them
    // as the dialect does: text without regard to case, a text beside a number
    // or a date read as one.
    std::pair<QString, QString> comparable(const Written &a, const Written &b) const;
    // Two values that one CASE or coalesce returns.
    std::pair<QString, QString> together(const Written &a, const Written &b, SqlType *type) const;
};

} // namespace qelm::db::jet
