#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QDateEdit;
class QFrame;
class QPushButton;
class QWidget;

namespace qelm {

namespace db {
class Connection;
}

// The "Create Time Sheets" panel of the tracker window: a period and a staff
// member (carried by UserID), printed or previewed by the time sheet report.
class TimeSheetsPanel : public QObject
{
    Q_OBJECT

public:
    // Makes the panel as a hidden child of the control.
    explicit TimeSheetsPanel(QWidget *control);

    // The tree's command for the current company: the week after the latest
    // swipe, or the past week when there is none.
    void open(db::Connection &database, const QString &companyId);
    void cmdTSCreateClick();

    QFrame *fraTimeSheets = nullptr;
    QDateEdit *TSStartDate = nullptr;
    QDateEdit *TSEndDate = nullptr;
    QComboBox *cmbTSUsers = nullptr;
    QPushButton *cmdTSCreate = nullptr;
    QPushButton *cmdTSCancel = nullptr;

private:
    QWidget *m_control;
};

} // namespace qelm
