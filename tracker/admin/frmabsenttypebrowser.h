#pragma once

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace qelm {

class AdminList;

// The absences (or holidays; the same rows) of one company's staff that lie
// wholly within a date range, each shown from its first to its last day
// (AbsencePeriod); added and changed in the absence editor, removed by their
// Deletion flag once the user says Yes to the question.
class frmAbsentTypeBrowser : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbsentTypeBrowser(QWidget *parent = nullptr);

    QString CompanyID;
    bool HolidayMode = false;

    AdminList *lvwAbsence = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdModify = nullptr;
    QPushButton *cmdRemove = nullptr;
    QDateEdit *DTStart = nullptr;
    QDateEdit *DTEnd = nullptr;
    QPushButton *cmdApply = nullptr;

    // Lists the range (Activate and Apply).
    void Apply();
    // Lists every current absence of the company (after Remove).
    void LoadAll();
    int exec() override;
    // The question asked before an absence is removed.
    static QString removeText(const QString &name, const QString &type, const QString &start);

private:
    void LoadAbsenceList(bool inRange);
    void columnClicked(int column);
    void edit(int mode);
    void remove();

    int m_sortColumn = 0;
    int m_direction = 1;
};

} // namespace qelm
