#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace qelm::kdl {

// A number box of the record: the value as the tracker row holds it (a
// number, Null, or what an import left there; invalid for a new member) and,
// once the user typed into the box, the text typed. A box left as shown is
// not written, so a value the box could not take back as typed (a fraction
// an import stored, Null) stays as it is.
struct RecordNumber
{
    QVariant stored;
    std::optional<QString> typed;
};

// One staff member's record as the browser shows and saves it: the joined row
// of tblUsers, tblContacts, tblAddresss, tblImages, tblTrackerUserInfo and
// tblBank. Texts read from Null columns are empty texts; code columns keep
// Null as an invalid QVariant; dates read from Null are invalid QDates.
struct StaffRecord
{
    // Keys of the six rows (empty for a member not saved yet).
    QString userId;
    QString contactId;
    QString addressId;
    QString imageId;
    QString bankId;

    // Personal tab.
    QString name;
    QDate startDate;
    QDate dateOfBirth;
    QString homePhone;
    QString workPhone;
    QString homeMobile;
    QString workMobile;
    QString homeEmail;
    QString workEmail;
    QString add1;
    QString add2;
    QString add3;
    QString add4;
    QString postcode;
    QByteArray picture; // the ImageData chunk; empty for no picture
    QString cardId;
    QVariant ethnicCode;
    QVariant maritalStatus;
    QVariant sex;
    bool leaving = false;
    QDate leavingDate;
    QVariant leavingCode;   // 13, 14 or 15 (the list of the reason's details), 0 for none
    QVariant leavingReason; // a code of that list, 0 for none

    // Financial and Qualifications tabs.
    QString payrollRefNo;
    QVariant paymentMethodCode;
    RecordNumber weeklyHours;
    RecordNumber weeklyShifts;
    RecordNumber holidayAllowance;
    QString departmentId;
    QVariant positionCode;
    QVariant gradeCode;
    QString niNumber;
    QString bankName;
    QString bankBranch;
    QString bankAccountNo;
    QString bankSortCode;
    QString buildingSocietyRef;
};

} // namespace qelm::kdl
