#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qelm::quillet {

class LookupData;

// The lookup set-up window's state and rules, apart from its widgets: the
// basic page (a table and two of its columns picked from lists) and the
// advanced page (free SQL and two column names), the four properties the
// parameter editor sets and reads, and the test OK makes.
class LookupSetupState
{
public:
    explicit LookupSetupState(LookupData &data);

    // Fresh state: basic page, the tables listed, the first one chosen with
    // its columns, the advanced boxes empty. False (and a message said) when
    // the first table cannot be read; the lists then stay empty.
    bool open();
    // Chooses a listed table and lists its columns, the first selected in
    // both lists. A table that cannot be read leaves both lists empty and
    // says why; false then.
    bool chooseTable(int index);

    // The window's properties.
    qint16 Mode() const { return m_tab; }
    void setMode(qint16 mode);
    // The user's switch of pages: nothing else changes.
    void switchTab(qint16 tab) { m_tab = tab == 1 ? 1 : 2; }
    QString SQL() const { return rtfSQL; }
    void setSQL(const QString &sql) { rtfSQL = sql; }
    QString DisplayField() const { return txtDisplayField; }
    void setDisplayField(const QString &field);
    QString ReturnField() const { return txtReturnField; }
    void setReturnField(const QString &field);

    // OK: in basic mode the basic choices are written to the advanced
    // boxes; the query is run and the two fields read in its first row. A
    // failure is said through the message service and answers false; the
    // window then stays open.
    bool ok();

    // "SELECT * FROM [" + table + "]"
    static QString basicSql(const QString &table);
    // The table of a basic query, with or without brackets; none when the
    // text does not begin "SELECT * FROM " (with letter case).
    static std::optional<QString> tableOfBasicSql(const QString &sql);
    // The box of a failed query: its title and text.
    static QString sqlErrorText(int number, const QString &description);

    // The basic page.
    QStringList tables;
    QString tableText; // cmbTable's text; typing does not list columns
    int tableIndex = -1;
    QStringList fields;  // both field lists hold the same columns
    QString displayText; // cmbDisplayField's text
    QString returnText;  // cmbReturnField's text
    // The advanced page.
    QString rtfSQL;
    QString txtDisplayField;
    QString txtReturnField;

private:
    LookupData &m_data;
    qint16 m_tab = 1;
};

} // namespace qelm::quillet
