/*
 * Lists a company's absences and opens the editor on them. exec fills the list before the window
 * appears, and Apply, the header clicks and the end of an edit rebuild it from AbsenceStore for
 * the chosen range; a removal rebuilds it without the range. Each row carries the key "Abs" plus
 * its ID, and edit and remove cut that prefix off to find the record. The sort column and
 * direction live in the window, so they outlast a rebuild. CompanyID must be set before exec.
 */
#include "frmabsenttypebrowser.h"

#include "absencestore.h"
#include "adminlist.h"
#include "adminstore.h"
#include "adminwindow.h"
#include "frmabsenceedit.h"

#include "tracker/services/modgeneral.h"
#include "rtvbanner.h"

#include "platform/core/clock.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/modalwindow.h"

#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace qelm {

frmAbsentTypeBrowser::frmAbsentTypeBrowser(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmAbsentTypeBrowser", QStringLiteral("Absence Type Browser"), 6810,
                     5190);
    auto *banner = new RtvBanner(this);
    banner->setObjectName(QStringLiteral("RtvBanner"));
    banner->setBannerText(QStringLiteral("Absences"));
    // The banner runs across the whole top of the window: no bare block
    // beside it.
    placeTwips(banner, 0, 0, 6810, 780);
    lvwAbsence = new AdminList(this);
    lvwAbsence->setObjectName(QStringLiteral("lvwAbsence"));
    placeTwips(lvwAbsence, 90, 825, 5235, 3600);
    cmdAdd = adminButton(this, "cmdAdd", QStringLiteral("Add"));
    placeTwips(cmdAdd, 5400, 840, 1320, 540);
    cmdModify = adminButton(this, "cmdModify", QStringLiteral("Modify"));
    placeTwips(cmdModify, 5400, 1410, 1320, 540);
    // Off until a row has been clicked, since Modify and Remove act on the selected one.
    cmdModify->setEnabled(false);
    cmdRemove = adminButton(this, "cmdRemove", QStringLiteral("Remove"));
    placeTwips(cmdRemove, 5400, 1950, 1320, 540);
    cmdRemove->setEnabled(false);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraDataView"));
    placeTwips(frame, 90, 4425, 5250, 690);
    auto *l1 = adminLabel(frame, "Label1", QStringLiteral("Start Date"));
    l1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(l1, 165, 240, 975, 210);
    DTStart = new QDateEdit(frame);
    DTStart->setObjectName(QStringLiteral("DTStart"));
    DTStart->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTStart->setCalendarPopup(true);
    placeTwips(DTStart, 1215, 195, 1275, 300);
    auto *l2 = adminLabel(frame, "Label2", QStringLiteral("End Date"));
    l2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(l2, 2550, 240, 780, 210);
    DTEnd = new QDateEdit(frame);
    DTEnd->setObjectName(QStringLiteral("DTEnd"));
    DTEnd->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTEnd->setCalendarPopup(true);
    placeTwips(DTEnd, 3420, 195, 1275, 300);
    cmdApply = adminButton(this, "cmdApply", QStringLiteral("&Apply"));
    placeTwips(cmdApply, 5385, 4575, 1320, 420);

    const QDate today = Clock::today();
    // On 14/03/2006 the range runs from 01/03/2006 to 01/04/2006, so the end is the first of the
    // next month.
    const QDate first(today.year(), today.month(), 1);
    DTStart->setDate(first);
    DTEnd->setDate(first.addMonths(1));

    connect(cmdApply, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmAbsentTypeBrowser::cmdApply_Click"), [this] { Apply(); });
    });
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmAbsentTypeBrowser::cmdAdd_Click"), [this] { edit(1); });
    });
    connect(cmdModify, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmAbsentTypeBrowser::cmdModify_Click"), [this] { edit(2); });
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmAbsentTypeBrowser::cmdRemove_Click"), [this] { remove(); });
    });
    // The buttons stay on after this, even when a rebuild clears the selection; edit and remove
    // check the key themselves.
    connect(lvwAbsence, &QTreeWidget::itemClicked, this, [this] {
        cmdModify->setEnabled(true);
        cmdRemove->setEnabled(true);
    });
    connect(lvwAbsence->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        trapErrors(QStringLiteral("frmAbsentTypeBrowser::lvwAbsence_ColumnClick"),
                   [&] { columnClicked(column); });
    });
}

int frmAbsentTypeBrowser::exec()
{
    trapErrors(QStringLiteral("frmAbsentTypeBrowser::Form_Activate"), [this] { Apply(); });
    return QDialog::exec();
}

void frmAbsentTypeBrowser::Apply()
{
    LoadAbsenceList(true);
}

void frmAbsentTypeBrowser::LoadAll()
{
    LoadAbsenceList(false);
}

// Rebuilds the list from nothing: setColumns drops the old rows, and the final sortBy orders the
// new ones, which addRow only appends while sorting is off.
void frmAbsentTypeBrowser::LoadAbsenceList(bool inRange)
{
    // The width given to lvwAbsence in the constructor; change both together. Three columns get
    // 1308.75 twips and the last 1258.75, in all 5185, which leaves 50 free.
    const double w = 5235;
    lvwAbsence->setColumns({QStringLiteral("Name"), QStringLiteral("Start"), QStringLiteral("End"),
                            QStringLiteral("Type")},
                           {w / 8 * 2, w / 8 * 2, w / 8 * 2, w / 8 * 2 - 50});
    lvwAbsence->sortBy(m_sortColumn, m_direction);
    AbsenceStore store(adminstore::shared());
    const QList<AbsenceRow> rows =
        inRange ? store.list(CompanyID, DTStart->date(), DTEnd->date()) : store.list(CompanyID);
    for (const AbsenceRow &row : rows) {
        // The End column takes lastDay(), while the editor loads row.end, so the two dates need
        // not agree.
        lvwAbsence->addRow(QStringLiteral("Abs") + QString::number(row.AbsenceID),
                           {modGeneral::GetUserRealNameFromID(row.UserID),
                            row.start.toString(QStringLiteral("dd/MM/yyyy")),
                            row.lastDay().toString(QStringLiteral("dd/MM/yyyy")),
                            modGeneral::GetLookupDescription(4, row.AbsentCode)});
    }
    lvwAbsence->fitColumns();
    lvwAbsence->sortBy(m_sortColumn, m_direction);
}

// Each click turns the direction round, even on another column: from column 0 ascending, a click
// on column 2 sorts it descending and a second click ascending. The range applies again, also
// after a removal has listed everything.
void frmAbsentTypeBrowser::columnClicked(int column)
{
    m_sortColumn = column;
    m_direction = m_direction == 1 ? 0 : 1;
    LoadAbsenceList(true);
}

// Mode 1 ignores the selection; mode 2 needs it and turns "Abs12" into 12. The editor's answer is
// not looked at, so the list is rebuilt after Cancel too.
void frmAbsentTypeBrowser::edit(int mode)
{
    const QString key = lvwAbsence->selectedKey();
    if (mode == 2 && key.isEmpty())
        return;
    {
        frmAbsenceEdit editor(this);
        editor.EditMode = mode;
        editor.CompanyID = CompanyID;
        if (mode == 2)
            editor.AbsenceID = key.mid(3).toLongLong();
        execModal(&editor);
    }
    // The browser is the active window again: the range is listed afresh.
    Apply();
}

// All three texts go in with one arg call, so a %1 inside a name is not replaced in turn. The type
// is %1 although the name is the first parameter.
QString frmAbsentTypeBrowser::removeText(const QString &name, const QString &type,
                                         const QString &start)
{
    return QStringLiteral("Are you sure you want to remove the %1 absence of %2 from %3 ?")
        .arg(type, name, start);
}

// The cells quoted in the question depend on the column order of LoadAbsenceList: 0 name, 1 start,
// 3 type.
void frmAbsentTypeBrowser::remove()
{
    const QString key = lvwAbsence->selectedKey();
    const QTreeWidgetItem *item = lvwAbsence->currentItem();
    if (key.isEmpty() || !item)
        return;
    // A removal cannot be undone from here: it is asked first, No the default.
    if (MsgBox(removeText(item->text(0), item->text(3), item->text(1)),
               vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Rotavo"))
        != vbYes)
        return;
    AbsenceStore(adminstore::shared()).remove(key.mid(3).toLongLong());
    LoadAll();
}

} // namespace qelm
