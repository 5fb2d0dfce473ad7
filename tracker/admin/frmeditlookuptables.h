#pragma once

#include <QDialog>

class QPushButton;

namespace qelm {

class AdminList;

// The Lookup lists and their entries: entries are added and renamed, never
// removed.
class frmEditLookupTables : public QDialog
{
    Q_OBJECT

public:
    explicit frmEditLookupTables(QWidget *parent = nullptr);

    AdminList *lstTable = nullptr;
    AdminList *lstValue = nullptr;
    QPushButton *cmdAddValue = nullptr;
    QPushButton *cmdEditValue = nullptr;

    void LoadLookupTables();
    void LoadLookupValues();
    int exec() override;

    // "Please enter the name for the value"; an empty answer or Cancel gives
    // an empty text, a number asks again (Retry) or gives up (Cancel).
    static QString askForText();

private:
    void addValue();
    void editValue();
    QString connectionString() const;
    int selectedTable() const;
};

} // namespace qelm
