#pragma once

#include "commonroutines.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// Combo and tree fillers of the tracker library (module modGeneral). Each
// empties its control first, so calling it again refreshes it. Every entry
// carries its record's identifier as item data (Qt::UserRole), so two
// entries of the same name are told apart.
namespace qelm::modGeneral {

// Roles of the tree items: the node key (DepartmentID, UserID or
// "Departments") and the image key ("Departments", "Department", "User").
constexpr int NodeKeyRole = 0x0100; // Qt::UserRole
constexpr int NodeImageRole = 0x0101;

// "All Departments" first when IncludeAll (no item data); then the
// departments of the company (all when CompanyID is empty), deleted ones
// included. DepartmentIDs, when given, is replaced by the identifiers in the
// order of the entries. A closed connection leaves only "All Departments"
// and DepartmentIDs as passed.
void FillDepartmentCombo(QComboBox *Combo, const QString &CompanyID, bool IncludeAll,
                         QStringList *DepartmentIDs = nullptr);
// Companies not deleted, by name.
void FillCompanyCombo(QComboBox *Combo);
// Lookup lists 4 (absence types) and 18 (bonus types); item data DataValue.
void FillAbsenceTypeCombo(QComboBox *Combo);
void FillBonusTypeCombo(QComboBox *Combo);
// Current staff (a tracker row, LeavingCode 0, not deleted) by name; only
// those of the company when CompanyID is not empty.
void FillStaffCombo(QComboBox *Combo, const QString &CompanyID);
// Staff nodes (key UserID, text UserRealname, image "User"); unless
// UsersOnly, under a root "Departments" and one node per department that has
// staff. With a CompanyID only that company's staff. Answers False on any
// failure, keeping the nodes added so far; never raises. Images, when
// given, set the icons by image key.
bool FillStaffTree(QTreeWidget *Tree, bool UsersOnly, const QString &CompanyID,
                   const QHash<QString, QIcon> &Images = {});

// The node of a key; nullptr when there is none.
QTreeWidgetItem *findNode(QTreeWidget *Tree, const QString &Key);

} // namespace qelm::modGeneral
