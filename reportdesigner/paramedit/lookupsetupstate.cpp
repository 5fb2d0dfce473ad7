/*
 * Keeps what the lookup window's two pages contain and decides what each choice does to them.
 * open() clears everything, lists the tables and chooses the first; choosing a table runs its
 * basic query to learn the columns. A basic choice becomes the text "SELECT * FROM [table]", and
 * setMode() reads the same form back to find the table again. ok() brings both pages down to one
 * SQL text and two field names, then tests them by running the query. A VbError from the database
 * is caught where it arises and turned into a message and a false result.
 */
#include "lookupsetupstate.h"

#include "lookupdata.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"

namespace qelm::quillet {

namespace {

// Used both to build a basic statement and to recognise one, so the two stay in step; the trailing
// space is part of the match.
const QString BasicPrefix = QStringLiteral("SELECT * FROM ");
const QString SqlErrorTitle = QStringLiteral("SQL Error");

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// The table a "missing table" error names: between the description's first
// two single quotes, else as SQLite and PostgreSQL word it.
QString lookupsetupstateMissingTableName(const QString &description)
{
    // "Cannot find 'Orders' here" gives Orders. A lone quote has no partner and falls through to
    // the wordings below.
    const qsizetype first = description.indexOf(QLatin1Char('\''));
    if (first >= 0) {
        const qsizetype second = description.indexOf(QLatin1Char('\''), first + 1);
        if (second > first)
            return description.mid(first + 1, second - first - 1);
    }
    const QString sqlite = QStringLiteral("no such table: ");
    const qsizetype at = description.indexOf(sqlite, 0, Qt::CaseInsensitive);
    // "no such table: Orders" gives Orders; anything after the first line is cut off.
    if (at >= 0)
        return description.mid(at + sqlite.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
    // 'relation "orders" does not exist' gives orders.
    const qsizetype open = description.indexOf(QLatin1Char('"'));
    if (open >= 0) {
        const qsizetype close = description.indexOf(QLatin1Char('"'), open + 1);
        if (close > open)
            return description.mid(open + 1, close - open - 1);
    }
    // With no name found, the message shows an empty pair of quotes.
    return QString();
}

} // namespace

LookupSetupState::LookupSetupState(LookupData &data) : m_data(data) {}

QString LookupSetupState::basicSql(const QString &table)
{
    return BasicPrefix + QLatin1Char('[') + table + QLatin1Char(']');
}

std::optional<QString> LookupSetupState::tableOfBasicSql(const QString &sql)
{
    if (!sql.startsWith(BasicPrefix))
        return std::nullopt;
    // "SELECT * FROM [Orders]" and "SELECT * FROM Orders" both give Orders. The rest is not
    // parsed: "SELECT * FROM Orders WHERE ID = 1" gives "Orders WHERE ID = 1", which setMode()
    // then fails to find among the tables.
    QString table = sql.mid(BasicPrefix.size());
    if (table.size() >= 2 && table.startsWith(QLatin1Char('[')) && table.endsWith(QLatin1Char(']')))
        table = table.mid(1, table.size() - 2);
    return table;
}

QString LookupSetupState::sqlErrorText(int number, const QString &description)
{
    switch (number) {
    case -2147217913:
    case vberr::TypeMismatch:
        return QStringLiteral("Type mismatch in SQL statement");
    case -2147217904:
        return QStringLiteral("One or more fields are spelt incorrectly");
    case vberr::DbTableNotFound:
        return QStringLiteral("Unable to find the table '")
               + lookupsetupstateMissingTableName(description)
               + QStringLiteral("'. Please ensure that it is spelled correctly.");
    default:
        // Other errors show their number and description, such as "5 - text" for error 5 described
        // as "text".
        return QString::number(number) + QStringLiteral(" - ") + description;
    }
}

bool LookupSetupState::open()
{
    // Everything is cleared before the first read, so a failure to list the tables leaves an empty
    // basic page and not the remains of an earlier one.
    m_tab = 1;
    tables.clear();
    fields.clear();
    tableIndex = -1;
    tableText.clear();
    displayText.clear();
    returnText.clear();
    rtfSQL.clear();
    txtDisplayField.clear();
    txtReturnField.clear();
    try {
        tables = m_data.tableNames();
    } catch (const VbError &e) {
        MsgBox(sqlErrorText(e.number(), e.description()), vbInformation, SqlErrorTitle);
        return false;
    }
    // A database without tables leaves the basic page empty; the advanced
    // page still works.
    return tables.isEmpty() || chooseTable(0);
}

bool LookupSetupState::chooseTable(int index)
{
    // An index that names no table, such as the -1 of an empty list, changes nothing and says
    // nothing.
    if (index < 0 || index >= tables.size())
        return false;
    // The choice is stored before the query runs, so a table that cannot be read stays chosen with
    // its column lists empty.
    tableIndex = index;
    tableText = tables.at(index);
    fields.clear();
    displayText.clear();
    returnText.clear();
    try {
        fields = m_data.open(basicSql(tableText)).columns;
    } catch (const VbError &e) {
        MsgBox(sqlErrorText(e.number(), e.description()), vbInformation, SqlErrorTitle);
        return false;
    }
    if (!fields.isEmpty()) {
        displayText = fields.first();
        returnText = fields.first();
    }
    return true;
}

void LookupSetupState::setMode(qint16 mode)
{
    // Any value but 1 means the advanced page, 0 included.
    m_tab = mode == 1 ? 1 : 2;
    if (m_tab != 1)
        return;
    const std::optional<QString> table = tableOfBasicSql(rtfSQL);
    if (!table)
        return;
    // The match is exact, letter case included. A table that is not listed leaves the current
    // choice as it was, without a message.
    const qsizetype i = tables.indexOf(*table);
    // This puts both columns back to the first one, so the fields have to be set after the mode.
    if (i >= 0)
        chooseTable(int(i));
}

// The advanced box takes any text. The basic choice follows only in mode 1 and for a listed
// column; otherwise the column chosen before stays.
void LookupSetupState::setDisplayField(const QString &field)
{
    txtDisplayField = field;
    if (m_tab == 1 && fields.contains(field))
        displayText = field;
}

void LookupSetupState::setReturnField(const QString &field)
{
    txtReturnField = field;
    if (m_tab == 1 && fields.contains(field))
        returnText = field;
}

bool LookupSetupState::ok()
{
    if (m_tab == 1) {
        // Built from the text of the box and not from the chosen index, so a typed table name is
        // what gets queried, even if its columns were never listed.
        rtfSQL = basicSql(tableText);
        txtDisplayField = displayText;
        txtReturnField = returnText;
    } else {
        // The report file keeps a lookup's statement on one line.
        QString sql = rtfSQL;
        // The pair goes first so that a Windows line end becomes one space and not two. The query
        // below runs on the joined text, the same one that is kept.
        sql.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        sql.replace(QLatin1Char('\r'), QLatin1Char(' '));
        sql.replace(QLatin1Char('\n'), QLatin1Char(' '));
        rtfSQL = sql;
    }
    // The fields are items of the report file's comma-separated line.
    for (const auto &[name, value] : {std::pair{QStringLiteral("Display Field"), txtDisplayField},
                                      std::pair{QStringLiteral("Return Field"), txtReturnField}}) {
        if (hasLineBreak(value) || value.contains(QLatin1Char(','))) {
            MsgBox(QStringLiteral("The ") + name
                       + QStringLiteral(" may not contain a comma or a line break."),
                   vbInformation);
            return false;
        }
    }
    db::UserSqlResult result;
    try {
        result = m_data.open(rtfSQL);
    } catch (const VbError &e) {
        MsgBox(sqlErrorText(e.number(), e.description()), vbInformation, SqlErrorTitle);
        return false;
    }
    for (const auto &[name, value] : {std::pair{QStringLiteral("Display Field"), txtDisplayField},
                                      std::pair{QStringLiteral("Return Field"), txtReturnField}}) {
        // At least one row is needed as well as the column. A query without rows is therefore
        // refused with a message about the Display Field, the first one checked, even when both
        // names exist.
        if (result.rows.isEmpty() || result.columnIndex(value) < 0) {
            MsgBox(QStringLiteral("There was a problem evaluating the ") + name
                       + QStringLiteral(". Please review this field and try again."),
                   vbInformation);
            return false;
        }
    }
    return true;
}

} // namespace qelm::quillet
