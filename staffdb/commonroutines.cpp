/*
 * Takes the data source out of a connection string by searching for the key's text and reading the
 * value after it, quoted or plain.
 */
#include "commonroutines.h"

#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"

namespace qelm::modGeneral {

QString GetDataSourceFromConnectionString(const QString &ConnectionString)
{
    const QString key = QStringLiteral("Data Source");
    // The search is for the exact upper and lower case, and with several items the last one
    // counts.
    const qsizetype at = ConnectionString.lastIndexOf(key, -1, Qt::CaseSensitive);
    if (at < 0) {
        throw VbError(vberr::InvalidProcedureCall,
                      QStringLiteral("modGeneral::GetDataSourceFromConnectionString"),
                      QStringLiteral("Invalid procedure call or argument"));
    }
    // Just one character is skipped, so the '=' has to follow the key directly.
    const qsizetype start = at + key.size() + 1; // past the '='
    if (start < ConnectionString.size()) {
        const QChar quote = ConnectionString.at(start);
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            // A quoted path may hold ';'; a doubled quote stands for one.
            QString value;
            for (qsizetype i = start + 1; i < ConnectionString.size(); ++i) {
                const QChar ch = ConnectionString.at(i);
                if (ch == quote) {
                    // Two quotes in a row add one to the value and the reading goes on: 'a''b'
                    // gives a'b. A single one ends the value.
                    if (i + 1 < ConnectionString.size() && ConnectionString.at(i + 1) == quote) {
                        value += quote;
                        ++i;
                        continue;
                    }
                    return value;
                }
                value += ch;
            }
            // Without a closing quote, the rest of the string is the value.
            return value;
        }
    }
    const qsizetype end = ConnectionString.indexOf(QLatin1Char(';'), start);
    // A length of -1 takes everything to the end when no ';' follows.
    return ConnectionString.mid(start, end < 0 ? -1 : end - start);
}

} // namespace qelm::modGeneral
