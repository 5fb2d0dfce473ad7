#pragma once

#include "../staffrecord.h"

#include "platform/optionaldateedit.h"

#include <QImage>
#include <QObject>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// The fields of one staff record on the browser's tabs: the Personal tab,
// the upper half of the Financial tab and the position and grade of the
// Qualifications tab, with their pick lists. Every pick list entry carries
// the code or identifier it stands for, so what is saved is always what was
// chosen. The picture, its buttons and the card identifier button live here
// too.
class StaffRecordForm : public QObject
{
    Q_OBJECT

public:
    struct Frames
    {
        QWidget *personal;
        QWidget *finance;
        QWidget *qualifications;
        QLabel *memberName;
    };

    explicit StaffRecordForm(const Frames &frames, QObject *parent = nullptr);

    // The boxes of the shift editor that belong to the record.
    void setShiftBoxes(QLineEdit *weeklyHours, QLineEdit *shifts, QLineEdit *annualSalary,
                       QLineEdit *hourlyRate);
    // Makes the card identifier when "Generate Unique Card ID" is pressed.
    void setCardIdMaker(std::function<QString()> maker) { m_cardIdMaker = std::move(maker); }

    // The list fillers. A closed connection leaves a list as it is (the
    // department list's identifiers are emptied all the same).
    void LoadDepartments(db::Connection *c, const QString &companyId);
    void LoadPaymentMethods(db::Connection *c);
    void LoadPositions(db::Connection *c);
    void LoadGrades(db::Connection *c);
    void LoadEthnicOrigins(db::Connection *c);
    void LoadMaritalStatus(db::Connection *c);
    void LoadUserSexes(db::Connection *c);
    void LoadLeavingFields();

    // Shows the record; every field shows this member's value or an empty
    // one, never another member's.
    void show(const StaffRecord &record);
    // The record as the fields hold it, keyed as the one shown last.
    StaffRecord read() const;
    // Empties the record's fields (ClearStaffForm): also "Leaving", the date
    // of birth and the leaving date, so a new member starts clean.
    void clear();

    // The picture on show (null when none).
    QImage picture() const { return m_image; }
    void setPicture(const QByteArray &chunk);
    // Load Image: the file's picture, when it is one; otherwise a message and
    // the picture stays.
    void loadPictureFrom(const QString &path);

    QLineEdit *txtName() const { return m_name; }
    QDateEdit *DTStart() const { return m_start; }
    OptionalDateEdit *DTDOB() const { return m_dob; }
    QComboBox *cmbSex() const { return m_sex; }
    QLineEdit *txtHomePhone() const { return m_homePhone; }
    QLineEdit *txtWorkPhone() const { return m_workPhone; }
    QLineEdit *txtHomeMob() const { return m_homeMobile; }
    QLineEdit *txtWorkMob() const { return m_workMobile; }
    QLineEdit *txtHomeEmail() const { return m_homeEmail; }
    QLineEdit *txtWorkEmail() const { return m_workEmail; }
    QComboBox *cmbEthnic() const { return m_ethnic; }
    QComboBox *cmbMarital() const { return m_marital; }
    QLineEdit *txtPostcode() const { return m_postcode; }
    QLineEdit *txtCardID() const { return m_cardId; }
    QLabel *img() const { return m_img; }
    QCheckBox *chkLeaving() const { return m_leaving; }
    QFrame *fraLeaving() const { return m_leavingFrame; }
    QDateEdit *DTLeaveDate() const { return m_leaveDate; }
    QComboBox *cmbLeaveReason() const { return m_leaveReason; }
    QLabel *lblLeavingDetail() const { return m_leavingDetailLabel; }
    QComboBox *cmbLeavingDetail() const { return m_leavingDetail; }
    QPushButton *cmdGenCardID() const { return m_genCardId; }
    QPushButton *cmdLoadImage() const { return m_loadImage; }
    QPushButton *cmdClear() const { return m_clearImage; }
    QComboBox *cmbDepartment() const { return m_department; }
    QComboBox *cmbPaymentMethod() const { return m_payment; }
    QLineEdit *txtPayrollRefNo() const { return m_payroll; }
    QLineEdit *txtNI() const { return m_ni; }
    QLineEdit *txtBankName() const { return m_bankName; }
    QLineEdit *txtBankBranch() const { return m_bankBranch; }
    QLineEdit *txtBankAccNumber() const { return m_bankAccount; }
    QLineEdit *txtBankSortCode() const { return m_sortCode; }
    QLineEdit *txtBuildingSocietyRef() const { return m_society; }
    QLineEdit *txtHolidayAllowance() const { return m_holiday; }
    QComboBox *cmbPosition() const { return m_position; }
    QComboBox *cmbGrade() const { return m_grade; }

private:
    void buildPersonal(QWidget *frame);
    void buildFinance(QWidget *frame);
    void leavingClicked();
    void leaveReasonChosen();
    void previewPicture();

    StaffRecord m_shown;
    QByteArray m_chunk; // the picture as stored, kept while unchanged
    QImage m_image;
    std::function<QString()> m_cardIdMaker;
    QLabel *m_memberName;
    QLineEdit *m_name;
    QDateEdit *m_start;
    OptionalDateEdit *m_dob;
    QComboBox *m_sex;
    QLineEdit *m_homePhone;
    QLineEdit *m_workPhone;
    QLineEdit *m_homeMobile;
    QLineEdit *m_workMobile;
    QLineEdit *m_homeEmail;
    QLineEdit *m_workEmail;
    QComboBox *m_ethnic;
    QComboBox *m_marital;
    QLineEdit *m_add[4];
    QLineEdit *m_postcode;
    QLineEdit *m_cardId;
    QLabel *m_img;
    QCheckBox *m_leaving;
    QFrame *m_leavingFrame;
    QDateEdit *m_leaveDate;
    QComboBox *m_leaveReason;
    QLabel *m_leavingDetailLabel;
    QComboBox *m_leavingDetail;
    QPushButton *m_genCardId;
    QPushButton *m_loadImage;
    QPushButton *m_clearImage;
    QComboBox *m_department;
    QComboBox *m_payment;
    QLineEdit *m_payroll;
    QLineEdit *m_ni;
    QLineEdit *m_bankName;
    QLineEdit *m_bankBranch;
    QLineEdit *m_bankAccount;
    QLineEdit *m_sortCode;
    QLineEdit *m_society;
    QLineEdit *m_holiday;
    QComboBox *m_position;
    QComboBox *m_grade;
    QLineEdit *m_weeklyHours = nullptr;
    QLineEdit *m_shifts = nullptr;
    QLineEdit *m_salary = nullptr;
    QLineEdit *m_rate = nullptr;
};

} // namespace qelm::kdl
