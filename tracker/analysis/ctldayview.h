#pragma once

#include "rosterrow.h"
#include "swipestatustype.h"

#include "platform/core/componentregistry.h"

#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;

namespace qelm {

class ctlProgress;

// The day view (ProgID Qelm_Rotavo.ctlDayView): one staff member's day, its
// swipes in the order they were made (a night with its next morning) with the
// time worked, the day state as the one
// ticked entry of a list, and a card with the member's photo, card number and
// expected and actual attendance. Loading a day can classify its pauses
// (AnalyseDay). The day window frmDayView holds one; the tracker control
// holds a hidden one through which it analyses every day of a new grid.
//
// The state is stored in tblRoster.State only when the user ticked one in
// this view since the day was loaded: the batch view never writes it, and
// opening a day and closing the window again changes nothing.
class ctlDayView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool AnalysisMode READ AnalysisMode WRITE setAnalysisMode)

public:
    // The states of the list, in list order, as their settings name them.
    enum StateIndex { Absent, Overtime, OverWorked, Underworked, SwipeError, Attended };
    // Grey of the day's first and last swipe.
    static constexpr quint32 EndSwipeColor = 0x787278;
    static constexpr quint32 BackColor = 0x0061832A; // a green dark enough for white

    Q_INVOKABLE explicit ctlDayView(QWidget *parent = nullptr);
    // Stores a state the user ticked, once.
    ~ctlDayView() override;

    // True: LoadDay neither sets the host window's caption nor shows the
    // member's card.
    bool AnalysisMode() const { return m_analysisMode; }
    void setAnalysisMode(bool value) { m_analysisMode = value; }

    // Shows the member's day (tDate "dd/MM/yyyy") and ticks the state whose
    // colour setting is tDayColor; with tAnalyse, classifies its pauses. The
    // day's swipes are shown with the time they show worked and, when an
    // absence covers the day, the absence in a last column and the state
    // such a day has ticked (AttendanceDay::stateBesideAbsence); an absence
    // on a day without swipes of its own is shown alone, "Absent" ticked; a
    // day without a roster row leaves the list empty and the title as it
    // was. Errors reach the caller. Always answers False.
    Q_INVOKABLE bool LoadDay(const QString &tDate, const QString &tUserID, qint32 tDayColor,
                             bool tAnalyse);
    // Classifies the loaded day's pauses and saves each one classified.
    Q_INVOKABLE void AnalyseDay();
    // Stores the colour of the ticked state in the day's row when the user
    // ticked it; errors are logged, never shown.
    Q_INVOKABLE void UpdateDayState();
    // The end of the view: UpdateDayState once.
    void endView();

    // Design-time properties: "AnalysisMode", default False.
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

    // The state ticked now; nothing when none is.
    std::optional<int> tickedState() const;
    // The colour setting's value of a state of the list.
    static qint32 stateColour(int index);

    // The view's parts, under their names.
    QLabel *lblTitle = nullptr;
    QTreeWidget *lvwDay = nullptr;
    QListWidget *lstDayStates = nullptr;
    QLabel *imgUser = nullptr;
    QLabel *lblStats = nullptr;
    QPushButton *cmdAnalyse = nullptr;
    QPushButton *cmdUpdateState = nullptr;
    ctlProgress *prgAnalyse = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowUserDetails();
    // The loaded day's row, or the next day's row holding the end of its
    // night, has a classified pause.
    bool analysed() const;
    void tick(int index);
    void stateClicked(QListWidgetItem *item);
    void setCell(int column, std::optional<quint32> colour, const QString &tip);
    // The swipes that pair with nothing, in the swipe error colour.
    void markStrays();
    double twipsWide(const QWidget *widget) const;

    bool m_analysisMode = false;
    QString m_dateText;
    qint32 m_day = 0;
    std::optional<RosterRow> m_row;
    // The next day's row, where the end of the day's night sits.
    std::optional<RosterRow> m_next;
    // The day's swipes as counted: in time order, with its night's end.
    QList<RosterRow::Slot> m_swipes;
    // One a swipe: it pairs with nothing.
    QList<bool> m_strays;
    int m_tickedIndex = 0;
    bool m_userTicked = false;
    bool m_ticking = false;
    bool m_ended = false;
    qint32 m_minutes = 0;
};

} // namespace qelm
