#pragma once

#include "../weeklyshifts.h"

#include <QObject>

#include <functional>

class QDateEdit;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace qelm::kdl {

// The lower half of the Financial tab: the member's weekly shift periods,
// one opened in the period editor, added, changed and removed. The weekly
// hours and shifts boxes of the editor and the Holiday Allowance box also
// belong to the staff record, which loads and saves them.
class ShiftsTab : public QObject
{
    Q_OBJECT

public:
    ShiftsTab(QWidget *frame, QLineEdit *holidayAllowance, std::function<QString()> member);

    // Lists the member's periods.
    void LoadWeeklyShifts();

    bool NewShift = false;

    QListWidget *lstShifts() const { return m_list; }
    QPushButton *cmdAddNewShift() const { return m_add; }
    QPushButton *cmdRemoveshift() const { return m_remove; }
    QFrame *fraShift() const { return m_editor; }
    QDateEdit *DTShiftStart() const { return m_start; }
    QDateEdit *DTShiftEnd() const { return m_end; }
    QLineEdit *txtWeeklyHours() const { return m_hours; }
    QLineEdit *txtShifts() const { return m_shifts; }
    QLineEdit *txtAnnualSalary() const { return m_salary; }
    QLineEdit *txtHourlyRate() const { return m_rate; }
    QPushButton *cmdSaveShift() const { return m_save; }

private:
    void choose();
    void newShift();
    void saveShift();
    void removeShift();
    void zeroEntries();

    std::function<QString()> m_member;
    QList<WeeklyShift> m_shiftsListed;
    QLineEdit *m_holiday;
    QListWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_remove;
    QFrame *m_editor;
    QDateEdit *m_start;
    QDateEdit *m_end;
    QLineEdit *m_hours;
    QLineEdit *m_shifts;
    QLineEdit *m_salary;
    QLineEdit *m_rate;
    QPushButton *m_save;
};

} // namespace qelm::kdl
