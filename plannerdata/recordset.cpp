/*
 * Holds the rows of one table or statement in memory, with a cursor, and writes changes back one
 * row at a time. load reads everything at opening and on Requery, and rows are then found and read
 * in that copy. setValue and AddNew change only the current row in memory; Update sends it to the
 * database, addressed by an identity kept beside the values: rowid on SQLite, the order column
 * otherwise. At most one row is pending, because moving, searching and adding first call
 * dropPending, so edits are lost unless Update comes before them.
 */
#include "plannerdata/recordset.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace qelm::plr {

namespace {

QString recordsetSrc(const char *member)
{
    return QStringLiteral("Recordset::") + QLatin1String(member);
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
           + QLatin1Char('"');
}

bool isNumericType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &value)
{
    return isNumericType(value.metaType()) || value.typeId() == QMetaType::Long
           || value.typeId() == QMetaType::ULong;
}

// The text a value compares as: numbers as the runtime writes them.
QString compareText(const QVariant &value)
{
    if (isNumber(value) || value.typeId() == QMetaType::Bool)
        return vb::CStr(value);
    return value.toString();
}

// One parsed Find condition. number has a meaning only when quotedText is false, and a condition
// with like set goes on to the search only if it is quoted too.
struct Criterion
{
    int field = -1;
    bool like = false;
    bool quotedText = false;
    QString text;
    double number = 0;
};

} // namespace

Recordset::Recordset(std::shared_ptr<db::Connection> connection, QString source)
    : m_connection(std::move(connection)), m_source(std::move(source))
{
}

Recordset::~Recordset() = default;

// The condition goes into the SQL as text, so values belong in params, bound to its ? marks.
// Table, condition and params are kept so that Requery can build the same query again.
std::unique_ptr<Recordset> Recordset::openTable(std::shared_ptr<db::Connection> connection,
                                                const QString &table, const QString &condition,
                                                const QVariantList &params)
{
    QString source = QStringLiteral("select * from ") + table;
    if (!condition.isEmpty())
        source += QStringLiteral(" where ") + condition;
    std::unique_ptr<Recordset> rs(new Recordset(std::move(connection), source));
    rs->m_table = table;
    rs->m_condition = condition;
    rs->m_params = params;
    rs->load();
    return rs;
}

// m_table stays empty, which makes load run the SQL as given and leave the rows without an
// identity.
std::unique_ptr<Recordset> Recordset::openStatement(std::shared_ptr<db::Connection> connection,
                                                    const QString &sql, const QVariantList &params)
{
    std::unique_ptr<Recordset> rs(new Recordset(std::move(connection), sql));
    rs->m_params = params;
    rs->load();
    return rs;
}

// Copies the rows in memory without a new query, so the copy doesn't show what others have written
// since the last load. It shares the connection but has its own position, starting at the first
// row.
std::unique_ptr<Recordset> Recordset::clone() const
{
    requireOpen("Clone");
    std::unique_ptr<Recordset> copy(new Recordset(m_connection, m_source));
    copy->m_table = m_table;
    copy->m_condition = m_condition;
    copy->m_params = m_params;
    copy->m_open = true;
    copy->m_fields = m_fields;
    copy->m_index = m_index;
    copy->m_types = m_types;
    for (const Row &row : m_rows) {
        // A row still being added has no identity yet and stays out of the copy, which starts with
        // no AddNew under way. Rows of a plain statement have no identity either, hence the second
        // test.
        if (!row.identity.isValid() && m_adding)
            continue;
        Row plain = row;
        plain.changed.fill(false);
        copy->m_rows.append(plain);
    }
    copy->m_position = 0;
    return copy;
}

QObject *Recordset::Clone() const
{
    // Gives up ownership: the copy has no parent, so its lifetime is up to whoever receives the
    // pointer.
    return clone().release();
}

QString Recordset::identityExpression() const
{
    return m_connection->backend() == db::Backend::SQLite ? QStringLiteral("rowid") : orderColumn();
}

void Recordset::load()
{
    if (!m_connection || !m_connection->isOpen())
        throw VbError(ErrClosed, recordsetSrc("Open"),
                      QStringLiteral("Operation is not allowed when the object is closed."));
    const bool sqlite = m_connection->backend() == db::Backend::SQLite;
    QString sql;
    int identityAt = -1;
    if (m_table.isEmpty()) {
        sql = m_source;
    } else if (sqlite) {
        // rowid is named ahead of * because * leaves it out unless a column is an alias for it,
        // and so its index is known to be 0.
        sql = QStringLiteral("SELECT rowid, * FROM %1%2 ORDER BY rowid")
                  .arg(quoted(m_table),
                       m_condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_condition);
        identityAt = 0;
    } else {
        const bool ordered =
            m_connection->columns(m_table).contains(orderColumn(), Qt::CaseInsensitive);
        sql = QStringLiteral("SELECT * FROM %1%2%3")
                  .arg(quoted(m_table.toLower()),
                       m_condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_condition,
                       ordered ? QStringLiteral(" ORDER BY ") + orderColumn() : QString());
        // Without its order column a table cannot be written row by row.
        if (!ordered)
            m_table.clear();
    }

    QSqlQuery q = m_connection->query(sql, m_params);
    const QSqlRecord record = q.record();
    m_fields.clear();
    m_index.clear();
    m_types.clear();
    QList<int> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        // The identity is kept out of m_fields, so field numbers and query columns no longer
        // agree; columns maps one to the other. With rowid at 0, field 0 is read from query column
        // 1.
        if (i == identityAt
            || (!sqlite && !m_table.isEmpty()
                && name.compare(orderColumn(), Qt::CaseInsensitive) == 0)) {
            identityAt = i;
            continue;
        }
        // Keys are in lower case to match fieldIndex, which lowers the name it is asked for. If a
        // statement returns two columns of the same name, the later one is found.
        m_index.insert(name.toLower(), int(m_fields.size()));
        m_fields.append(name);
        m_types.append(record.field(i).metaType());
        columns.append(i);
    }
    m_rows.clear();
    while (q.next()) {
        Row row;
        if (identityAt >= 0)
            row.identity = q.value(identityAt);
        row.values.reserve(columns.size());
        for (qsizetype c = 0; c < columns.size(); ++c)
            row.values.append(stored(int(c), q.value(columns.at(c))));
        row.changed = QList<bool>(columns.size(), false);
        m_rows.append(std::move(row));
    }
    m_open = true;
    m_adding = false;
    m_position = 0;
}

void Recordset::Requery()
{
    requireOpen("Requery");
    load();
}

void Recordset::Close()
{
    m_open = false;
    m_rows.clear();
    m_adding = false;
    m_position = 0;
}

void Recordset::requireOpen(const char *member) const
{
    if (!m_open)
        throw VbError(ErrClosed, recordsetSrc(member),
                      QStringLiteral("Operation is not allowed when the object is closed."));
}

void Recordset::requireCurrent(const char *member) const
{
    requireOpen(member);
    if (eof() || bof())
        throw VbError(ErrNoCurrentRow, recordsetSrc(member),
                      QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                     "deleted. Requested operation requires a current record."));
}

// Position -1 is before the first row, and a position equal to the row count is past the last. An
// empty set is at both ends at once, whatever the position.
bool Recordset::eof() const
{
    return m_rows.isEmpty() || m_position >= m_rows.size();
}

bool Recordset::bof() const
{
    return m_rows.isEmpty() || m_position < 0;
}

int Recordset::recordCount() const
{
    return int(m_rows.size());
}

// Undoes unsaved work on the current row. A row being added is the last one, so removeLast takes
// it away and leaves the position at EOF: with 3 saved rows the new one sits at 3, which after the
// drop equals the count. An edited row is read again from the database, as its old values are not
// kept.
void Recordset::dropPending()
{
    if (m_adding) {
        m_rows.removeLast();
        m_adding = false;
        return;
    }
    if (m_position >= 0 && m_position < m_rows.size()) {
        Row &row = m_rows[m_position];
        if (row.changed.contains(true))
            readBack(row);
    }
}

void Recordset::MoveFirst()
{
    requireOpen("MoveFirst");
    dropPending();
    m_position = 0;
}

void Recordset::MoveLast()
{
    requireOpen("MoveLast");
    dropPending();
    m_position = m_rows.isEmpty() ? 0 : m_rows.size() - 1;
}

void Recordset::MoveNext()
{
    requireOpen("MoveNext");
    if (eof())
        throw VbError(ErrNoCurrentRow, recordsetSrc("MoveNext"),
                      QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                     "deleted. Requested operation requires a current record."));
    dropPending();
    ++m_position;
}

void Recordset::MovePrevious()
{
    requireOpen("MovePrevious");
    if (bof())
        throw VbError(ErrNoCurrentRow, recordsetSrc("MovePrevious"),
                      QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                     "deleted. Requested operation requires a current record."));
    dropPending();
    // From row 0 this gives -1, which is BOF. If a new row was just dropped, the step lands on the
    // last saved row.
    --m_position;
}

int Recordset::fieldIndex(const QString &name, const char *member) const
{
    const auto it = m_index.constFind(name.trimmed().toLower());
    if (it == m_index.constEnd())
        throw VbError(ErrItemNotFound, recordsetSrc(member),
                      QStringLiteral("Item cannot be found in the collection corresponding to "
                                     "the requested name or ordinal. (%1)")
                          .arg(name));
    return it.value();
}

// Searches forward from the current row, that row included, and doesn't wrap. For the next match
// call MoveNext first; to search the whole set call MoveFirst. Without a match the position ends
// at EOF.
bool Recordset::Find(const QString &criterion)
{
    requireOpen("Find");
    static const QRegularExpression form(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(=|like\\s)\\s*(.*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(criterion);
    const auto bad = [&criterion] {
        return VbError(ErrBadArguments, recordsetSrc("Find"),
                       QStringLiteral("Arguments are of the wrong type, are out of acceptable "
                                      "range, or are in conflict with one another. (%1)")
                           .arg(criterion));
    };
    if (!m.hasMatch())
        throw bad();
    Criterion c;
    c.field = fieldIndex(m.captured(1), "Find");
    c.like = m.captured(2).trimmed().compare(QLatin1String("like"), Qt::CaseInsensitive) == 0;
    const QString literal = m.captured(3);
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\''))
        && literal.endsWith(QLatin1Char('\''))) {
        c.quotedText = true;
        c.text = literal.mid(1, literal.size() - 2);
    } else {
        bool ok = false;
        c.number = literal.toDouble(&ok);
        if (!ok || c.like)
            throw bad();
        c.text = literal;
    }
    QString pattern;
    if (c.like) {
        // SQL wildcards become those of Like: Sm_th% turns into Sm?th*.
        pattern = c.text;
        pattern.replace(QLatin1Char('%'), QLatin1Char('*'))
            .replace(QLatin1Char('_'), QLatin1Char('?'));
    }

    dropPending();
    if (m_position < 0)
        m_position = 0;
    for (; m_position < m_rows.size(); ++m_position) {
        const QVariant &v = m_rows.at(m_position).values.at(c.field);
        // Null meets no criterion, so a search for empty text passes over Null.
        if (!v.isValid() || v.isNull())
            continue;
        bool meets = false;
        if (c.like) {
            meets = vb::Like(compareText(v), pattern, vb::Compare::Text);
        } else if (c.quotedText) {
            // Quoted text is compared as text even in a number column: '7' meets 7, '07' does not.
            meets = compareText(v).compare(c.text, Qt::CaseInsensitive) == 0;
        } else if (isNumber(v)) {
            meets = v.toDouble() == c.number;
        } else {
            bool ok = false;
            // An unquoted number also meets text that reads as that number: 7 matches "007", while
            // text that is no number is passed over.
            const double n = compareText(v).trimmed().toDouble(&ok);
            meets = ok && n == c.number;
        }
        if (meets)
            return true;
    }
    return false;
}

QVariant Recordset::value(const QString &field) const
{
    // The name is checked first, so an unknown column is reported as such even when there is no
    // current row.
    const int i = fieldIndex(field, "Fields");
    requireCurrent("Fields");
    return m_rows.at(m_position).values.at(i);
}

QVariant Recordset::normalized(int field, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return nullValue();
    const QMetaType type = m_types.at(field);
    if (isNumericType(type)) {
        QVariant number = value;
        if (value.typeId() == QMetaType::QString) {
            // PostgreSQL hands numeric columns over as text.
            bool ok = false;
            const QString text = value.toString().trimmed();
            // Whole numbers are tried first because a double holds only 53 bits:
            // "9007199254740993" would turn into 9007199254740992.
            number = text.toLongLong(&ok);
            if (!ok)
                number = text.toDouble(&ok);
            if (!ok) {
                throw VbError(vberr::TypeMismatch, recordsetSrc("Fields"),
                              QStringLiteral("Type mismatch: '%1' is not a number for the "
                                             "column %2")
                                  .arg(value.toString(), m_fields.at(field)));
            }
        }
        // Whole-number columns take whole numbers, halves to even.
        if (type.id() != QMetaType::Double && type.id() != QMetaType::Float
            && number.typeId() == QMetaType::Double)
            return qlonglong(std::nearbyint(number.toDouble()));
        return number;
    }
    if (type.id() == QMetaType::QString && (isNumber(value) || value.typeId() == QMetaType::Bool))
        return vb::CStr(value);
    return value;
}

QVariant Recordset::stored(int field, const QVariant &value) const
{
    try {
        return normalized(field, value);
    } catch (const VbError &) {
        // What another program wrote is shown as it is.
        return value;
    }
}

void Recordset::setValue(const QString &field, const QVariant &value)
{
    const int i = fieldIndex(field, "Fields");
    requireCurrent("Fields");
    if (!isUpdatable())
        throw VbError(ErrNotUpdatable, recordsetSrc("Fields"),
                      QStringLiteral("Current Recordset does not support updating."));
    Row &row = m_rows[m_position];
    // normalized raises on text that is no number; the flag is set after it, so a refused value
    // leaves the row as it was.
    row.values[i] = normalized(i, value);
    row.changed[i] = true;
}

void Recordset::AddNew()
{
    requireOpen("AddNew");
    if (!isUpdatable())
        throw VbError(ErrNotUpdatable, recordsetSrc("AddNew"),
                      QStringLiteral("Current Recordset does not support updating."));
    // Must come before the append, because dropPending removes the last row while one is being
    // added. An earlier new row without an Update is lost here.
    dropPending();
    Row row;
    // A column left unset stays unmarked and is omitted from the INSERT, so the database applies
    // its default, which readBack then loads.
    row.values = QList<QVariant>(m_fields.size(), nullValue());
    row.changed = QList<bool>(m_fields.size(), false);
    m_rows.append(std::move(row));
    m_position = m_rows.size() - 1;
    m_adding = true;
}

void Recordset::Update()
{
    requireCurrent("Update");
    Row &row = m_rows[m_position];
    QStringList columns;
    QVariantList values;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (row.changed.at(i)) {
            columns.append(quoted(m_fields.at(i)));
            values.append(row.values.at(i));
        }
    }
    const bool sqlite = m_connection->backend() == db::Backend::SQLite;
    const QString table = quoted(sqlite ? m_table : m_table.toLower());
    if (m_adding) {
        QString sql;
        // SQL has no INSERT with an empty column list, so a row with nothing set needs this form.
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QLatin1Char(',')),
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        }
        if (sqlite) {
            m_connection->execute(sql, values);
            // last_insert_rowid() gives the latest insert of the connection, so nothing else may
            // insert on it between these two statements.
            row.identity = m_connection->scalar(QStringLiteral("SELECT last_insert_rowid()"));
        } else {
            row.identity =
                m_connection->scalar(sql + QStringLiteral(" RETURNING ") + orderColumn(), values);
        }
        // Cleared only once the insert is through: if that raises, the row stays pending and can
        // be corrected or cancelled.
        m_adding = false;
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString &column : std::as_const(columns))
            sets.append(column + QStringLiteral(" = ?"));
        // The identity goes last, to fill the ? after WHERE. With a and b changed on SQLite the
        // clauses are SET "a" = ?,"b" = ? WHERE rowid = ?, and values holds three entries.
        values.append(row.identity);
        const int affected = m_connection->execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                .arg(table, sets.join(QLatin1Char(',')), identityExpression()),
            values);
        if (affected == 0)
            throw VbError(ErrRowNotFound, recordsetSrc("Update"),
                          QStringLiteral("Row cannot be located for updating. Some values may "
                                         "have been changed since it was last read."));
    }
    readBack(row);
}

// Looks the row up by identity alone and not by m_condition, so a row edited out of the condition
// stays in the set until Requery.
void Recordset::readBack(Row &row)
{
    row.changed.fill(false);
    const bool sqlite = m_connection->backend() == db::Backend::SQLite;
    QSqlQuery q = m_connection->query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
            .arg(quoted(sqlite ? m_table : m_table.toLower()), identityExpression()),
        {row.identity});
    if (!q.next())
        return;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        // Columns are matched by name because this query doesn't select rowid separately and so
        // numbers them differently from load. The order column, when it serves as identity, is not
        // in m_index and is passed over.
        const auto it = m_index.constFind(record.fieldName(i).toLower());
        if (it != m_index.constEnd())
            row.values[it.value()] = stored(it.value(), q.value(i));
    }
}

void Recordset::CancelUpdate()
{
    requireOpen("CancelUpdate");
    dropPending();
}

void Recordset::Delete()
{
    requireCurrent("Delete");
    if (!isUpdatable())
        throw VbError(ErrNotUpdatable, recordsetSrc("Delete"),
                      QStringLiteral("Current Recordset does not support updating."));
    // A new row is not in the database yet, so dropping it is enough; the position is then at EOF.
    if (m_adding) {
        dropPending();
        return;
    }
    const bool sqlite = m_connection->backend() == db::Backend::SQLite;
    m_connection->execute(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
            .arg(quoted(sqlite ? m_table : m_table.toLower()), identityExpression()),
        {m_rows.at(m_position).identity});
    // The position stays, so it now points to the following row, or to EOF after the last one. A
    // loop that deletes must not call MoveNext after a Delete, or it skips a row.
    m_rows.removeAt(m_position);
}

} // namespace qelm::plr
