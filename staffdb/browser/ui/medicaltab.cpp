/*
 * Moves medical conditions between two tick lists, with the database as the only record of who
 * holds what. Ticking a line only switches the buttons; pressing one collects the ticked codes,
 * writes them for the current member and fills both lists again from the database. The member is
 * asked for through a callback at each use, so LoadMedicalConditions must be run again when
 * another member comes on show.
 */
#include "medicaltab.h"

#include "../medicalconditions.h"
#include "../staffdata.h"
#include "formbuilder.h"

#include "platform/core/connection.h"
#include "platform/errortrap.h"

#include <QListWidget>
#include <QPushButton>

namespace qelm::kdl {

namespace {

void medicaltabFill(QListWidget *list, const QList<LookupEntry> &entries)
{
    // Setting data, flags and tick state on a line already in the list would raise itemChanged
    // several times per entry, each running updateButtons on a half-filled list. Whoever fills the
    // list must therefore call updateButtons afterwards.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const LookupEntry &entry : entries) {
        auto *item = new QListWidgetItem(entry.description, list);
        item->setData(Qt::UserRole, entry.code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QList<qint32> tickedCodes(const QListWidget *list)
{
    // Codes come out in list order, and the result is empty when nothing is ticked, which is what
    // updateButtons tests for.
    QList<qint32> codes;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            codes.append(list->item(i)->data(Qt::UserRole).toInt());
    }
    return codes;
}

} // namespace

MedicalTab::MedicalTab(QWidget *frame, std::function<QString()> member)
    : QObject(frame), m_member(std::move(member))
{
    const FormBuilder form(frame);
    form.label("Label35", QStringLiteral("Available"), 75, 210, 2145, 195, false);
    m_available = form.list("lstMedAvailable", 75, 465, 3390, 4335);
    m_add = form.button("cmdMedAdd", QStringLiteral("&>>"), 3570, 465, 450, 390);
    m_remove = form.button("cmdMedRemove", QStringLiteral("&<<"), 3570, 870, 450, 390);
    form.label("Label36", QStringLiteral("Selected"), 4100, 225, 2145, 195, false);
    m_selected = form.list("lstMedSelected", 4100, 465, 3390, 4335);
    m_add->setEnabled(false);
    m_remove->setEnabled(false);

    connect(m_available, &QListWidget::itemChanged, this,
            trapped(QStringLiteral("lstMedAvailable_Click"), [this] { updateButtons(); }));
    connect(m_selected, &QListWidget::itemChanged, this,
            trapped(QStringLiteral("lstMedSelected_Click"), [this] { updateButtons(); }));
    connect(m_add, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdMedAdd_Click"), [this] { move(m_available, true); }));
    connect(m_remove, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdMedRemove_Click"), [this] { move(m_selected, false); }));
}

void MedicalTab::LoadMedicalConditions()
{
    db::Connection &c = StaffData::requireConnection(QStringLiteral("ctlStaffBrowser"));
    const QString member = m_member();
    medicaltabFill(m_selected, MedicalConditions::held(c, member));
    medicaltabFill(m_available, MedicalConditions::available(c, member));
    // Needed because the fills are silent: the new lines are all unticked, so both buttons go off
    // here.
    updateButtons();
}

void MedicalTab::updateButtons()
{
    m_add->setEnabled(!tickedCodes(m_available).isEmpty());
    m_remove->setEnabled(!tickedCodes(m_selected).isEmpty());
}

void MedicalTab::move(QListWidget *from, bool add)
{
    // The codes are read before the reload below, which replaces each line and so drops the ticks.
    // The reload runs even when nothing was ticked, bringing the lists back in step with the
    // database.
    const QList<qint32> codes = tickedCodes(from);
    db::Connection &c = StaffData::requireConnection(QStringLiteral("ctlStaffBrowser"));
    if (!codes.isEmpty()) {
        if (add)
            MedicalConditions::add(c, m_member(), codes);
        else
            MedicalConditions::remove(c, m_member(), codes);
    }
    LoadMedicalConditions();
}

} // namespace qelm::kdl
