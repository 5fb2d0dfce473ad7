#include "rosterpanels.h"

#include "ctlprogress.h"
#include "modgeneral.h"

#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/messageservice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qelm {

namespace {

constexpr quint32 PanelColor = 0x86B936;
constexpr quint32 ButtonColor = 0x75A315;
constexpr quint32 White = 0xFFFFFF;

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A borderless green panel with its title across the top; the form below
// takes the inputs and a row of buttons ends it.
QFrame *panel(QWidget *control, const char *name, const QString &title, bool green,
              QFormLayout **form)
{
    auto *frame = named(new QFrame(control), name);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, toQColor(green ? PanelColor : White));
    if (green)
        palette.setColor(QPalette::WindowText, toQColor(White));
    frame->setPalette(palette);
    auto *outer = new QVBoxLayout(frame);
    outer->setContentsMargins(6, 4, 6, 6);
    auto *heading = new QLabel(title, frame);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    outer->addWidget(heading);
    *form = new QFormLayout;
    outer->addLayout(*form);
    outer->addStretch();
    frame->hide();
    return frame;
}

QDateEdit *dateBox(QWidget *parent, const char *name)
{
    auto *box = named(new QDateEdit(parent), name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, bool graphical)
{
    auto *b = named(new QPushButton(caption, parent), name);
    if (graphical) {
        b->setAutoFillBackground(true);
        QPalette palette = b->palette();
        palette.setColor(QPalette::Button, toQColor(ButtonColor));
        b->setPalette(palette);
    }
    return b;
}

QComboBox *staffCombo(QWidget *parent, const char *name, bool typeAhead)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(typeAhead);
    if (typeAhead)
        combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

void addButtons(QFormLayout *form, QPushButton *first, QPushButton *second)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    form->addRow(row);
}

const QString &staffTip()
{
    static const QString tip = QStringLiteral(
        "Here you can either Select a User or Begin a Search by Typing a Name");
    return tip;
}

} // namespace

RosterPanels::RosterPanels(QWidget *control) : QObject(control)
{
    buildRosterFrame(control);
    buildViewRoster(control);
    buildTimeSheets(control);
    buildUserDetails(control);
    buildExtraSwipes(control);
    buildAnalyse(control);
}

void RosterPanels::buildRosterFrame(QWidget *control)
{
    fraRoster = named(new QFrame(control), "fraRoster");
    fraRoster->setFrameShape(QFrame::NoFrame);
    fraRoster->hide();
    grdRoster = named(new QTableWidget(fraRoster), "grdRoster");
    grdRoster->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRoster->horizontalHeader()->hide();
    grdRoster->verticalHeader()->hide();
    cmdCreateRoster = button(fraRoster, "cmdCreateRoster", QStringLiteral("View Roster"), false);
    cmdCreateRoster->hide();
    fraLegend = named(new QGroupBox(QStringLiteral("Roster Legend"), fraRoster), "fraLegend");
}

void RosterPanels::buildViewRoster(QWidget *control)
{
    QFormLayout *form = nullptr;
    fraViewRoster = panel(control, "fraViewRoster", QStringLiteral("View Roster"), true, &form);
    ViewStartDate = dateBox(fraViewRoster, "ViewStartDate");
    ViewEndDate = dateBox(fraViewRoster, "ViewEndDate");
    ViewEndDate->hide();
    cmbMethod = named(new QComboBox(fraViewRoster), "cmbMethod");
    cmbDepartment = named(new QComboBox(fraViewRoster), "cmbDepartment");
    optViewAllUsers = named(new QRadioButton(QStringLiteral("All Users"), fraViewRoster),
                            "optViewAllUsers");
    optViewSpecificUser = named(
        new QRadioButton(QStringLiteral("Specific User"), fraViewRoster), "optViewSpecificUser");
    optViewAllUsers->setChecked(true);
    cmbViewUsers = staffCombo(fraViewRoster, "cmbViewUsers", true);
    cmbViewUsers->setToolTip(staffTip());
    cmbViewUsers->setEnabled(false);
    cmdView = button(fraViewRoster, "cmdView", QStringLiteral("View"), true);
    cmdViewCancel = button(fraViewRoster, "cmdViewCancel", QStringLiteral("Cancel"), true);

    form->addRow(QStringLiteral("Start Date"), ViewStartDate);
    form->addRow(QStringLiteral("Method"), cmbMethod);
    form->addRow(QStringLiteral("Department"), cmbDepartment);
    auto *choice = new QHBoxLayout;
    choice->addWidget(optViewAllUsers);
    choice->addWidget(optViewSpecificUser);
    form->addRow(choice);
    form->addRow(cmbViewUsers);
    addButtons(form, cmdView, cmdViewCancel);
}

void RosterPanels::buildTimeSheets(QWidget *control)
{
    QFormLayout *form = nullptr;
    fraTimeSheets =
        panel(control, "fraTimeSheets", QStringLiteral("Create Time Sheets"), true, &form);
    TSStartDate = dateBox(fraTimeSheets, "TSStartDate");
    TSEndDate = dateBox(fraTimeSheets, "TSEndDate");
    cmbTSUsers = staffCombo(fraTimeSheets, "cmbTSUsers", false);
    cmbTSUsers->setToolTip(staffTip());
    cmdTSCreate = button(fraTimeSheets, "cmdTSCreate", QStringLiteral("Create"), true);
    cmdTSCancel = button(fraTimeSheets, "cmdTSCancel", QStringLiteral("Cancel"), true);
    form->addRow(QStringLiteral("Start Date"), TSStartDate);
    form->addRow(QStringLiteral("End Date"), TSEndDate);
    form->addRow(QStringLiteral("User"), cmbTSUsers);
    addButtons(form, cmdTSCreate, cmdTSCancel);
}

void RosterPanels::buildUserDetails(QWidget *control)
{
    QFormLayout *form = nullptr;
    fraDP = panel(control, "fraDP", QStringLiteral("Print User Details"), true, &form);
    cmbDPUsers = staffCombo(fraDP, "cmbDPUsers", true);
    cmbDPUsers->setToolTip(staffTip());
    cmdDPPrint = button(fraDP, "cmdDPPrint", QStringLiteral("Print"), true);
    cmdDPCancel = button(fraDP, "cmdDPCancel", QStringLiteral("Cancel"), true);
    form->addRow(QStringLiteral("User"), cmbDPUsers);
    addButtons(form, cmdDPPrint, cmdDPCancel);
}

void RosterPanels::buildExtraSwipes(QWidget *control)
{
    QFormLayout *form = nullptr;
    fraExtraSwipes =
        panel(control, "fraExtraSwipes", QStringLiteral("View Extra Swipes"), false, &form);
    ESStartDate = dateBox(fraExtraSwipes, "ESStartDate");
    ESEndDate = dateBox(fraExtraSwipes, "ESEndDate");
    optESAllUsers = named(new QRadioButton(QStringLiteral("All Users"), fraExtraSwipes),
                          "optESAllUsers");
    optESSpecificUser = named(
        new QRadioButton(QStringLiteral("Specific User"), fraExtraSwipes), "optESSpecificUser");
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
}

void RosterPanels::buildAnalyse(QWidget *control)
{
    fraAnalyse = named(new QFrame(control), "fraAnalyse");
    fraAnalyse->setFrameShape(QFrame::Box);
    fraAnalyse->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(fraAnalyse);
    layout->addWidget(new QLabel(QStringLiteral("Analysing Roster Please Wait"), fraAnalyse));
    prgAnalyse = named(new ctlProgress(fraAnalyse), "prgAnalyse");
    layout->addWidget(prgAnalyse);
    fraAnalyse->hide();
}

void RosterPanels::applyLayout(const ControlLayout::Result &layout,
                               const std::function<QRect(const QRectF &)> &toPixels)
{
    fraRoster->setGeometry(toPixels(layout.roster));
    grdRoster->setGeometry(toPixels(layout.grid));
    cmdCreateRoster->setGeometry(toPixels(layout.createRoster));
    fraLegend->setGeometry(toPixels(layout.legend));
    fraAnalyse->setGeometry(toPixels(layout.analyse));
    fraViewRoster->setGeometry(toPixels(layout.viewRoster));
    fraTimeSheets->setGeometry(toPixels(layout.timeSheets));
    fraDP->setGeometry(toPixels(layout.userDetails));
    fraExtraSwipes->setGeometry(toPixels(layout.extraSwipes));
}

void RosterPanels::hideForNavigation()
{
    fraExtraSwipes->hide();
    fraRoster->hide();
    fraViewRoster->hide();
    fraTimeSheets->hide();
}

QList<QPushButton *> RosterPanels::captionButtons() const
{
    return {cmdView, cmdViewCancel, cmdTSCreate, cmdTSCancel, cmdDPPrint, cmdDPCancel};
}

void RosterPanels::fillMethods()
{
    cmbMethod->clear();
    cmbMethod->addItems({QStringLiteral("Weekly"), QStringLiteral("Monthly")});
    cmbMethod->setCurrentIndex(0);
}

void RosterPanels::loadUserNames(db::Connection &database)
{
    const QList<KeyedName> staff = PanelQueries::allStaff(database);
    fillKeyed(cmbViewUsers, staff);
    fillKeyed(cmbESUsers, staff);
}

bool RosterPanels::rosterLoaded() const
{
    return grdRoster->rowCount() > 2;
}

void RosterPanels::fillKeyed(QComboBox *combo, const QList<KeyedName> &rows)
{
    combo->clear();
    for (const KeyedName &row : rows)
        combo->addItem(row.name, row.id);
    if (combo->isEditable())
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

QString RosterPanels::currentKey(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return {};
    // A typed name that no entry matches exactly chooses nobody.
    if (combo->isEditable() && combo->currentText() != combo->itemText(index))
        return {};
    return combo->itemData(index).toString();
}

QString RosterPanels::noStaffText()
{
    return QStringLiteral("You Have No Staff Members Entered on the System\n\n"
                          "Please Add a Staff Member and then Try Again");
}

void RosterPanels::openRosterRequest(const QString &companyId)
{
    if (rosterLoaded()) {
        fraRoster->show();
        return;
    }
    modGeneral::FillStaffCombo(cmbViewUsers, companyId);
    modGeneral::FillDepartmentCombo(cmbDepartment, companyId, true);
    cmbDepartment->setCurrentIndex(0);
    cmbDepartment->setEnabled(cmbDepartment->count() > 2);
    ViewStartDate->setDate(Clock::today());
    ViewEndDate->setDate(Clock::today());
    if (cmbViewUsers->count() == 0) {
        MsgBox(QStringLiteral("Unable to Create Roster :\n\nNo Staff Members"));
        return;
    }
    fraViewRoster->show();
    fraViewRoster->raise();
}

void RosterPanels::openTimeSheets(db::Connection &database, const QString &companyId)
{
    modGeneral::FillStaffCombo(cmbTSUsers, companyId);
    if (cmbTSUsers->count() == 0) {
        MsgBox(noStaffText(), vbInformation);
        return;
    }
    const std::optional<int> latest = PanelQueries::latestSwipeDay(database);
    const QDate today = Clock::today();
    if (!latest) {
        TSStartDate->setDate(today.addDays(-7));
        TSEndDate->setDate(today);
    } else {
        const QDate start =
            PanelQueries::timeSheetStart(QDate(1980, 1, 1).addDays(*latest));
        TSStartDate->setDate(start);
        TSEndDate->setDate(start.addDays(7));
    }
    fraTimeSheets->show();
    fraTimeSheets->raise();
}

void RosterPanels::openUserDetails(const QString &companyId)
{
    modGeneral::FillStaffCombo(cmbDPUsers, companyId);
    if (cmbDPUsers->count() == 0) {
        MsgBox(noStaffText(), vbInformation);
        return;
    }
    fraDP->show();
    fraDP->raise();
}

} // namespace qelm
