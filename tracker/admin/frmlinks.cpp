/*
 * Lets the user pair a company's departments with rooms and stores the chosen pairs. TndDB and
 * CompanyID must be set before exec(), which runs Activate() to read both lists and add a row per
 * department, and opens the window only when that gave rows. Combo i belongs to entry i of
 * m_departments, and save() relies on that match.
 */
#include "frmlinks.h"

#include "adminstore.h"
#include "adminwindow.h"

#include "platform/errortrap.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace qelm {

frmLinks::frmLinks(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmLinks", QStringLiteral("Tindral Links"), 5295, 1500);
    QLabel *departments = adminLabel(this, "lblDepartments", QStringLiteral("Departments"));
    QLabel *rooms = adminLabel(this, "lblRooms", QStringLiteral("Rooms"));
    for (QLabel *l : {departments, rooms}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    placeTwips(departments, 150, 90, 2160, 285);
    placeTwips(rooms, 2975, 90, 2160, 285);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E0E0E0"));
    placeTwips(line, 180, 400, 4920, 15);
    cmdSave = adminButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdSave->setDefault(true);
    cmdCancel = adminButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    connect(cmdSave, &QPushButton::clicked, this,
            [this] { trapErrors(QStringLiteral("frmLinks::cmdSave_Click"), [this] { save(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmLinks::Activate()
{
    m_rooms = RoomSource::read(TndDB);
    m_departments = CompanyStore(adminstore::shared()).links(CompanyID);
    if (m_departments.isEmpty())
        return false;
    double top = 500;
    for (const DepartmentLink &link : m_departments) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cmbRooms%1").arg(cmbRooms.size() + 1));
        combo->addItem(noneText(), 0);
        for (const Room &room : m_rooms)
            combo->addItem(room.RoomDescription, room.RoomCode);
        // The first room of that code, else "(none)".
        int chosen = 0;
        // Item 0 is "(none)", so room i sits at item i + 1: a match on m_rooms[2] selects item 3.
        // A code of 0 or one that no room has leaves item 0 chosen.
        for (int i = 0; i < m_rooms.size(); ++i) {
            if (link.TndRoomCode != 0 && m_rooms[i].RoomCode == link.TndRoomCode) {
                chosen = i + 1;
                break;
            }
        }
        combo->setCurrentIndex(chosen);
        placeTwips(combo, 2910, top, 2325, 315);
        QLabel *label = adminLabel(this, "lblDepartment", link.DepartmentName);
        placeTwips(label, 150, top + 45, 2745, 330);
        combo->show();
        label->show();
        cmbRooms.append(combo);
        lblDepartment.append(label);
        top += 315 + 100;
    }
    // top is now one step below the last row: with three departments it is 500 + 3 * 415 = 1745
    // twips, which puts the buttons at 1845.
    placeTwips(cmdSave, 75, top + 100, 2475, 390);
    placeTwips(cmdCancel, 2580, top + 100, 2640, 390);
    setFixedHeight(twipsY(top + 100 + 390 + 500));
    return true;
}

int frmLinks::exec()
{
    // ready turns true only if Activate() returns true, so an error trapped on the way also ends
    // in Rejected without a window.
    bool ready = false;
    trapErrors(QStringLiteral("frmLinks::Form_Activate"), [&] { ready = Activate(); });
    if (!ready)
        return QDialog::Rejected;
    return QDialog::exec();
}

void frmLinks::save()
{
    // The copy leaves m_departments as it was read if saveLinks() throws; accept() is then not
    // reached.
    QList<DepartmentLink> links = m_departments;
    for (int i = 0; i < links.size(); ++i)
        links[i].TndRoomCode = cmbRooms[i]->currentData().toInt();
    CompanyStore(adminstore::shared()).saveLinks(links);
    accept();
}

} // namespace qelm
