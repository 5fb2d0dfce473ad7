#pragma once

#include "platform/optionaldateedit.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QComboBox;
class QTableView;

namespace qelm {

class RawRosterModel;
class skcmd;

namespace db {
class Connection;
}

// The raw data editor: the tblRoster rows of a date range, of all staff or
// one, in an editable grid whose changes go straight back to their rows. It
// works on a connection of its own to the last database the tracker used,
// opened with the window (failures reach the opener) and closed with it. The
// staff list carries each member's UserID.
class frmDataEditor : public QDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit frmDataEditor(QWidget *parent = nullptr);
    ~frmDataEditor() override;

    // The rows shown.
    RawRosterModel *model() const { return m_model; }

    QComboBox *cmbTable = nullptr;
    QComboBox *cmbUserID = nullptr;
    // Empty until a date is chosen.
    OptionalDateEdit *dtpFrom = nullptr;
    OptionalDateEdit *dtpTo = nullptr;
    skcmd *cmdView = nullptr;
    QTableView *DataGrid1 = nullptr;

    static QString allUsers() { return QStringLiteral("<All Users>"); }

private:
    void view();

    std::unique_ptr<db::Connection> m_connection;
    RawRosterModel *m_model = nullptr;
};

} // namespace qelm
