/*
 * Builds a request form with a date range and a choice between all users and one, and checks the
 * entries when View is clicked. The constructor creates the widgets, lays them out and wires the
 * buttons. A request that passes the checks ends by bringing forward the roster frame handed to
 * the constructor; one that fails shows a message and leaves that frame as it was.
 */
#include "extraswipespanel.h"

#include "panelparts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace qelm {

using namespace panelparts;

ExtraSwipesPanel::ExtraSwipesPanel(QWidget *control, QFrame *rosterFrame)
    : QObject(control), m_rosterFrame(rosterFrame)
{
    QFormLayout *form = nullptr;
    fraExtraSwipes =
        panel(control, "fraExtraSwipes", QStringLiteral("View Extra Swipes"), false, &form);
    ESStartDate = dateBox(fraExtraSwipes, "ESStartDate");
    ESEndDate = dateBox(fraExtraSwipes, "ESEndDate");
    optESAllUsers =
        named(new QRadioButton(QStringLiteral("All Users"), fraExtraSwipes), "optESAllUsers");
    optESSpecificUser = named(new QRadioButton(QStringLiteral("Specific User"), fraExtraSwipes),
                              "optESSpecificUser");
    // setChecked does not emit clicked, so the handlers below don't run for this default and the
    // staff list has to be disabled by hand. Code that later switches the choice must do the same.
    optESAllUsers->setChecked(true);
    cmbESUsers = staffCombo(fraExtraSwipes, "cmbESUsers", false);
    cmbESUsers->setEnabled(false);
    cmdESView = button(fraExtraSwipes, "cmdESView", QStringLiteral("View"), false);
    cmdESCancel = button(fraExtraSwipes, "cmdESCancel", QStringLiteral("Cancel"), false);
    form->addRow(QStringLiteral("Start Date"), ESStartDate);
    form->addRow(QStringLiteral("End Date"), ESEndDate);
    auto *choice = new QHBoxLayout;
    choice->addWidget(optESAllUsers);
    choice->addWidget(optESSpecificUser);
    form->addRow(choice);
    form->addRow(cmbESUsers);
    addButtons(form, cmdESView, cmdESCancel);

    connect(cmdESView, &QPushButton::clicked, this, &ExtraSwipesPanel::cmdESViewClick);
    connect(cmdESCancel, &QPushButton::clicked, this, [this] {
        // Hiding destroys nothing: the dates and user stay in their widgets.
        fraExtraSwipes->hide();
        fraExtraSwipes->lower();
    });
    connect(optESAllUsers, &QRadioButton::clicked, cmbESUsers,
            [this] { cmbESUsers->setEnabled(false); });
    connect(optESSpecificUser, &QRadioButton::clicked, cmbESUsers,
            [this] { cmbESUsers->setEnabled(true); });
}

void ExtraSwipesPanel::cmdESViewClick()
{
    const QDate start = ESStartDate->date();
    const QDate end = ESEndDate->date();
    if (!start.isValid()) {
        information(QStringLiteral("Please select a Start Date"));
        return;
    }
    if (!end.isValid()) {
        information(QStringLiteral("Please select an End Date"));
        return;
    }
    // Equal dates pass, so 5 May to 5 May asks for one day, while 6 May to 5 May is refused.
    if (start > end) {
        information(QStringLiteral("Start date must be before the End date!"));
        return;
    }
    // With All Users chosen an empty staff list is no obstacle.
    if (optESSpecificUser->isChecked() && cmbESUsers->currentText().isEmpty()) {
        information(QStringLiteral("Please select a user from the drop-down box"));
        return;
    }
    m_rosterFrame->show();
    // Showing alone keeps the stacking order, so an overlapping sibling could still cover the
    // frame.
    m_rosterFrame->raise();
}

} // namespace qelm
