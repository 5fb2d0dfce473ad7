#pragma once

#include "controllayout.h"
#include "panelqueries.h"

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

class RosterGrid;
class RosterPrintLayout;
class ctlDayView;
class WallpaperView;
class ctlProgress;

namespace db {
class Connection;
}

// The panels of the tracker window through which attendance output is
// asked for (View Roster, Create Time Sheets, Print User Details, View Extra
// Swipes), the roster frame with its grid, legend and menus, the day window
// and the batch day analysis. The widgets keep the names of the window's
// design; the navigation tree fills and shows the panels through
// openRosterRequest, openTimeSheets and openUserDetails, and the handlers
// here do the rest. Staff are carried by UserID throughout: the lists hold it
// as item data and the grid in its hidden first column.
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

    // A roster is loaded when the grid holds more than its heading rows.
    bool rosterLoaded() const;

    // The tree's commands for the current company (CurrentCompanyID).
    void openRosterRequest(const QString &companyId);
    void openTimeSheets(db::Connection &database, const QString &companyId);
    void openUserDetails(const QString &companyId);

    // Fills a list with names, each carrying its key as item data.
    static void fillKeyed(QComboBox *combo, const QList<KeyedName> &rows);
    // The key of the name in the list: the current entry's when the text is
    // its name, else the first entry of that name; empty when none matches.
    static QString currentKey(const QComboBox *combo);

    // "You Have No Staff Members Entered on the System" ...
    static QString noStaffText();

    // The grid's content, as the roster module fills it.
    RosterGrid *grid() const { return m_grid; }
    // True once block mode has been applied, false once text mode has.
    bool rosterBlockMode() const { return m_blockMode; }
    // The page layout the print command draws with (the control's own).
    void attachPrintLayout(RosterPrintLayout *layout);

    // Handlers of the panels' controls, run by their clicks.
    void cmdCreateRosterClick();
    void cmdViewClick();
    void cmdTSCreateClick();
    void cmdDPPrintClick();
    void cmdESViewClick();
    // Month snapping: a monthly roster starts on the first of its month.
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
    // Create Time Sheets panel.
    QFrame *fraTimeSheets = nullptr;
    QDateEdit *TSStartDate = nullptr;
    QDateEdit *TSEndDate = nullptr;
    QComboBox *cmbTSUsers = nullptr;
    QPushButton *cmdTSCreate = nullptr;
    QPushButton *cmdTSCancel = nullptr;
    // Print User Details panel.
    QFrame *fraDP = nullptr;
    QComboBox *cmbDPUsers = nullptr;
    QPushButton *cmdDPPrint = nullptr;
    QPushButton *cmdDPCancel = nullptr;
    // View Extra Swipes panel.
    QFrame *fraExtraSwipes = nullptr;
    QDateEdit *ESStartDate = nullptr;
    QDateEdit *ESEndDate = nullptr;
    QRadioButton *optESAllUsers = nullptr;
    QRadioButton *optESSpecificUser = nullptr;
    QComboBox *cmbESUsers = nullptr;
    QPushButton *cmdESView = nullptr;
    QPushButton *cmdESCancel = nullptr;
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
    void buildTimeSheets(QWidget *control);
    void buildUserDetails(QWidget *control);
    void buildExtraSwipes(QWidget *control);
    void buildAnalyse(QWidget *control);
    void connectHandlers();
    void setLegendSwatches();
    ctlDayView *dayView();
    // The staff member a list's name stands for; its first entry is chosen
    // when nothing is.
    static QString chosenUser(QComboBox *combo);

    QWidget *m_control;
    RosterGrid *m_grid = nullptr;
    bool m_blockMode = false;
    RosterPrintLayout *m_printLayout = nullptr;
    QPointer<WallpaperView> m_wallpaper;
    QPointer<ctlDayView> m_dayView;
};

} // namespace qelm
