#pragma once

#include "companystore.h"
#include "roomsource.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;

namespace qelm {

// Links each current department of a company to a room of the nursery
// product's database. Every list starts with "(none)", which links nothing.
class frmLinks : public QDialog
{
    Q_OBJECT

public:
    explicit frmLinks(QWidget *parent = nullptr);

    QString TndDB;
    QString CompanyID;

    // Reads the rooms and departments and builds a row for each department;
    // false when the company has no current department.
    bool Activate();
    int exec() override;

    QList<QLabel *> lblDepartment;
    QList<QComboBox *> cmbRooms;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

    static QString noneText() { return QStringLiteral("(none)"); }

private:
    void save();

    QList<Room> m_rooms;
    QList<DepartmentLink> m_departments;
};

} // namespace qelm
