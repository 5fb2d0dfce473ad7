/*
 * Prepares a PostgreSQL session for translated Jet SQL: one function runs a script of helper
 * functions from the built-in resources, the other creates a text type that ignores case. What
 * they create by name lives in pg_temp, so each new connection needs it again.
 */
#include "postgresjetfunctions.h"

#include "connection.h"
#include "jetcurrency.h"
#include "vberror.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace qelm::db {

namespace {

// Writes an SQL string constant, doubling inner quotes: a'b becomes 'a''b'.
QString literal(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace

void PostgresJetFunctions::installOn(Connection &connection)
{
    const char *source = "PostgresJetFunctions::installOn";
    QFile file(QStringLiteral(":/qelm/platform/jetpostgres.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw VbError(vberr::DbNotSupported, QString::fromLatin1(source),
                      QStringLiteral("The PostgreSQL functions of the SQL translator are "
                                     "missing from the platform library."));
    }
    QString script = QString::fromUtf8(file.readAll());
    const JetCurrency currency = JetCurrency::current();
    // The values arrive already quoted, so the script has to hold its placeholders without quotes
    // around them.
    script.replace(QLatin1String("{{CURRENCY_SYMBOL}}"), literal(currency.symbol));
    script.replace(QLatin1String("{{CURRENCY_GROUP}}"), literal(currency.group));
    script.replace(QLatin1String("{{CURRENCY_DECIMAL}}"), literal(currency.decimal));

    QSqlQuery q(connection.database());
    bool made = q.exec(script);
    QString why = q.lastError().text();
    // The driver may report only the first statement of a script; the
    // script is one transaction, so one probe shows whether all of it stands.
    if (made) {
        // Checking the text and not just success also proves that the helper writes a decimal
        // point.
        made = q.exec(QStringLiteral("SELECT pg_temp.jtext(CAST(0.5 AS double precision))"))
               && q.next() && q.value(0).toString() == QLatin1String("0.5");
        if (!made)
            why = q.lastError().text();
    }
    if (!made) {
        throw VbError(vberr::SqlError, QString::fromLatin1(source),
                      QStringLiteral("The session functions of the SQL translator could not be "
                                     "made: %1")
                          .arg(why));
    }
}

QString PostgresJetFunctions::caselessStandIn(Connection &connection)
{
    // Session objects only, like the functions: the database stays as it is.
    QSqlQuery q(connection.database());
    // The collation comes first because the domain names it. Strength level2 ignores case but
    // still tells accents apart. CREATE DOMAIN has no IF NOT EXISTS, so the DO block swallows
    // duplicate_object and a repeated call succeeds.
    const bool made =
        q.exec(QStringLiteral("CREATE COLLATION IF NOT EXISTS pg_temp.jcaseless "
                              "(provider = icu, locale = 'und-u-ks-level2', "
                              "deterministic = false)"))
        && q.exec(QStringLiteral("DO $$ BEGIN CREATE DOMAIN pg_temp.jcaseless AS text "
                                 "COLLATE pg_temp.jcaseless; EXCEPTION WHEN duplicate_object "
                                 "THEN NULL; END $$"));
    // A server without ICU compares as text does, minding case.
    return made ? QStringLiteral("pg_temp.jcaseless") : QStringLiteral("text");
}

} // namespace qelm::db
