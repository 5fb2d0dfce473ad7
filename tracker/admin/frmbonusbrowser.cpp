/*
 * Lists a company's bonuses and opens the editor on them. LoadBonusList is the one way the list is
 * filled: it runs before the window appears, after an edit or a removal and on a header click, and
 * reads BonusStore afresh. Rows are keyed "Bon" plus the bonus ID, which edit and remove recover
 * by dropping three characters. CompanyID must be set before exec.
 */
#include "frmbonusbrowser.h"

#include "adminlist.h"
#include "adminstore.h"
#include "adminwindow.h"
#include "bonusstore.h"
#include "frmbonusedit.h"

#include "tracker/services/modgeneral.h"
#include "rtvbanner.h"

#include "platform/errortrap.h"
#include "platform/modalwindow.h"

#include <QHeaderView>
#include <QPushButton>

namespace qelm {

frmBonusBrowser::frmBonusBrowser(QWidget *parent) : QDialog(parent)
{
    // The date range below the list filters nothing (a bonus has a month, not
    // dates), so the window shows only the list and its buttons.
    setUpAdminWindow(this, "frmBonusBrowser", QStringLiteral("Bonus Browser"), 8175, 4500);
    auto *banner = new RtvBanner(this);
    banner->setObjectName(QStringLiteral("RtvBanner"));
    banner->setBannerText(QStringLiteral("Bonuses"));
    // The banner runs across the whole top of the window: no bare block
    // beside it.
    placeTwips(banner, 0, 0, 8175, 780);
    lvwBonus = new AdminList(this);
    lvwBonus->setObjectName(QStringLiteral("lvwBonus"));
    placeTwips(lvwBonus, 90, 825, 6555, 3600);
    cmdAdd = adminButton(this, "cmdAdd", QStringLiteral("Add"));
    placeTwips(cmdAdd, 6750, 840, 1320, 540);
    cmdModify = adminButton(this, "cmdModify", QStringLiteral("Modify"));
    placeTwips(cmdModify, 6750, 1410, 1320, 540);
    // Modify and Remove stay off until a row has been clicked.
    cmdModify->setEnabled(false);
    cmdRemove = adminButton(this, "cmdRemove", QStringLiteral("Remove"));
    placeTwips(cmdRemove, 6750, 1950, 1320, 540);
    cmdRemove->setEnabled(false);

    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmBonusBrowser::cmdAdd_Click"), [this] { edit(1); });
    });
    connect(cmdModify, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmBonusBrowser::cmdModify_Click"), [this] { edit(2); });
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmBonusBrowser::cmdRemove_Click"), [this] { remove(); });
    });
    connect(lvwBonus, &QTreeWidget::itemClicked, this, [this] {
        cmdModify->setEnabled(true);
        cmdRemove->setEnabled(true);
    });
    connect(lvwBonus->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        trapErrors(QStringLiteral("frmBonusBrowser::lvwBonus_ColumnClick"), [&] {
            // Both fields are set first because LoadBonusList sorts by them. The direction flips
            // whichever column is clicked; a new column does not start at ascending.
            m_sortColumn = column;
            m_direction = m_direction == 1 ? 0 : 1;
            LoadBonusList();
        });
    });
}

int frmBonusBrowser::exec()
{
    trapErrors(QStringLiteral("frmBonusBrowser::Form_Activate"), [this] { LoadBonusList(); });
    return QDialog::exec();
}

void frmBonusBrowser::LoadBonusList()
{
    // Matches the width lvwBonus gets in the constructor. The columns come to 1966.5, 1311, 1311
    // and 1916.5 twips, 6505 in all, 50 short of the list.
    const double w = 6555;
    lvwBonus->setColumns({QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Amount"),
                          QStringLiteral("Type")},
                         {w / 10 * 3, w / 10 * 2, w / 10 * 2, w / 10 * 3 - 50});
    // setColumns has just emptied the list, so a rebuild does not add to the old rows.
    for (const BonusRow &row : BonusStore(adminstore::shared()).list(CompanyID)) {
        lvwBonus->addRow(QStringLiteral("Bon") + row.BonusID,
                         {modGeneral::GetUserRealNameFromID(row.UserID),
                          adminstore::monthYearText(row.BonusMonth, row.BonusYear),
                          CurrencyText::format(row.BonusAmount),
                          modGeneral::GetLookupDescription(18, row.BonusType)});
    }
    lvwBonus->fitColumns();
    // Comes last, because addRow only appends while the list's own sorting is off.
    lvwBonus->sortBy(m_sortColumn, m_direction);
}

// Mode 2 without a selected row does nothing. The part of the key after "Bon" is passed on as
// text, without a number conversion.
void frmBonusBrowser::edit(int mode)
{
    const QString key = lvwBonus->selectedKey();
    if (mode == 2 && key.isEmpty())
        return;
    {
        frmBonusEdit editor(this);
        editor.EditMode = mode;
        editor.CompanyID = CompanyID;
        if (mode == 2)
            editor.BonusID = key.mid(3);
        execModal(&editor);
    }
    // Runs after Cancel as well, since the editor's answer is not looked at.
    LoadBonusList();
}

void frmBonusBrowser::remove()
{
    // The key can be empty though the button is on, as a rebuild clears the selection.
    const QString key = lvwBonus->selectedKey();
    if (key.isEmpty())
        return;
    BonusStore(adminstore::shared()).remove(key.mid(3));
    LoadBonusList();
}

} // namespace qelm
