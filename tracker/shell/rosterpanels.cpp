/*
 * Runs the roster part of the tracker window: the grid with its legend and menus, the request
 * panel that asks for a roster, and the frames of the related panels. cmdViewClick gathers the
 * inputs into a RosterRequest, modRoster fills m_grid, and showBuiltGrid or showNoGrid sets the
 * window to the outcome. m_gridCompany holds whose roster the grid shows, so openRosterRequest can
 * show it again or ask anew. The table draws m_grid through a colouring model, and a double-click
 * or the batch analysis maps grid columns back to days from the roster's start date.
 */
#include "rosterpanels.h"

#include "platform/twips.h"

#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

#include "ctlrotavo.h"
#include "extraswipespanel.h"
#include "neighbours.h"
#include "rostergrid.h"
#include "rostergridcolours.h"
#include "rosterprinter.h"
#include "rosterprintlayout.h"
#include "timesheetspanel.h"
#include "userdetailspanel.h"
#include "wallpaperview.h"

#include "ctldayview.h"
#include "ctlprogress.h"
#include "frmdayview.h"
#include "modroster.h"
#include "frmwallpaper.h"
#include "tracker/services/modgeneral.h"
#include "rtvpreferences.h"
#include "trackerstate.h"
#include "platform/errortrap.h"

#include "platform/core/clock.h"
#include "platform/colors.h"
#include "platform/core/componentregistry.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/modalwindow.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace qelm {

using namespace panelparts;

namespace {

constexpr quint32 NoShiftSwatch = 0xC0C0C0;

QAction *menuItem(QMenu *menu, const char *name, const QString &caption, bool checkable = false)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(checkable);
    return action;
}

void paintSwatch(QLabel *swatch, quint32 colour)
{
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, toQColor(colour));
    swatch->setPalette(palette);
}

// Gives no colour when the text is not a number, so callers can keep what they had instead of
// failing on a bad preference.
std::optional<quint32> colourSetting(const QString &text)
{
    try {
        return quint32(vb::CLng(text));
    } catch (const VbError &) {
        return std::nullopt;
    }
}

} // namespace

RosterPanels::RosterPanels(QWidget *control) : QObject(control), m_control(control)
{
    // The order counts: the table's model needs m_grid, the extra swipes panel needs fraRoster,
    // and connectHandlers needs the widgets made by the steps before it.
    m_grid = new RosterGrid(this);
    m_grid->setObjectName(QStringLiteral("RosterGrid"));
    buildRosterFrame(control);
    buildMenus();
    buildViewRoster(control);
    timeSheets = new TimeSheetsPanel(control);
    userDetails = new UserDetailsPanel(control);
    extraSwipes = new ExtraSwipesPanel(control, fraRoster);
    buildAnalyse(control);
    connectHandlers();
}

RosterPanels::~RosterPanels() = default;

void RosterPanels::buildRosterFrame(QWidget *control)
{
    fraRoster = named(new QFrame(control), "fraRoster");
    fraRoster->setFrameShape(QFrame::NoFrame);
    fraRoster->hide();
    grdRoster = named(new QTableView(fraRoster), "grdRoster");
    grdRoster->setModel(new RosterGridColours(m_grid, grdRoster));
    grdRoster->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRoster->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRoster->setWordWrap(false);
    grdRoster->horizontalHeader()->hide();
    grdRoster->verticalHeader()->hide();
    // An item view receives its mouse events on the viewport, so the filter for the right-click
    // menu goes there and not on the table.
    grdRoster->viewport()->installEventFilter(this);
    // The first column holds each row's UserID and is never shown; the days
    // share the width the names leave, unless the filler set a width.
    QHeaderView *columns = grdRoster->horizontalHeader();
    columns->setMinimumSectionSize(8);
    // Measures the widest cell of a column over all rows, heading included, through the table's
    // own model.
    const auto columnNeed = [this](int c) {
        int need = 0;
        for (int r = 0; r < m_grid->Rows(); ++r)
            need = std::max(need,
                            grdRoster->sizeHintForIndex(grdRoster->model()->index(r, c)).width());
        return need + (grdRoster->showGrid() ? 1 : 0); // the grid's line takes a pixel
    };
    // Sets the header up anew from the grid's column widths. Column 0 is the hidden key, column 1
    // the name, and the days start at column 2. It runs on a model reset, a header change and,
    // once per batch, on changed cells.
    const auto hideKeys = [this, columns, columnNeed] {
        grdRoster->setColumnHidden(0, true);
        // The days share the width, but none gets narrower than its texts:
        // the grid scrolls instead.
        int dayWidth = 8;
        for (int c = 2; c < m_grid->Cols(); ++c)
            if (m_grid->ColWidth(c) <= 0)
                dayWidth = std::max(dayWidth, columnNeed(c));
        // The minimum belongs to the whole header, not to one column. If the stretching days need
        // 40, 52 and 47 pixels, it becomes 52, and when the days no longer fit at that width the
        // view scrolls sideways.
        columns->setMinimumSectionSize(dayWidth);
        for (int c = 1; c < m_grid->Cols(); ++c) {
            const int twips = m_grid->ColWidth(c);
            if (twips > 0) {
                // The mode comes first: a stretched or content-sized section does not keep a width
                // set by hand.
                columns->setSectionResizeMode(c, QHeaderView::Interactive);
                // Never narrower than its texts in the desktop's font.
                grdRoster->setColumnWidth(c, std::max(twipsToScreenX(twips), columnNeed(c)));
            } else {
                columns->setSectionResizeMode(c, c == 1 ? QHeaderView::ResizeToContents
                                                        : QHeaderView::Stretch);
            }
        }
    };
    connect(m_grid, &QAbstractItemModel::modelReset, this, hideKeys);
    connect(m_grid, &QAbstractItemModel::headerDataChanged, this, hideKeys);
    // Once more when a build has filled the cells, as their texts decide widths.
    auto fitPending = std::make_shared<bool>(false);
    connect(m_grid, &QAbstractItemModel::dataChanged, this, [this, fitPending, hideKeys] {
        // exchange returns the old flag while setting it, so the first of many cell changes starts
        // the timer and the rest return here. A build that changes 300 cells one by one leads to
        // one pass over the widths, run when control is back in the event loop.
        if (std::exchange(*fitPending, true))
            return;
        // The flag is cleared before the pass, so a cell that changes during it can ask for
        // another.
        QTimer::singleShot(0, this, [fitPending, hideKeys] {
            *fitPending = false;
            hideKeys();
        });
    });
    lblRosterTitle = named(new QLabel(fraRoster), "lblRosterTitle");
    QFont titleFont = lblRosterTitle->font();
    titleFont.setBold(true);
    lblRosterTitle->setFont(titleFont);
    cmdCreateRoster = button(fraRoster, "cmdCreateRoster", QStringLiteral("View Roster"), false);
    cmdCreateRoster->hide();
    lblRosterMade = named(new QLabel(fraRoster), "lblRosterMade");
    lblRosterStale = named(new QLabel(fraRoster), "lblRosterStale");
    lblRosterStale->setFont(titleFont);
    lblRosterStale->hide();
    cmdRebuildRoster =
        button(fraRoster, "cmdRebuildRoster", QStringLiteral("Rebuild Roster"), false);
    cmdRebuildRoster->hide();
    fraLegend = named(new QGroupBox(QStringLiteral("Roster Legend"), fraRoster), "fraLegend");
    buildLegend();
}

void RosterPanels::buildLegend()
{
    QFont small = fraLegend->font();
    small.setPointSizeF(7.5);
    fraLegend->setFont(small);
    auto *grid = new QGridLayout(fraLegend);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    const auto row = [this, grid](const QString &caption, const char *name) {
        auto *swatch = named(new QLabel(fraLegend), name);
        swatch->setFixedSize(14, 10);
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        const int at = grid->rowCount();
        grid->addWidget(new QLabel(caption, fraLegend), at, 0);
        grid->addWidget(swatch, at, 1);
        return swatch;
    };
    picAbsent = row(QStringLiteral("Absent"), "picAbsent");
    picOvertime = row(QStringLiteral("Overtime"), "picOvertime");
    picOverworked = row(QStringLiteral("OverWorked"), "picOverworked");
    picUnderworked = row(QStringLiteral("UnderWorked"), "picUnderworked");
    picSwipeError = row(QStringLiteral("Swipe Error"), "picSwipeError");
    picOkay = row(QStringLiteral("Attended"), "picOkay");
    // Painted once here, as its colour is fixed; the other six are painted by setLegendSwatches,
    // now and again after each new roster.
    paintSwatch(row(QStringLiteral("No Shift Data"), "picNoShift"), NoShiftSwatch);
    setLegendSwatches();
}

void RosterPanels::buildMenus()
{
    mnuRosterPopup = named(new QMenu(m_control), "mnuRosterPopup");
    mnuRosterCreate =
        menuItem(mnuRosterPopup, "mnuRosterCreate", QStringLiteral("Create New Roster"));
    mnuRosterRecreate =
        menuItem(mnuRosterPopup, "mnuRosterRecreate", QStringLiteral("Re-Create Roster"));
    mnuRosterRecreate->setVisible(false);
    mnuRosterRecreate->setEnabled(false);
    mnuRosterPrint = menuItem(mnuRosterPopup, "mnuRosterPrint", QStringLiteral("Print Roster"));
    mnuRosterPopup->addSeparator();
    // Text and block mode are two separate ticks with no action group; applyTextMode and
    // applyBlockMode keep them from being set together.
    mnuRosterText = menuItem(mnuRosterPopup, "mnuRosterText", QStringLiteral("TextMode"), true);
    mnuRosterText->setChecked(true);
    mnuRosterBlock = menuItem(mnuRosterPopup, "mnuRosterBlock", QStringLiteral("BlockMode"), true);
    mnuRosterPopup->addSeparator();
    mnuRosterLegend =
        menuItem(mnuRosterPopup, "mnuRosterLegend", QStringLiteral("Show Legend"), true);
    mnuRosterLegend->setChecked(true);

    mnuPopupWallpaper =
        named(new QMenu(QStringLiteral("Wallpaper Settings"), m_control), "mnuPopupWallpaper");
    mnuWallLoad = menuItem(mnuPopupWallpaper, "mnuWallLoad", QStringLiteral("Customise Wallpaper"));
}

void RosterPanels::buildViewRoster(QWidget *control)
{
    QFormLayout *form = nullptr;
    fraViewRoster = panel(control, "fraViewRoster", QStringLiteral("View Roster"), true, &form);
    ViewStartDate = dateBox(fraViewRoster, "ViewStartDate");
    ViewEndDate = dateBox(fraViewRoster, "ViewEndDate");
    // The end date is not part of the form, yet openRosterRequest sets it and cmdViewClick insists
    // that it is valid.
    ViewEndDate->hide();
    cmbMethod = named(new QComboBox(fraViewRoster), "cmbMethod");
    cmbDepartment = named(new QComboBox(fraViewRoster), "cmbDepartment");
    optViewAllUsers =
        named(new QRadioButton(QStringLiteral("All Users"), fraViewRoster), "optViewAllUsers");
    optViewSpecificUser = named(new QRadioButton(QStringLiteral("Specific User"), fraViewRoster),
                                "optViewSpecificUser");
    optViewAllUsers->setChecked(true);
    cmbViewUsers = staffCombo(fraViewRoster, "cmbViewUsers", true);
    cmbViewUsers->setToolTip(staffTip());
    // Disabled to match All Users. cmdViewClick goes by this state, not by the radio buttons, when
    // it decides whether to put a user in the request.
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

void RosterPanels::connectHandlers()
{
    connect(cmdCreateRoster, &QPushButton::clicked, this, &RosterPanels::cmdCreateRosterClick);
    connect(cmdRebuildRoster, &QPushButton::clicked, this, &RosterPanels::rebuildRosterClick);
    connect(cmdView, &QPushButton::clicked, this, &RosterPanels::cmdViewClick);
    connect(cmdViewCancel, &QPushButton::clicked, this, [this] {
        fraViewRoster->hide();
        fraViewRoster->lower();
    });
    // The department list keeps its state when all users are chosen again.
    connect(optViewAllUsers, &QRadioButton::clicked, cmbViewUsers,
            [this] { cmbViewUsers->setEnabled(false); });
    connect(optViewSpecificUser, &QRadioButton::clicked, this, [this] {
        cmbViewUsers->setEnabled(true);
        // Stays off until openRosterRequest next prepares the panel. Its text still goes into the
        // request.
        cmbDepartment->setEnabled(false);
    });
    // activated fires for a choice by the user, not when fillMethods sets the index, whereas
    // dateChanged also fires when code sets the date; hence the m_snapping guard in
    // startDateChanged.
    connect(cmbMethod, &QComboBox::activated, this, &RosterPanels::snapStartDate);
    connect(ViewStartDate, &QDateEdit::dateChanged, this, &RosterPanels::startDateChanged);

    // click() works on a hidden button as long as it is enabled, so the menu reaches
    // cmdCreateRosterClick through cmdCreateRoster, which buildRosterFrame hides.
    connect(mnuRosterCreate, &QAction::triggered, cmdCreateRoster, &QPushButton::click);
    connect(mnuRosterRecreate, &QAction::triggered, this, [this] {
        trapErrors(QStringLiteral("mnuRosterRecreate_Click"), [this] {
            modRoster::RecreateRoster();
            showGridMade();
        });
    });
    connect(mnuRosterPrint, &QAction::triggered, this, &RosterPanels::printRosterClick);
    connect(mnuRosterText, &QAction::triggered, this, &RosterPanels::applyTextMode);
    connect(mnuRosterBlock, &QAction::triggered, this, &RosterPanels::applyBlockMode);
    connect(mnuRosterLegend, &QAction::triggered, this, &RosterPanels::showLegendClick);
    connect(mnuWallLoad, &QAction::triggered, this, &RosterPanels::customiseWallpaper);
    connect(grdRoster, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { gridDoubleClick(index.row(), index.column()); });

    // The control made its wallpaper before its panels.
    m_wallpaper = m_control->findChild<WallpaperView *>(QStringLiteral("imgWallpaper"));
    if (m_wallpaper)
        connect(m_wallpaper, &WallpaperView::contextRequested, this,
                [this](const QPoint &at) { wallpaperMouseUp(Qt::RightButton, at); });
}

void RosterPanels::applyLayout(const ControlLayout::Result &layout,
                               const std::function<QRect(const QRectF &)> &toPixels)
{
    fraRoster->setGeometry(toPixels(layout.roster));
    grdRoster->setGeometry(toPixels(layout.grid));
    // The day columns share the grid's width.
    m_grid->setWidth(int(std::lround(layout.grid.width())));
    cmdCreateRoster->setGeometry(toPixels(layout.createRoster));
    fraLegend->setGeometry(toPixels(layout.legend));
    // Beside the legend, under the grid: the title, when it was made, and
    // what was stored since with the offer to rebuild it.
    const double left = layout.legend.right() + 200;
    // The width left for the texts beside the legend, held at 0 so that a narrow window gives no
    // negative size. With the legend ending at 2000 and a grid 9000 wide, the texts start at 2200
    // and get 6600.
    const double across = std::max(0.0, layout.grid.width() - layout.legend.right() - 400);
    lblRosterTitle->setGeometry(toPixels(QRectF(left, layout.legend.top(), across, 300)));
    lblRosterMade->setGeometry(toPixels(QRectF(left, layout.legend.top() + 330, across, 300)));
    constexpr double RebuildWidth = 1500;
    cmdRebuildRoster->setGeometry(
        toPixels(QRectF(left, layout.legend.top() + 690, RebuildWidth, 360)));
    // Sits right of the rebuild button: in the same example it starts at 2200 + 1500 + 150 = 3850
    // and is 6600 - 1650 = 4950 wide.
    lblRosterStale->setGeometry(
        toPixels(QRectF(left + RebuildWidth + 150, layout.legend.top() + 720,
                        std::max(0.0, across - RebuildWidth - 150), 300)));
    fraAnalyse->setGeometry(toPixels(layout.analyse));
    fraViewRoster->setGeometry(toPixels(layout.viewRoster));
    timeSheets->fraTimeSheets->setGeometry(toPixels(layout.timeSheets));
    userDetails->fraDP->setGeometry(toPixels(layout.userDetails));
    extraSwipes->fraExtraSwipes->setGeometry(toPixels(layout.extraSwipes));
}

// Hiding keeps m_grid and m_gridCompany as they are, so a return to the same company shows its
// roster without building it again.
void RosterPanels::hideForNavigation()
{
    extraSwipes->fraExtraSwipes->hide();
    fraRoster->hide();
    fraViewRoster->hide();
    timeSheets->fraTimeSheets->hide();
}

QList<QPushButton *> RosterPanels::captionButtons() const
{
    return {cmdView,
            cmdViewCancel,
            timeSheets->cmdTSCreate,
            timeSheets->cmdTSCancel,
            userDetails->cmdDPPrint,
            userDetails->cmdDPCancel};
}

void RosterPanels::fillMethods()
{
    // These texts serve as keys: snapStartDate compares with Monthly and cmdViewClick with Weekly,
    // taking any other text as monthly. Changing a caption means changing those tests too.
    cmbMethod->clear();
    cmbMethod->addItems({QStringLiteral("Weekly"), QStringLiteral("Monthly")});
    cmbMethod->setCurrentIndex(0);
}

void RosterPanels::loadUserNames(db::Connection &database)
{
    // One query serves both lists with the staff of the whole database; openRosterRequest refills
    // the roster list with one company's staff.
    const QList<KeyedName> staff = PanelQueries::allStaff(database);
    fillKeyed(cmbViewUsers, staff);
    fillKeyed(extraSwipes->cmbESUsers, staff);
}

bool RosterPanels::rosterLoaded() const
{
    // A grid that found nothing is cleared to 2 x 2; one member's week is a
    // grid of 2 rows.
    return m_grid->Rows() > 1 && m_grid->Cols() > 2;
}

void RosterPanels::attachPrintLayout(RosterPrintLayout *layout)
{
    m_printLayout = layout;
}

// A monthly title names the month in English whatever the system's language. A weekly one adds 6
// days, since both ends count: a start on the 3rd reads as the 3rd to the 9th.
QString RosterPanels::rosterTitle(const QString &companyName, const RosterRequest &request)
{
    const QString period =
        request.method == RosterRequest::Monthly
            ? QLocale(QLocale::English).monthName(request.start.month()) + QLatin1Char(' ')
                  + QString::number(request.start.year())
            : QStringLiteral("%1 to %2")
                  .arg(request.start.toString(QStringLiteral("dd/MM/yyyy")),
                       request.start.addDays(6).toString(QStringLiteral("dd/MM/yyyy")));
    return companyName + QStringLiteral(" : ") + period;
}

// Either shows the roster already made for this company or prepares a fresh request. The request
// starts at today, with the company's own staff and departments, and is not brought up for a
// company without staff.
void RosterPanels::openRosterRequest(const QString &companyId)
{
    if (rosterLoaded() && m_gridCompany == companyId) {
        fraRoster->show();
        fraRoster->raise();
        // The grid shows what the database held when it was made; swipes
        // stored since, by the door's PC or an import, are offered.
        trapErrors(QStringLiteral("RosterSwipes"), [this] { checkGridSwipes(); });
        return;
    }
    // Another company's grid is never shown under this company's node.
    fraRoster->hide();
    modGeneral::FillStaffCombo(cmbViewUsers, companyId);
    modGeneral::FillDepartmentCombo(cmbDepartment, companyId, true);
    cmbDepartment->setCurrentIndex(0);
    // With two entries or fewer the department list is shown but cannot be changed.
    cmbDepartment->setEnabled(cmbDepartment->count() > 2);
    // A changed date emits dateChanged, so today also becomes m_chosenStart and, with Monthly
    // chosen, the box moves on to the first of the month.
    ViewStartDate->setDate(Clock::today());
    ViewEndDate->setDate(Clock::today());
    if (cmbViewUsers->count() == 0) {
        MsgBox(QStringLiteral("Unable to Create Roster :\n\nNo Staff Members"));
        return;
    }
    fraViewRoster->show();
    fraViewRoster->raise();
}

// --- The request panels --------------------------------------------------------

void RosterPanels::cmdCreateRosterClick()
{
    if (!developmentMode())
        fraRoster->hide();
    fraViewRoster->show();
    fraViewRoster->raise();
}

// Acts on a date typed, picked or set by openRosterRequest, but not on one set by showStartDate;
// m_chosenStart thus keeps the day asked for, not the one it was moved to.
void RosterPanels::startDateChanged()
{
    if (m_snapping)
        return;
    m_chosenStart = ViewStartDate->date();
    snapStartDate();
}

// setDate emits dateChanged before it returns, so the flag around it keeps startDateChanged from
// taking the moved date for a new choice and from snapping again.
void RosterPanels::showStartDate(const QDate &date)
{
    m_snapping = true;
    ViewStartDate->setDate(date);
    m_snapping = false;
}

// Monthly rosters start on the 1st. If the 17th is picked and the method goes to Monthly, the box
// shows the 1st while m_chosenStart stays on the 17th; back on Weekly, the box holds the first of
// that same month and the 17th returns. A 1st the user picked equals m_chosenStart and stays.
void RosterPanels::snapStartDate()
{
    const QDate start = ViewStartDate->date();
    if (cmbMethod->currentText() != QLatin1String("Monthly")) {
        // Back to a week: the week of the day typed or picked, which the
        // monthly start had moved to the first of its month.
        if (m_chosenStart.isValid() && start != m_chosenStart
            && start == QDate(m_chosenStart.year(), m_chosenStart.month(), 1))
            showStartDate(m_chosenStart);
        return;
    }
    if (start.isValid() && start.day() != 1)
        showStartDate(QDate(start.year(), start.month(), 1));
}

void RosterPanels::cmdViewClick()
{
    trapErrors(QStringLiteral("cmdView_Click"), [this] {
        if (!ViewStartDate->date().isValid()) {
            information(QStringLiteral("Please select a Start Date"));
            return;
        }
        if (!ViewEndDate->date().isValid()) {
            information(QStringLiteral("Please select an End Date"));
            return;
        }
        if (optViewSpecificUser->isChecked() && cmbViewUsers->currentText().isEmpty()) {
            information(QStringLiteral("Please select a user from the drop-down box"));
            return;
        }
        if (developmentMode()) {
            fraRoster->raise();
            fraRoster->show();
        }
        RosterRequest request;
        request.method = cmbMethod->currentText() == QLatin1String("Weekly")
                             ? RosterRequest::Weekly
                             : RosterRequest::Monthly;
        request.start = ViewStartDate->date();
        // Under All Users the list is disabled and both user fields keep their initial values.
        if (cmbViewUsers->isEnabled()) {
            request.userRealName = cmbViewUsers->currentText();
            request.userId = currentKey(cmbViewUsers);
        }
        request.departmentName = cmbDepartment->currentText();
        // The key is taken only when the visible text is the current entry's own; otherwise the
        // request carries a name without a key.
        if (cmbDepartment->currentIndex() >= 0
            && cmbDepartment->itemText(cmbDepartment->currentIndex()) == request.departmentName)
            request.departmentId = cmbDepartment->currentData().toString();
        request.companyId = trackerState().CurrentCompanyID;
        if (!modRoster::GenerateRoster(request, *m_grid)) {
            showNoGrid();
            return;
        }
        showBuiltGrid(request);
    });
}

void RosterPanels::rebuildRosterClick()
{
    trapErrors(QStringLiteral("cmdRebuildRoster_Click"), [this] {
        // Takes the request the grid was made from, not the panel's inputs, which may have been
        // changed since.
        const RosterRequest request = modRoster::lastRequest();
        if (!modRoster::GenerateRoster(request, *m_grid)) {
            showNoGrid();
            return;
        }
        showBuiltGrid(request);
    });
}

// Forgetting the company makes openRosterRequest ask again, and the texts about the last roster go
// with it.
void RosterPanels::showNoGrid()
{
    // Said so; the request stays open with its choices to change.
    m_gridCompany.clear();
    lblRosterTitle->clear();
    lblRosterMade->clear();
    lblRosterStale->hide();
    cmdRebuildRoster->hide();
    fraRoster->hide();
    fraViewRoster->show();
    fraViewRoster->raise();
}

// Shared by a new roster and a rebuilt one. It records the owner and the labels, settles the
// display mode, and raises the roster over the request panel, which is left as it is; the analysis
// comes last so that it runs on a visible grid.
void RosterPanels::showBuiltGrid(const RosterRequest &request)
{
    m_gridCompany = request.companyId;
    lblRosterTitle->setText(
        rosterTitle(modGeneral::GetCompanyNameFromID(request.companyId), request));
    showGridMade();
    const qint32 method = request.method;
    // A month is too wide for times: it is always shown in blocks.
    if (method == 2) {
        // Ticking the item does not fire triggered; it is the test further down that applies the
        // mode. The tick stays for later weeks, which remain in blocks until the user picks
        // TextMode.
        mnuRosterBlock->setChecked(true);
        mnuRosterText->setEnabled(false);
    } else {
        mnuRosterText->setEnabled(true);
    }
    // A build fills the cells anew, so block mode has to be applied again; with TextMode ticked
    // the grid stays as it was filled.
    if (mnuRosterBlock->isChecked())
        applyBlockMode();
    setLegendSwatches();
    fraRoster->show();
    fraRoster->raise();
    if (RtvPreferences::AutoAnalyse())
        runBatchAnalysis();
}

void RosterPanels::showGridMade()
{
    const QDateTime made = modRoster::builtAt();
    lblRosterMade->setText(made.isValid() ? QStringLiteral("Made at %1 on %2")
                                                .arg(made.toString(QStringLiteral("HH:mm")),
                                                     made.toString(QStringLiteral("dd/MM/yyyy")))
                                          : QString());
    lblRosterStale->hide();
    cmdRebuildRoster->hide();
}

bool RosterPanels::checkGridSwipes()
{
    // No value means that the roster is still up to date. Otherwise 1 and 3 give the texts for one
    // swipe and for 3 swipes, while 0 stands for a change that added none and gets the last text.
    const std::optional<qint64> added = modRoster::swipesSinceBuilt();
    lblRosterStale->setVisible(added.has_value());
    cmdRebuildRoster->setVisible(added.has_value());
    if (!added)
        return false;
    lblRosterStale->setText(
        *added == 1 ? QStringLiteral("A swipe has been stored since this roster was made.")
        : *added > 1
            ? QStringLiteral("%1 swipes have been stored since this roster was made.").arg(*added)
            : QStringLiteral("Swipes have been changed since this roster was made."));
    return true;
}

void RosterPanels::setLegendSwatches()
{
    const std::pair<QLabel *, QString> swatches[] = {
        {picAbsent, RtvPreferences::AbsentColor()},
        {picOvertime, RtvPreferences::OvertimeColor()},
        {picOverworked, RtvPreferences::OverWorkedColor()},
        {picUnderworked, RtvPreferences::UnderWorkedColor()},
        {picSwipeError, RtvPreferences::SwipeErrorColor()},
        {picOkay, RtvPreferences::OkayColor()},
    };
    for (const auto &[swatch, setting] : swatches) {
        // A setting that is not a number leaves the swatch in its last colour.
        if (const std::optional<quint32> colour = colourSetting(setting))
            paintSwatch(swatch, *colour);
    }
}

// --- The grid, its modes and menus ----------------------------------------------

void RosterPanels::applyBlockMode()
{
    // A click on the item toggles its tick before this runs; setting both ticks here restores the
    // right pair, even when BlockMode was ticked already. setChecked does not emit triggered, so
    // the handlers do not call each other.
    mnuRosterBlock->setChecked(true);
    mnuRosterText->setChecked(false);
    m_grid->applyBlockMode();
    m_blockMode = true;
}

void RosterPanels::applyTextMode()
{
    mnuRosterText->setChecked(true);
    mnuRosterBlock->setChecked(false);
    m_grid->applyTextMode();
    m_blockMode = false;
}

void RosterPanels::showLegendClick()
{
    // The action has inverted its own tick when this runs from the menu.
    if (sender() != mnuRosterLegend)
        mnuRosterLegend->setChecked(!mnuRosterLegend->isChecked());
    fraLegend->setVisible(mnuRosterLegend->isChecked());
}

void RosterPanels::printRosterClick()
{
    if (!m_printLayout) {
        MsgBox(QStringLiteral("Error in Roster Print : ") + QStringLiteral("No page layout"),
               vbCritical);
        return;
    }
    RosterPrinter(*m_printLayout, m_control).PrintRoster();
}

void RosterPanels::customiseWallpaper()
{
    trapErrors(QStringLiteral("mnuWallLoad_Click"), [this] {
        // The window works on a picture label; the control's wallpaper shows
        // what the window stored once it is closed.
        QLabel live;
        if (m_wallpaper) {
            live.setPixmap(QPixmap(m_wallpaper->pictureFile()));
            live.setScaledContents(m_wallpaper->stretch());
        }
        // Declared after the label it works on, so the window is destroyed first.
        frmWallpaper window(m_control->window());
        window.setWallpaperImageControl(&live);
        // Returns when the window is closed, so the preferences read below are those it left.
        execModal(&window);
        if (m_wallpaper) {
            const QString file = RtvPreferences::WallpaperFile();
            // With no file set, or one that fails to load, the old picture is removed.
            if (file.isEmpty() || !m_wallpaper->loadPicture(file))
                m_wallpaper->clearPicture();
            m_wallpaper->setStretch(RtvPreferences::WallpaperStretch());
        }
        if (auto *control = qobject_cast<ctlRotavo *>(m_control))
            control->applyLayout();
    });
}

void RosterPanels::gridMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button == Qt::RightButton)
        mnuRosterPopup->popup(globalPos);
}

void RosterPanels::wallpaperMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button == Qt::RightButton)
        mnuPopupWallpaper->popup(globalPos);
}

// Watches the release without consuming it: the base class's answer is returned, so the table
// still handles the event itself.
bool RosterPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdRoster->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        gridMouseUp(mouse->button(), mouse->globalPosition().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

void RosterPanels::gridDoubleClick(int row, int col)
{
    trapErrors(QStringLiteral("grdRoster_DblClick"), [this, row, col] {
        // The heading row and the name and hours columns stand for no day.
        if (row < 1 || row >= m_grid->Rows() || !m_grid->isDayColumn(col))
            return;
        const QDate start = modRoster::rosterStart();
        if (!start.isValid())
            return;
        // CellForeColor and Text read the current cell, so the cell is chosen first.
        m_grid->setRow(row);
        m_grid->setCol(col);
        const qint32 colour = m_grid->CellForeColor();
        if (m_grid->Text().contains(QLatin1String("--")))
            return;
        m_grid->setCol(1);
        const QString userId = m_grid->userIdOfRow(row);
        {
            // The window stores a state the user ticked as it closes.
            frmDayView window(m_control->window());
            // Days start at column 2, so a double-click in column 5 of a roster that starts on
            // Monday opens Thursday.
            window.LoadDayDetails(dateText(start.addDays(col - 2)), userId, colour,
                                  RtvPreferences::AutoAnalyse());
            execModal(&window);
        }
        // Runs once the window is destroyed, so a state it stored while closing is in the refilled
        // grid.
        modRoster::RecreateRoster();
        showGridMade();
        if (mnuRosterBlock->isChecked())
            applyBlockMode();
    });
}

ctlDayView *RosterPanels::dayView()
{
    // Made at the first analysis and kept, so one view serves every cell of every later run.
    if (!m_dayView) {
        m_dayView = new ctlDayView(m_control);
        m_dayView->setObjectName(QStringLiteral("DayView"));
        // Hidden: neither the window caption nor the member's card is wanted.
        m_dayView->setAnalysisMode(true);
        m_dayView->hide();
    }
    return m_dayView;
}

void RosterPanels::runBatchAnalysis()
{
    trapErrors(QStringLiteral("AnalyseRoster"), [this] {
        const QDate start = modRoster::rosterStart();
        if (!start.isValid())
            return;
        ctlDayView *view = dayView();
        const int rows = m_grid->Rows();
        const int cols = m_grid->Cols();
        // If the absent colour cannot be read, no day is taken as absent and each one is analysed.
        const std::optional<quint32> absent = colourSetting(RtvPreferences::AbsentColor());
        fraAnalyse->raise();
        fraAnalyse->show();
        prgAnalyse->setMin(0);
        // The days lie in columns 2 to cols - 2, which makes cols - 3 of them, and row 0 is the
        // heading. A grid of 10 columns and 5 rows gives 7 * 4 = 28 steps.
        prgAnalyse->setMax((cols - 3) * (rows - 1));
        // The guard also hides the progress frame when a day raises an error and the loop is left
        // early.
        const auto finish = qScopeGuard([this] {
            fraAnalyse->hide();
            prgAnalyse->setValue(0);
        });
        for (int r = 1; r < rows; ++r) {
            m_grid->setRow(r);
            for (int c = 2; c <= cols - 2; ++c) {
                // The colour the build gave the cell is what marks an absence; the analysis is
                // handed it as well.
                const quint32 colour = m_grid->cell(r, c).foreColor;
                // An absent day has nothing to code, unless it was worked
                // beside the absence.
                if (!absent || colour != *absent || m_grid->cell(r, c).swiped) {
                    m_grid->setCol(1);
                    view->LoadDay(dateText(start.addDays(c - 2)), m_grid->userIdOfRow(r),
                                  qint32(colour), true);
                }
                // In a grid of 10 columns, row 2 and column 4 give 1 * 7 + 2 = 9. It is set for
                // skipped days too, so the bar keeps moving.
                prgAnalyse->setValue((r - 1) * (cols - 3) + (c - 2));
            }
            // Lets the progress bar repaint after each row, while clicks and keys wait, so the
            // user cannot start another command in the middle of the loop.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
}

} // namespace qelm
