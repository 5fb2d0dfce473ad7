#pragma once

#include "controllayout.h"
#include "panelqueries.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>

#include <functional>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace qelm {

class ctlProgress;

namespace db {
class Connection;
}

// The panels of the tracker window through which attendance output is
// asked for (View Roster, Create Time Sheets, Print User Details, View Extra
// Swipes), the roster frame with its grid and legend, and the analysis
// overlay. The widgets keep the names of the window's design so that the
// handlers of each panel find them; the navigation tree fills and shows them
// through openRosterRequest, openTimeSheets and openUserDetails.
class RosterPanels : public QObject
{
    Q_OBJECT

public:
    // Makes the panels as hidden children of the control.
    explicit RosterPanels(QWidget *control);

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
    // The key of the list's current entry; empty when none is chosen.
    static QString currentKey(const QComboBox *combo);

    // "You Have No Staff Members Entered on the System" ...
    static QString noStaffText();

    // Roster frame.
    QFrame *fraRoster = nullptr;
    QTableWidget *grdRoster = nullptr;
    QPushButton *cmdCreateRoster = nullptr;
    QGroupBox *fraLegend = nullptr;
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

private:
    void buildRosterFrame(QWidget *control);
    void buildViewRoster(QWidget *control);
    void buildTimeSheets(QWidget *control);
    void buildUserDetails(QWidget *control);
    void buildExtraSwipes(QWidget *control);
    void buildAnalyse(QWidget *control);
};

} // namespace qelm
