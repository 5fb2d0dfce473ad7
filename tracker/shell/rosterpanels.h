#pragma once

#include "controllayout.h"
#include "panelparts.h"
#include "rosterrequest.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace qelm {

class ExtraSwipesPanel;
class RosterGrid;
class RosterPrintLayout;
class TimeSheetsPanel;
class UserDetailsPanel;
class ctlDayView;
class WallpaperView;
class ctlProgress;

namespace db {
class Connection;
}

// The panels of the tracker window through which attendance output is
// asked for: the roster frame with its grid, legend and menus, its View
// Roster request, the day window and the batch day analysis here, and the
// Create Time Sheets, Print User Details and View Extra Swipes panels (each a
// class of its own, held here). The widgets keep the names of the window's
// design; the navigation tree fills and shows the panels through
// openRosterRequest, timeSheets->open and userDetails->open, and the handlers
// do the rest. Staff are carried by UserID throughout: the lists hold it as
// item data and the grid in its hidden first column.
class RosterPanels : public QObject
{
    Q_OBJECT

public:
    // Makes the panels as hidden children of the control.
    explicit RosterPanels(QWidget *control);
    ~RosterPanels() override;

    // Places the frames; toPixels turns a twips rectangle into pixels.
    void applyLayout(const ControlLayout::Result &layout,
                     const std::function<QRect(const QRectF &)> &toPixels);

    // The panels a navigation click hides (the user detail panel stays).
    void hideForNavigation();
    // The graphical buttons whose captions are drawn in white.
    QList<QPushButton *> captionButtons() const;
    // "Weekly" and "Monthly", the first selected.
    void fillMethods();
    // Every staff member into the roster and extra swipe user lists.
    void loadUserNames(db::Connection &database);

    // A roster is loaded when the grid holds a staff row under its headings.
    bool rosterLoaded() const;

    // The tree's commands for the current company (CurrentCompanyID): its
    // grid when it is the one loaded, else the request panel for its dates.
    void openRosterRequest(const QString &companyId);
    // The company whose grid is loaded; empty before any.
    QString gridCompany() const { return m_gridCompany; }
    // The title the grid carries for a company and a request.
    static QString rosterTitle(const QString &companyName, const RosterRequest &request);

    // The grid's content, as the roster module fills it.
    RosterGrid *grid() const { return m_grid; }
    // True once block mode has been applied, false once text mode has.
    bool rosterBlockMode() const { return m_blockMode; }
    // The page layout the print command draws with (the control's own).
    void attachPrintLayout(RosterPrintLayout *layout);

    // Handlers of the panels' controls, run by their clicks.
    void cmdCreateRosterClick();
    void cmdViewClick();
    // Builds the grid again for the request it shows, with what the database
    // holds now.
    void rebuildRosterClick();
    // Whether swipes were stored or changed, by any program or PC, since the
    // grid was made: says so under the grid and offers to rebuild it.
    bool checkGridSwipes();
    // Month snapping: a monthly roster starts on the first of its month; a
    // weekly one again on the day the user chose, when snapping moved it.
    void snapStartDate();

    // The grid's display modes and menu commands.
    void applyBlockMode();
    void applyTextMode();
    void showLegendClick();
    void printRosterClick();
    void customiseWallpaper();
    // A right button released over the grid or the wallpaper.
    void gridMouseUp(Qt::MouseButton button, const QPoint &globalPos);
    void wallpaperMouseUp(Qt::MouseButton button, const QPoint &globalPos);
    // The day window for a cell of the grid.
    void gridDoubleClick(int row, int col);
    // Loads and analyses every day of the grid that is not absent.
    void runBatchAnalysis();

    // Roster frame.
    QFrame *fraRoster = nullptr;
    // The company and period the grid shows ("Acme Ltd : week of 07/12/2026").
    QLabel *lblRosterTitle = nullptr;
    // When the grid was made ("Made at 14:32 on 07/12/2026"), and what was
    // stored since with the offer to rebuild it (hidden while none was).
    QLabel *lblRosterMade = nullptr;
    QLabel *lblRosterStale = nullptr;
    QPushButton *cmdRebuildRoster = nullptr;
    QTableView *grdRoster = nullptr;
    QPushButton *cmdCreateRoster = nullptr;
    QGroupBox *fraLegend = nullptr;
    QLabel *picAbsent = nullptr;
    QLabel *picOvertime = nullptr;
    QLabel *picOverworked = nullptr;
    QLabel *picUnderworked = nullptr;
    QLabel *picSwipeError = nullptr;
    QLabel *picOkay = nullptr;
    // Menus of the grid and of the wallpaper.
    QMenu *mnuRosterPopup = nullptr;
    QAction *mnuRosterCreate = nullptr;
    QAction *mnuRosterRecreate = nullptr;
    QAction *mnuRosterPrint = nullptr;
    QAction *mnuRosterText = nullptr;
    QAction *mnuRosterBlock = nullptr;
    QAction *mnuRosterLegend = nullptr;
    QMenu *mnuPopupWallpaper = nullptr;
    QAction *mnuWallLoad = nullptr;
    // View Roster panel.
    QFrame *fraViewRoster = nullptr;
    QDateEdit *ViewStartDate = nullptr;
    QDateEdit *ViewEndDate = nullptr;
    QComboBox *cmbMethod = nullptr;
    QComboBox *cmbDepartment = nullptr;
    QRadioButton *optViewAllUsers = nullptr;
    QRadioButton *optViewSpecificUser = nullptr;
    QComboBox *cmbViewUsers = nullptr;
    QPushButton *cmdView = nullptr;
    QPushButton *cmdViewCancel = nullptr;
    // The other request panels.
    TimeSheetsPanel *timeSheets = nullptr;
    UserDetailsPanel *userDetails = nullptr;
    ExtraSwipesPanel *extraSwipes = nullptr;
    // Analysis overlay.
    QFrame *fraAnalyse = nullptr;
    ctlProgress *prgAnalyse = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRosterFrame(QWidget *control);
    void buildLegend();
    void buildMenus();
    void buildViewRoster(QWidget *control);
    void buildAnalyse(QWidget *control);
    void connectHandlers();
    void setLegendSwatches();
    // What follows a grid built: its title, modes, legend and the time it
    // was made, the frame shown and the day analysis when asked for.
    void showBuiltGrid(const RosterRequest &request);
    // A build that found nothing: the request panel stays open to change it.
    void showNoGrid();
    void showGridMade();
    ctlDayView *dayView();
    // The start date as the user (or the tree) gave it, before snapping.
    void startDateChanged();
    void showStartDate(const QDate &date);

    QWidget *m_control;
    RosterGrid *m_grid = nullptr;
    bool m_blockMode = false;
    // The company whose grid is loaded: another company's node asks for its
    // own dates instead of showing it.
    QString m_gridCompany;
    QDate m_chosenStart;
    bool m_snapping = false;
    RosterPrintLayout *m_printLayout = nullptr;
    QPointer<WallpaperView> m_wallpaper;
    QPointer<ctlDayView> m_dayView;
};

} // namespace qelm
