/*
 * Loads a staff member's record from six joined tables and saves it back to the same six. Loading
 * runs one query whose columns are read by position; if a table is missing, it adds the tracker's
 * tables and asks again. Saving turns the record into a list of column values per table, inserted
 * under fresh keys for a new member or updated by key for an existing one, inside one transaction
 * and on a working copy. The check made before saving uses the same number boxes as the save, but
 * does not cover the department, which the save itself insists on.
 */
#include "staffrecordstore.h"

#include "staffdays.h"

#include "staffdb/dum.h"
#include "modgenguid.h"
#include "rowwriter.h"
#include "staffdb/staffpicture.h"
#include "staffnumberboxes.h"

#include "platform/core/connection.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/core/transaction.h"
#include "platform/core/vberror.h"

#include <QSqlQuery>

namespace qelm::kdl {

namespace {

// Each name is the position of its column in recordQuery()'s select list: UserEndDate is 3, the
// fourth column named there. A column added or moved in only one of the two shifts every field
// after it, so both change together.
enum Column {
    UserID,
    UserRealName,
    UserStartDate,
    UserEndDate,
    UserDOB,
    UserCardIdentifier,
    UserContactID,
    UserImageGUID,
    ContactPhoneHome,
    ContactPhoneWork,
    ContactPhoneHomeMobile,
    ContactPhoneWorkMobile,
    ContactEmailHome,
    ContactEmailWork,
    ContactAddressID,
    Add1,
    Add2,
    Add3,
    Add4,
    Postcode,
    ImageData,
    PayrollRefNo,
    PaymentMethodCode,
    WeeklyHours,
    WeeklyShifts,
    HolidayAllowance,
    DepartmentID,
    PositionCode,
    GradeCode,
    EthnicCode,
    MaritalStatus,
    Sex,
    LeavingCode,
    LeavingReason,
    NINumber,
    BankID,
    BankName,
    BankBranch,
    BankAccountNo,
    BankSortCode,
    BuildingSocietyReference,
};

// The conditions are inner joins, so a member without a matching row in any one of the other five
// tables gives no row at all, and load() returns nullopt. A Null link, such as a tracker row
// without a BankID, has the same effect.
const QString &recordQuery()
{
    static const QString sql = QStringLiteral(
        "SELECT u.UserID, u.UserRealName, u.UserStartDate, u.UserEndDate, u.UserDOB, "
        "u.UserCardIdentifier, u.UserContactID, u.UserImageGUID, "
        "c.ContactPhoneHome, c.ContactPhoneWork, c.ContactPhoneHomeMobile, "
        "c.ContactPhoneWorkMobile, c.ContactEmailHome, c.ContactEmailWork, c.ContactAddressID, "
        "a.Add1, a.Add2, a.Add3, a.Add4, a.Postcode, i.ImageData, "
        "t.PayrollRefNo, t.PaymentMethodCode, t.WeeklyHours, t.WeeklyShifts, "
        "t.HolidayAllowance, t.DepartmentID, t.PositionCode, t.GradeCode, t.EthnicCode, "
        "t.MaritalStatus, t.Sex, t.LeavingCode, t.LeavingReason, t.NINumber, t.BankID, "
        "b.BankName, b.BankBranch, b.BankAccountNo, b.BankSortCode, b.BuildingSocietyReference "
        "FROM tblUsers u, tblContacts c, tblAddresss a, tblImages i, tblTrackerUserInfo t, "
        "tblBank b "
        "WHERE c.ContactGUID = u.UserContactID AND a.AddGUID = c.ContactAddressID "
        "AND i.ImageID = u.UserImageGUID AND t.UserID = u.UserID AND u.UserID = ? "
        "AND t.BankID = b.BankID");
    return sql;
}

// A Null shown as text is an empty text.
QString text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

// Gives absence a single form, the invalid QVariant, so that a code that was Null can be told from
// a stored 0 by isValid() alone, as trackerValues() does for the payment method.
QVariant code(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    return value;
}

// The query must already stand on a row, since nothing here steps it; queryRecord() does so first.
StaffRecord readRecord(const QSqlQuery &q)
{
    StaffRecord r;
    r.userId = text(q.value(UserID));
    r.contactId = text(q.value(UserContactID));
    r.addressId = text(q.value(ContactAddressID));
    r.imageId = text(q.value(UserImageGUID));
    r.bankId = text(q.value(BankID));
    r.name = text(q.value(UserRealName));
    r.startDate = StaffDays::date(q.value(UserStartDate));
    r.dateOfBirth = StaffDays::date(q.value(UserDOB));
    r.homePhone = text(q.value(ContactPhoneHome));
    r.workPhone = text(q.value(ContactPhoneWork));
    r.homeMobile = text(q.value(ContactPhoneHomeMobile));
    r.workMobile = text(q.value(ContactPhoneWorkMobile));
    r.homeEmail = text(q.value(ContactEmailHome));
    r.workEmail = text(q.value(ContactEmailWork));
    r.add1 = text(q.value(Add1));
    r.add2 = text(q.value(Add2));
    r.add3 = text(q.value(Add3));
    r.add4 = text(q.value(Add4));
    r.postcode = text(q.value(Postcode));
    r.picture = StaffPicture::fromColumn(q.value(ImageData));
    r.cardId = text(q.value(UserCardIdentifier));
    r.ethnicCode = code(q.value(EthnicCode));
    r.maritalStatus = code(q.value(MaritalStatus));
    r.sex = code(q.value(Sex));
    r.leavingDate = StaffDays::date(q.value(UserEndDate));
    // "0" (and Null) is a member who is not leaving.
    r.leaving = r.leavingDate.isValid() && r.leavingDate != DateFunctions::dayZero();
    // Clears day zero as well, so the record carries a valid leaving date only while leaving is
    // set.
    if (!r.leaving)
        r.leavingDate = QDate();
    // The leaving codes are read even for a member who is not leaving; trackerValues() then stores
    // 0 for both at the next save.
    r.leavingCode = code(q.value(LeavingCode));
    r.leavingReason = code(q.value(LeavingReason));
    r.payrollRefNo = text(q.value(PayrollRefNo));
    r.paymentMethodCode = code(q.value(PaymentMethodCode));
    // The three numbers are taken as the row holds them, without text() or code(), because stored
    // is what the box shows and is never written back by a save.
    r.weeklyHours.stored = q.value(WeeklyHours);
    r.weeklyShifts.stored = q.value(WeeklyShifts);
    r.holidayAllowance.stored = q.value(HolidayAllowance);
    r.departmentId = text(q.value(DepartmentID));
    r.positionCode = code(q.value(PositionCode));
    r.gradeCode = code(q.value(GradeCode));
    r.niNumber = text(q.value(NINumber));
    r.bankName = text(q.value(BankName));
    r.bankBranch = text(q.value(BankBranch));
    r.bankAccountNo = text(q.value(BankAccountNo));
    r.bankSortCode = text(q.value(BankSortCode));
    r.buildingSocietyRef = text(q.value(BuildingSocietyReference));
    return r;
}

std::optional<StaffRecord> queryRecord(db::Connection &c, const QString &userId)
{
    QSqlQuery q = c.query(recordQuery(), {userId});
    if (!q.next())
        return std::nullopt;
    return readRecord(q);
}

// The number boxes of the record.
const NumberColumn<StaffRecord, RecordNumber> numberColumns[] = {
    {"WeeklyHours", &StaffRecord::weeklyHours},
    {"WeeklyShifts", &StaffRecord::weeklyShifts},
    {"HolidayAllowance", &StaffRecord::holidayAllowance},
};

// The number boxes' columns: what was typed, as its box reads it; a new
// member's box left empty, 0; a box left as shown is not written.
void addNumbers(RowWriter::Values &values, const StaffRecord &r, bool newMember)
{
    // Whether something was typed decides, not what it was: an empty text that was typed still
    // goes through its box. For an existing member with 37.5 stored and nothing typed, WeeklyHours
    // is missing from the list, so the update leaves the column alone. A new member has no earlier
    // value to keep and gets 0. A text that the box refuses raises here, in the middle of a save.
    for (const auto &n : numberColumns) {
        const RecordNumber &number = r.*(n.field);
        if (number.typed)
            values.append({n.name(), n.box().value(*number.typed,
                                                   QStringLiteral("ctlStaffBrowser::cmdSave"))});
        else if (newMember)
            values.append({n.name(), 0});
    }
}

// For the code columns in which no choice is stored as 0. The payment method does not pass through
// here, so its absence is not turned into 0.
QVariant codeOrZero(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value : QVariant(0);
}

// A date the record lacks stays Null.
QVariant dayValue(const QDate &date)
{
    return date.isValid() ? QVariant(StaffDays::text(date)) : QVariant();
}

// UserEndDate is written on each save, so clearing the leaving flag replaces an earlier date with
// "0", which readRecord() takes as not leaving.
RowWriter::Values userValues(const StaffRecord &r)
{
    return {
        {QStringLiteral("UserRealName"), r.name},
        {QStringLiteral("UserStartDate"), dayValue(r.startDate)},
        {QStringLiteral("UserCardIdentifier"), r.cardId},
        {QStringLiteral("UserDOB"), dayValue(r.dateOfBirth)},
        {QStringLiteral("UserEndDate"),
         r.leaving ? StaffDays::text(r.leavingDate) : QStringLiteral("0")},
    };
}

RowWriter::Values contactValues(const StaffRecord &r)
{
    return {
        {QStringLiteral("ContactPhoneHome"), r.homePhone},
        {QStringLiteral("ContactPhoneWork"), r.workPhone},
        {QStringLiteral("ContactPhoneHomeMobile"), r.homeMobile},
        {QStringLiteral("ContactPhoneWorkMobile"), r.workMobile},
        {QStringLiteral("ContactEmailHome"), r.homeEmail},
        {QStringLiteral("ContactEmailWork"), r.workEmail},
    };
}

// Only the stored postcode is put in capitals: "ab1 2cd" goes to the table as "AB1 2CD", while the
// record in memory keeps the typed form until it is loaded again.
RowWriter::Values addressValues(const StaffRecord &r)
{
    return {
        {QStringLiteral("Add1"), r.add1},
        {QStringLiteral("Add2"), r.add2},
        {QStringLiteral("Add3"), r.add3},
        {QStringLiteral("Add4"), r.add4},
        {QStringLiteral("Postcode"), r.postcode.toUpper()},
    };
}

// Holds the columns that new and existing members share, without UserID and BankID; saveNew() adds
// those two. It raises when no department is chosen, and by then the callers have already written
// the personal rows, so it relies on the transaction in save() to undo them.
RowWriter::Values trackerValues(const StaffRecord &r, bool newMember)
{
    if (r.departmentId.isEmpty()) {
        throw VbError(vberr::SubscriptOutOfRange, QStringLiteral("ctlStaffBrowser::cmdSave"),
                      QStringLiteral("Subscript out of range: no department is chosen."));
    }
    // Leaving codes count only while the member is leaving.
    const QVariant leavingCode = r.leaving ? codeOrZero(r.leavingCode) : QVariant(0);
    const QVariant leavingReason = r.leaving ? codeOrZero(r.leavingReason) : QVariant(0);
    RowWriter::Values values{
        {QStringLiteral("PayrollRefNo"), r.payrollRefNo},
        // A payment method that the list lacks is an empty text, which the
        // number column refuses.
        {QStringLiteral("PaymentMethodCode"),
         r.paymentMethodCode.isValid() ? r.paymentMethodCode : QVariant(QString(""))},
        {QStringLiteral("DepartmentID"), r.departmentId},
        {QStringLiteral("PositionCode"), codeOrZero(r.positionCode)},
        {QStringLiteral("GradeCode"), codeOrZero(r.gradeCode)},
        {QStringLiteral("NINumber"), r.niNumber},
        {QStringLiteral("EthnicCode"), codeOrZero(r.ethnicCode)},
        {QStringLiteral("MaritalStatus"), codeOrZero(r.maritalStatus)},
        {QStringLiteral("Sex"), codeOrZero(r.sex)},
        {QStringLiteral("LeavingCode"), leavingCode},
        {QStringLiteral("LeavingReason"), leavingReason},
    };
    // These columns vary with what was typed, so the list has no fixed length for an existing
    // member.
    addNumbers(values, r, newMember);
    return values;
}

RowWriter::Values bankValues(const StaffRecord &r)
{
    return {
        {QStringLiteral("BankName"), r.bankName},
        {QStringLiteral("BankBranch"), r.bankBranch},
        {QStringLiteral("BankAccountNo"), r.bankAccountNo},
        {QStringLiteral("BankSortCode"), r.bankSortCode},
        {QStringLiteral("BuildingSocietyReference"), r.buildingSocietyRef},
    };
}

// Works on its own copy of the list and puts the pair in front, which lets the callers add keys to
// a list that the update path uses without them.
RowWriter::Values with(RowWriter::Values values, const QString &column, const QVariant &value)
{
    values.prepend({column, value});
    return values;
}

// The keys are made before the first insert because rows refer to rows written later: the user row
// names the contact and the image, and the contact row names the address. These links are what
// recordQuery() joins on, so a key that differs between two rows would make the member impossible
// to load.
void saveNew(db::Connection &c, StaffRecord &r)
{
    r.userId = modGenGUID::GenerateGUID();
    r.contactId = modGenGUID::GenerateGUID();
    r.imageId = modGenGUID::GenerateGUID();
    r.addressId = modGenGUID::GenerateGUID();
    RowWriter::Values user = with(userValues(r), QStringLiteral("UserImageGUID"), r.imageId);
    user.prepend({QStringLiteral("UserContactID"), r.contactId});
    user.prepend({QStringLiteral("UserDeleted"), 0});
    user.prepend({QStringLiteral("UserID"), r.userId});
    RowWriter::insert(c, QStringLiteral("tblUsers"), user);
    RowWriter::Values contact =
        with(contactValues(r), QStringLiteral("ContactAddressID"), r.addressId);
    contact.prepend({QStringLiteral("ContactGUID"), r.contactId});
    RowWriter::insert(c, QStringLiteral("tblContacts"), contact);
    RowWriter::insert(c, QStringLiteral("tblAddresss"),
                      with(addressValues(r), QStringLiteral("AddGUID"), r.addressId));
    RowWriter::insert(
        c, QStringLiteral("tblImages"),
        {{QStringLiteral("ImageID"), r.imageId},
         {QStringLiteral("ImageData"), StaffPicture::toColumn(r.picture, c.backend())}});

    // The tracker row and the bank row must share this key. The bank row is inserted even when all
    // its fields are empty, since without it the join in recordQuery() finds nothing.
    r.bankId = modGenGUID::GenerateGUID();
    RowWriter::Values tracker = trackerValues(r, true);
    tracker.prepend({QStringLiteral("UserID"), r.userId});
    tracker.append({QStringLiteral("BankID"), r.bankId});
    RowWriter::insert(c, QStringLiteral("tblTrackerUserInfo"), tracker);
    RowWriter::insert(c, QStringLiteral("tblBank"),
                      with(bankValues(r), QStringLiteral("BankID"), r.bankId));
}

// Needs a record that load() filled, as the contact, address and image rows are found by the keys
// it carries.
void saveExisting(db::Connection &c, const StaffRecord &r)
{
    RowWriter::update(c, QStringLiteral("tblUsers"), userValues(r), QStringLiteral("UserID"),
                      r.userId);
    RowWriter::update(c, QStringLiteral("tblContacts"), contactValues(r),
                      QStringLiteral("ContactGUID"), r.contactId);
    RowWriter::update(c, QStringLiteral("tblAddresss"), addressValues(r), QStringLiteral("AddGUID"),
                      r.addressId);
    StaffPicture::write(c, r.imageId, r.picture);

    // The tracker and bank row as the record joined them; gone since the
    // load, the tracker columns are not written.
    QSqlQuery q = c.query(QStringLiteral("SELECT tblBank.BankID FROM tblTrackerUserInfo, tblBank "
                                         "WHERE tblTrackerUserInfo.UserID = ? "
                                         "AND tblBank.BankID = tblTrackerUserInfo.BankID"),
                          {r.userId});
    // Returning here is not a failure: save() goes on to commit the user, contact, address and
    // picture changes made above.
    if (!q.next())
        return;
    // The key comes from the database and not from r.bankId, so the bank row updated is the one
    // the tracker row points to now, even if that link has changed since the load.
    const QString bankId = q.value(0).toString();
    // Releases the result set before the updates run on the same connection; an open read can hold
    // locks on the tables about to be written.
    q.finish();
    // BankID is not among these values, so the link that was just read stays as it is.
    RowWriter::update(c, QStringLiteral("tblTrackerUserInfo"), trackerValues(r, false),
                      QStringLiteral("UserID"), r.userId);
    RowWriter::update(c, QStringLiteral("tblBank"), bankValues(r), QStringLiteral("BankID"),
                      bankId);
}

} // namespace

// Only a missing table leads to the second attempt; any other error passes straight through. The
// second query stands outside the try block, so the tables are added at most once per call.
std::optional<StaffRecord> StaffRecordStore::load(db::Connection &c, const QString &userId)
{
    try {
        return queryRecord(c, userId);
    } catch (const VbError &e) {
        if (e.number() != vberr::DbTableNotFound)
            throw;
    }
    // A staff database made without the attendance tracker's tables.
    DUM maker;
    maker.setDBCnn(&c);
    maker.AddRotavoTablestoDB(QString());
    // Takes the caller's connection back from maker once the tables are added, so that maker no
    // longer refers to it when it is destroyed.
    maker.setDBCnn(nullptr);
    return queryRecord(c, userId);
}

// Returns the first refusal in a fixed order: name, card, then the numbers in the order of
// numberColumns. An empty card identifier passes, 11 characters are refused and 12 or more pass.
QString StaffRecordStore::check(const StaffRecord &record)
{
    if (record.name.isEmpty())
        return QStringLiteral("Please Enter a Valid Staff Member Name");
    if (!record.cardId.isEmpty() && record.cardId.size() < 12)
        return QStringLiteral("Please Enter a 12 Digit Card ID");
    for (const auto &n : numberColumns) {
        const RecordNumber &number = record.*(n.field);
        // A box left as shown is skipped, so an imported value outside the box's range does not
        // block a save that never touches it.
        if (number.typed) {
            if (const QString refused = n.box().refusal(*number.typed); !refused.isEmpty())
                return refused;
        }
    }
    return QString();
}

void StaffRecordStore::save(db::Connection &c, StaffRecord &record, bool newMember)
{
    // saveNew() puts its new keys into this copy. If anything raises, the caller's record keeps
    // the keys it had, and the same record can be saved as new again without carrying keys of rows
    // that were never stored.
    StaffRecord working = record;
    db::Transaction transaction(c);
    if (newMember)
        saveNew(c, working);
    else
        saveExisting(c, working);
    // The commit comes before the record is handed back, as a commit can fail too, and the caller
    // must not see keys that were not stored.
    transaction.commit();
    record = working;
}

} // namespace qelm::kdl
