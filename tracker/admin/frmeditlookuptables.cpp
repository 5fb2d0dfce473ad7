/*
 * Offers the lookup tables in one list and the values of the chosen table in another, where they
 * can be added or renamed. Rows in both lists have keys of the form number:description, from which
 * the number is taken back when a row is used. A click on a table enables both buttons and loads
 * its values, and a completed add or rename loads them again. Each store operation builds its own
 * LookupStore from the shared connection's string.
 */
#include "frmeditlookuptables.h"

#include "adminlist.h"
#include "adminwindow.h"
#include "lookupstore.h"

#include "tracker/core/clsdata.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"

#include <QPushButton>

namespace qelm {

frmEditLookupTables::frmEditLookupTables(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmEditLookupTables", QStringLiteral("Edit Lookup Tables"), 5625, 3960);
    lstTable = new AdminList(this);
    lstTable->setObjectName(QStringLiteral("lstTable"));
    placeTwips(lstTable, 15, 60, 2910, 2970);
    lstValue = new AdminList(this);
    lstValue->setObjectName(QStringLiteral("lstValue"));
    placeTwips(lstValue, 2940, 60, 2610, 2970);
    cmdAddValue = adminButton(this, "cmdAddValue", QStringLiteral("Add Value"));
    placeTwips(cmdAddValue, 4425, 3120, 1110, 345);
    // There is no table to add to until one is clicked, and that click enables both buttons.
    cmdAddValue->setEnabled(false);
    cmdEditValue = adminButton(this, "cmdEditValue", QStringLiteral("Edit Value"));
    placeTwips(cmdEditValue, 4425, 3510, 1110, 345);
    cmdEditValue->setEnabled(false);

    connect(lstTable, &QTreeWidget::itemClicked, this, [this] {
        trapErrors(QStringLiteral("frmEditLookupTables::lstTable_Click"), [this] {
            cmdAddValue->setEnabled(true);
            cmdEditValue->setEnabled(true);
            LoadLookupValues();
        });
    });
    connect(cmdAddValue, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmEditLookupTables::cmdAddValue_Click"),
                   [this] { addValue(); });
    });
    connect(cmdEditValue, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmEditLookupTables::cmdEditValue_Click"),
                   [this] { editValue(); });
    });
}

int frmEditLookupTables::exec()
{
    trapErrors(QStringLiteral("frmEditLookupTables::Form_Load"), [this] { LoadLookupTables(); });
    return QDialog::exec();
}

QString frmEditLookupTables::connectionString() const
{
    return clsData::shared().RtvDataConnection()->connectionString();
}

int frmEditLookupTables::selectedTable() const
{
    const QString key = lstTable->selectedKey();
    // The number is whatever precedes the first colon: "3:Sick: paid" gives 3. With nothing
    // selected the result is 0, which callers take as no table.
    return key.isEmpty() ? 0 : key.section(QLatin1Char(':'), 0, 0).toInt();
}

void frmEditLookupTables::LoadLookupTables()
{
    // The widths repeat those given to the lists in the constructor, less 100, so change them
    // together.
    lstTable->setColumns({QStringLiteral("Table")}, {2910 - 100});
    lstValue->setColumns({QStringLiteral("Value")}, {2610 - 100});
    for (const auto &[number, description] : LookupStore(connectionString()).tables())
        lstTable->addRow(QString::number(number) + QLatin1Char(':') + description, {description});
}

void frmEditLookupTables::LoadLookupValues()
{
    // Cleared before the table is tested, so with no table selected the list is empty instead of
    // showing another table's values.
    lstValue->clear();
    const int table = selectedTable();
    if (table == 0)
        return;
    for (const auto &[value, description] : LookupStore(connectionString()).values(table))
        lstValue->addRow(QString::number(value) + QLatin1Char(':') + description, {description});
}

QString frmEditLookupTables::askForText()
{
    // Asks until the text isn't numeric. An empty answer, or anything but Retry after a numeric
    // one, returns an empty string, which both callers take as a cancel.
    for (;;) {
        const QString answer = InputBox(QStringLiteral("Please enter the name for the value"));
        if (answer.isEmpty())
            return {};
        if (!LookupStore::isNumeric(answer))
            return answer;
        if (MsgBox(LookupStore::numericText(), vbRetryCancel) != vbRetry)
            return {};
    }
}

void frmEditLookupTables::addValue()
{
    const int table = selectedTable();
    if (table == 0)
        return;
    const QString text = askForText();
    if (text.isEmpty())
        return;
    LookupStore(connectionString()).add(table, text);
    LoadLookupValues();
}

void frmEditLookupTables::editValue()
{
    const int table = selectedTable();
    const QString key = lstValue->selectedKey();
    // The button is enabled by a click on a table, before any value is selected, so the value key
    // can still be empty here.
    if (table == 0 || key.isEmpty())
        return;
    const QString text = askForText();
    if (text.isEmpty())
        return;
    // The value is found by the number in its key, so the rename doesn't depend on the old
    // description.
    LookupStore(connectionString())
        .rename(table, key.section(QLatin1Char(':'), 0, 0).toInt(), text);
    LoadLookupValues();
}

} // namespace qelm
