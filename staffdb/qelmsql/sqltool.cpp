/*
 * Reads SQL statements one a line and either prints their translation or runs them and prints the
 * rows. run() settles the arguments first, opens the database if one is given, and then works
 * through the input. A VbError from one statement is reported with its line number and the loop
 * goes on, whereas one from opening the database ends the run. Result cells pass through
 * valueText, which fixes one text form for each kind of value.
 */
#include "sqltool.h"

#include "platform/core/connectionstring.h"
#include "platform/core/jettranslator.h"
#include "platform/core/usersql.h"
#include "platform/core/vberror.h"

#include <QDateTime>
#include <QVariant>

#include <cmath>
#include <memory>

namespace qelm {

namespace {

const char usage[] = "usage: qelm-sql --translate sqlite|postgresql [--db <connection string>]\n"
                     "       qelm-sql --db <connection string> [--param <value>]...\n"
                     "Reads one statement a line from standard input.\n";

// Works through the text once, character by character, so the backslashes it adds are not escaped
// again. A raw tab or line break would read as the end of a cell or row.
QString escaped(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            s += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            s += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            s += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            s += QLatin1String("\\r");
        else
            s += c;
    }
    return s;
}

QString numberText(double d)
{
    // Negative zero also compares equal to 0, so it is printed without a sign.
    if (d == 0)
        return QStringLiteral("0");
    return QString::number(d, 'g', 15);
}

} // namespace

QString SqlTool::valueText(const QVariant &value)
{
    // Null is settled before the switch, where a null integer would otherwise print as 0.
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A plain date gets a midnight time, so that it has the same shape as a date with a time.
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt: {
        const qlonglong n = value.toLongLong();
        // Below 10^15 a whole number has at most 15 digits and is printed exactly. A larger one
        // goes through double and is rounded, so 1234567890123456 prints as 1.23456789012346e+15.
        return std::llabs(n) < 1000000000000000LL ? QString::number(n) : numberText(double(n));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::Bool:
        // True is -1, as in Access.
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        return escaped(value.toString());
    }
}

int SqlTool::run(const QStringList &arguments, QTextStream &in, QTextStream &out, QTextStream &err)
{
    QString translateTo;
    QString connection;
    QVariantList params;
    bool translateOnly = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // An option standing last has no value, so it falls through to the refusal at the end of
        // the chain.
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--translate") && hasValue) {
            translateOnly = true;
            translateTo = arguments.at(++i).toLower();
        } else if (a == QLatin1String("--db") && hasValue) {
            connection = arguments.at(++i);
        } else if (a == QLatin1String("--param") && hasValue) {
            params.append(arguments.at(++i));
        } else {
            err << "qelm-sql: unknown or incomplete argument " << a << "\n" << usage;
            return 2;
        }
    }
    db::Backend backend = db::Backend::SQLite;
    if (translateOnly) {
        if (translateTo == QLatin1String("postgresql"))
            backend = db::Backend::PostgreSQL;
        else if (translateTo != QLatin1String("sqlite")) {
            err << "qelm-sql: --translate takes sqlite or postgresql\n" << usage;
            return 2;
        }
    } else if (connection.isEmpty()) {
        err << usage;
        return 2;
    }

    std::unique_ptr<db::UserSql> road;
    if (!connection.isEmpty()) {
        try {
            road = std::make_unique<db::UserSql>(connection);
        } catch (const VbError &e) {
            err << "qelm-sql: " << e.text() << "\n";
            return 1;
        }
        // With a database given, the translation is made by its connection and not from the
        // backend variable, so a target that names the other backend is refused.
        if (translateOnly && road->backend() != backend) {
            err << "qelm-sql: the database given is not " << translateTo << "\n";
            return 2;
        }
    }

    int status = 0;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Blank lines are counted although they are skipped, so the number in an error matches the
        // input.
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        try {
            if (translateOnly) {
                out << (road ? road->translate(line, params).sql
                             : db::JetTranslator::translate(line, backend).sql)
                    << "\n";
                continue;
            }
            // The values go to the line's '?' in order; a line may use fewer.
            const int wanted = road->translate(line).parameterCount;
            // Each line starts again from the first value: with two values given and one '?' in
            // the line, only the first is passed.
            const db::UserSqlResult result = road->run(line, params.mid(0, wanted));
            out << result.columns.join(QLatin1Char('\t')) << "\n";
            for (const QVariantList &row : result.rows) {
                QStringList cells;
                for (const QVariant &v : row)
                    cells.append(valueText(v));
                out << cells.join(QLatin1Char('\t')) << "\n";
            }
        } catch (const VbError &e) {
            err << "line " << lineNumber << ": " << e.text() << "\n";
            status = 1;
        }
        out.flush();
    }
    return status;
}

} // namespace qelm
