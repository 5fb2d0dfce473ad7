/*
 * Puts one staff record into widgets on three tab frames and reads it back. The constructor only
 * creates widgets, so the pick lists must be loaded before a record is shown: showing finds each
 * stored code among the entries already in its list. The record shown last is kept whole and
 * reading starts from a copy of it, so values without a box here pass through unchanged. Signals
 * link the leaving tick box, the reason list and the details list, and they fire when code changes
 * these widgets as well as when the user does; showing a record relies on that.
 */
#include "staffrecordform.h"

#include "../staffdata.h"
#include "../stafflookups.h"
#include "../staffnumberboxes.h"
#include "formbuilder.h"
#include "frmpicpreview.h"

#include "staffdb/gui/picturechunks.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/core/typednumber.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/modalwindow.h"
#include "platform/numberbox.h"
#include "platform/picturelabel.h"
#include "platform/optionaldateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

namespace qelm::kdl {

namespace {

// Opens the preview when the picture is clicked.
class ClickFilter : public QObject
{
public:
    // The parent owns the filter through QObject, so it is deleted together with the widget it
    // watches.
    ClickFilter(std::function<void()> onClick, QObject *parent)
        : QObject(parent), m_onClick(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acts on the release of any mouse button. trapErrors stands between the callback and Qt's
        // event loop, which exceptions must not pass through.
        if (event->type() == QEvent::MouseButtonRelease)
            trapErrors(QStringLiteral("img_Click"), m_onClick);
        // The base class returns false, so the watched widget still handles the event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

// "Unknown" (code 0) first, then the list.
void fillCoded(QComboBox *box, const QList<LookupEntry> &entries, bool unknownFirst)
{
    // Clearing and refilling would emit currentIndexChanged several times. The block lasts until
    // the function returns, so listeners hear neither the refill nor the final selection.
    const QSignalBlocker quiet(box);
    box->clear();
    if (unknownFirst)
        box->addItem(QStringLiteral("Unknown"), 0);
    // The code travels as item data, which findData searches and currentData returns, so the order
    // of the entries has no meaning for what is stored.
    for (const LookupEntry &entry : entries)
        box->addItem(entry.description, entry.code);
    // Index -1 means no selection, the only valid state for an empty list.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// A lookup list into a box; a closed connection leaves the box as it is.
void fillFromList(QComboBox *box, db::Connection *c, int list, bool unknownFirst)
{
    // The lookup runs before fillCoded clears the box, so an exception from the query also leaves
    // the old entries in place.
    if (c && c->isOpen())
        fillCoded(box, StaffLookups::lookupList(*c, list), unknownFirst);
}

// The entry of a code; "Unknown" (entry 0) for Null, 0 or a code the list
// lacks.
void selectCode(QComboBox *box, const QVariant &code)
{
    // An SQL Null can arrive as a valid QVariant that holds null, and toInt() would turn it into
    // 0, hence both tests. With codes 0, 4 and 7 in the list, 7 selects entry 2, while 9 gives -1
    // and falls back to entry 0.
    const int at = code.isValid() && !code.isNull() ? box->findData(code.toInt()) : -1;
    box->setCurrentIndex(at >= 0 ? at : (box->count() > 0 ? 0 : -1));
}

// An invalid QVariant means nothing is selected, which differs from 0, the code of a selected
// "Unknown".
QVariant chosenCode(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QVariant() : QVariant(box->currentData().toInt());
}

// QDateEdit ignores setDate() with an invalid date and would go on showing the date of the record
// before, so today's date stands in for a missing one.
QDate shownDate(const QDate &date)
{
    return date.isValid() ? date : Clock::today();
}

} // namespace

// The frames come from the caller and the widgets are built on them. The lists stay empty until
// the Load methods run. The name label is only kept here, and show() writes to it.
StaffRecordForm::StaffRecordForm(const Frames &frames, QObject *parent)
    : QObject(parent), m_memberName(frames.memberName)
{
    buildPersonal(frames.personal);
    buildFinance(frames.finance);
    const FormBuilder qualifications(frames.qualifications);
    qualifications.caption(QStringLiteral("Position"), 60, 105, 1245, 225);
    m_position = qualifications.combo("cmbPosition", 1410, 75, 1845, 315);
    qualifications.caption(QStringLiteral("Grade"), 60, 480, 1245, 225);
    m_grade = qualifications.combo("cmbGrade", 1410, 450, 1845, 315);
}

void StaffRecordForm::buildPersonal(QWidget *frame)
{
    const FormBuilder form(frame);
    form.caption(QStringLiteral("Name"), 0, 45, 1230, 330);
    m_name = form.edit("txtName", 1290, 45, 3390, 330);
    form.caption(QStringLiteral("Start Date"), 0, 465, 1230, 345);
    m_start = form.date("DTStart", 1290, 465, 1320, 345);
    form.caption(QStringLiteral("Date of Birth"), 0, 900, 1230, 345);
    // A date of birth may be unknown: the box is then empty, never today's.
    m_dob = form.make<OptionalDateEdit>("DTDOB", 1290, 900, 1320, 345);
    form.caption(QStringLiteral("Sex"), 2640, 465, 375, 315);
    m_sex = form.combo("cmbSex", 3060, 465, 1635, 315);
    // Each row holds the address of the member pointer that the loop below fills, so a new box
    // needs its row here and its member in the class. A member left out of the table would stay
    // uninitialised, as these pointers have no default.
    const struct
    {
        const char *name;
        const char *caption;
        double top;
        QLineEdit **box;
    } phones[] = {
        {"txtHomePhone", "Home Tel.", 1350, &m_homePhone},
        {"txtWorkPhone", "Work Tel.", 1785, &m_workPhone},
        {"txtHomeMob", "Personal Mobile", 2220, &m_homeMobile},
        {"txtWorkMob", "Work Mobile", 2655, &m_workMobile},
        {"txtHomeEmail", "Personal Email", 3105, &m_homeEmail},
        {"txtWorkEmail", "Work Email", 3525, &m_workEmail},
    };
    for (const auto &p : phones) {
        form.caption(QString::fromLatin1(p.caption), 0, p.top, 1215, 330);
        *p.box = form.edit(p.name, 1275, p.top, 2595, 330);
    }
    form.caption(QStringLiteral("Ethnic Origin"), 0, 3945, 1215, 315);
    m_ethnic = form.combo("cmbEthnic", 1275, 3945, 2610, 315);
    form.caption(QStringLiteral("Marital Status"), 0, 4380, 1215, 315);
    m_marital = form.combo("cmbMarital", 1275, 4380, 2610, 315);
    const double addressTops[] = {1350, 1785, 2220, 2655};
    for (int i = 0; i < 4; ++i) {
        // The array must be a named variable: constData() points into it and has to stay valid
        // during the call below. Names run from txtAdd1 to txtAdd4 while the index runs from 0 to
        // 3.
        const QByteArray name = "txtAdd" + QByteArray::number(i + 1);
        form.caption(QStringLiteral("Address %1").arg(i + 1), 3960, addressTops[i], 990, 330,
                     false);
        m_add[i] = form.edit(name.constData(), 4950, addressTops[i], 3000, 330);
    }
    form.caption(QStringLiteral("Postcode"), 3960, 3105, 990, 330, false);
    m_postcode = form.edit("txtPostcode", 4950, 3105, 3000, 330);
    form.caption(QStringLiteral("Card ID No."), 3960, 3525, 990, 345, false);
    m_cardId = form.edit("txtCardID", 4950, 3525, 3000, 345);
    m_genCardId = form.button("cmdGenCardID", QStringLiteral("Generate Unique Card ID"), 4950, 3900,
                              3000, 345);
    // A photograph keeps its proportions in the box, as the staff report
    // prints it.
    m_img = form.make<PictureLabel>("img", 5040, 0, 1350, 1200);
    m_img->setFrameShape(QFrame::Box);
    // The label is the filter's parent and so deletes it. The lambda holds this form's pointer, so
    // the form has to exist for as long as the label can be clicked.
    m_img->installEventFilter(new ClickFilter([this] { previewPicture(); }, m_img));
    m_loadImage = form.button("cmdLoadImage", QStringLiteral("Load Image"), 6465, 0, 1455, 615);
    m_clearImage = form.button("cmdClear", QStringLiteral("Clear Image"), 6450, 630, 1455, 585);
    m_leaving = form.check("chkLeaving", QStringLiteral("Leaving"), 540, 4785, 930, 300);
    m_leaving->setLayoutDirection(Qt::RightToLeft);
    m_leavingFrame = form.frame("fraLeaving", 1545, 4785, 4215, 1050);
    m_leavingFrame->hide();
    const FormBuilder leaving(m_leavingFrame);
    leaving.caption(QStringLiteral("Leaving Date"), 0, 15, 1290, 300);
    m_leaveDate = leaving.date("DTLeaveDate", 1350, 15, 1470, 300);
    leaving.caption(QStringLiteral("Leaving Reason"), 0, 330, 1290, 315);
    m_leaveReason = leaving.combo("cmbLeaveReason", 1350, 330, 2800, 315);
    m_leavingDetailLabel =
        leaving.label("lblLeavingDetail", QStringLiteral("Leaving Details"), 0, 675, 1290, 315);
    m_leavingDetail = leaving.combo("cmbLeavingDetail", 1350, 675, 2800, 315);
    m_leavingDetailLabel->hide();
    m_leavingDetail->hide();

    // toggled also fires when setChecked() changes the state, so show() and clear() run
    // leavingClicked() too, but not when the box already has the requested state.
    connect(m_leaving, &QCheckBox::toggled, this,
            trapped(QStringLiteral("chkLeaving_Click"), [this] { leavingClicked(); }));
    // Fires for setCurrentIndex() as well as for the user's choice. show() depends on this to have
    // the details list filled before it selects an entry there.
    connect(m_leaveReason, &QComboBox::currentIndexChanged, this,
            trapped(QStringLiteral("cmbLeaveReason_Click"), [this] { leaveReasonChosen(); }));
    connect(m_genCardId, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdGenCardID_Click"), [this] {
                // Without a maker set through setCardIdMaker() the button leaves the box as it is;
                // calling an empty std::function would throw.
                if (m_cardIdMaker)
                    m_cardId->setText(m_cardIdMaker());
            }));
    connect(m_loadImage, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdLoadImage_Click"), [this] {
                FileDialogRequest request;
                request.title = QStringLiteral("Load Image");
                request.filter = QStringLiteral("Image Files (*.bmp *.gif *.jpg *.jpeg *.png)");
                const QString path = messages().openFileName(request);
                // An empty path means no file was chosen, and the present picture stays.
                if (!path.isEmpty())
                    loadPictureFrom(path);
            }));
    connect(m_clearImage, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdClear_Click"), [this] { setPicture(QByteArray()); }));
}

void StaffRecordForm::buildFinance(QWidget *frame)
{
    const FormBuilder form(frame);
    // A department's name takes the column's whole width, under its caption.
    form.caption(QStringLiteral("Department"), 60, 120, 2040, 315, false);
    m_department = form.combo("cmbDepartment", 60, 435, 3975, 315);
    form.caption(QStringLiteral("Payment Method"), 60, 870, 2040, 315);
    m_payment = form.combo("cmbPaymentMethod", 2160, 870, 1860, 315);
    form.caption(QStringLiteral("Holiday Allowance"), 60, 1290, 2040, 315);
    m_holiday = form.number("txtHolidayAllowance", StaffNumberBoxes::holidayAllowance(), 2160,
                            1290, 870, 315);
    // The allowance is a year's holiday in hours, as the time sheet and the
    // holiday figures count it, never days.
    form.caption(QStringLiteral("hours a year"), 3090, 1290, 960, 315, false)
        ->setObjectName(QStringLiteral("lblHolidayAllowanceUnit"));
    // Works as the table of phone boxes does: the last column is the address of the member that
    // receives the new box.
    const struct
    {
        const char *name;
        const char *caption;
        double top;
        QLineEdit **box;
    } boxes[] = {
        {"txtPayrollRefNo", "Payroll Reference Number", 105, &m_payroll},
        {"txtNI", "NI Number", 465, &m_ni},
        {"txtBankName", "Bank Name", 825, &m_bankName},
        {"txtBankBranch", "Bank Branch", 1185, &m_bankBranch},
        {"txtBankAccNumber", "Bank Account Number", 1545, &m_bankAccount},
        {"txtBankSortCode", "Bank Sort Code", 1920, &m_sortCode},
        {"txtBuildingSocietyRef", "Building Society Reference", 2325, &m_society},
    };
    for (const auto &b : boxes) {
        form.caption(QString::fromLatin1(b.caption), 4080, b.top, 2025, 315);
        *b.box = form.edit(b.name, 6165, b.top, 1845, 315);
    }
    // A sort code written as 12-34-56 takes exactly eight characters. The limit applies to
    // setText() as well as to typing.
    m_sortCode->setMaxLength(8);
}

// The shift editor owns these boxes and this form only borrows them. Until this is called the
// pointers are null, so show(), read() and clear() test them first. Salary and hourly rate are
// only emptied by clear(); they are not part of what read() returns.
void StaffRecordForm::setShiftBoxes(QLineEdit *weeklyHours, QLineEdit *shifts,
                                    QLineEdit *annualSalary, QLineEdit *hourlyRate)
{
    m_weeklyHours = weeklyHours;
    m_shifts = shifts;
    m_salary = annualSalary;
    m_rate = hourlyRate;
}

void StaffRecordForm::LoadDepartments(db::Connection *c, const QString &companyId)
{
    if (!c || !c->isOpen())
        return;
    // The rows are fetched before the box is cleared, so a query that throws leaves the old list
    // standing. Unlike fillCoded(), this does not block signals, and the item data is the
    // department's identifier instead of a number.
    const QList<NamedRow> rows = StaffLookups::departments(*c, companyId);
    m_department->clear();
    for (const NamedRow &row : rows)
        m_department->addItem(row.name, row.id);
    m_department->setCurrentIndex(m_department->count() > 0 ? 0 : -1);
}

void StaffRecordForm::LoadPaymentMethods(db::Connection *c)
{
    // This list has no "Unknown" entry, so its first payment method is what an empty or unmatched
    // code ends up showing.
    fillFromList(m_payment, c, StaffLookups::PaymentMethods, false);
}

void StaffRecordForm::LoadPositions(db::Connection *c)
{
    fillFromList(m_position, c, StaffLookups::Positions, true);
}

void StaffRecordForm::LoadGrades(db::Connection *c)
{
    fillFromList(m_grade, c, StaffLookups::Grades, true);
}

void StaffRecordForm::LoadEthnicOrigins(db::Connection *c)
{
    fillFromList(m_ethnic, c, StaffLookups::EthnicOrigins, true);
}

void StaffRecordForm::LoadMaritalStatus(db::Connection *c)
{
    fillFromList(m_marital, c, StaffLookups::MaritalStatus, true);
}

void StaffRecordForm::LoadUserSexes(db::Connection *c)
{
    fillFromList(m_sex, c, StaffLookups::Sexes, true);
}

// The order of these entries matters: they carry no item data, and their position is converted to
// a code by adding 12. Resignation is 13, Circumstantial 14 and Dismissal 15, so an entry inserted
// or moved changes the meaning of stored codes.
void StaffRecordForm::LoadLeavingFields()
{
    // Adding items to an empty combo box selects the first one. The block keeps that and the reset
    // to -1 from reaching leaveReasonChosen().
    const QSignalBlocker quiet(m_leaveReason);
    m_leaveReason->clear();
    m_leaveReason->addItems({QStringLiteral("Unknown"), QStringLiteral("Resignation"),
                             QStringLiteral("Circumstantial"), QStringLiteral("Dismissal")});
    m_leaveReason->setCurrentIndex(-1);
}

// Ticking starts the reason at "Unknown". Unticking only hides the frame, and the choices inside
// it remain.
void StaffRecordForm::leavingClicked()
{
    if (m_leaving->isChecked()) {
        m_leavingFrame->show();
        m_leaveReason->setCurrentIndex(0);
    } else {
        m_leavingFrame->hide();
    }
}

void StaffRecordForm::leaveReasonChosen()
{
    const int k = m_leaveReason->currentIndex();
    // Nothing selected (-1) and "Unknown" (0) have no details list, so no connection is asked for.
    // This also lets clear() and show() set entry 0 without a query.
    if (k <= 0)
        return;
    db::Connection &c = StaffData::requireConnection(QStringLiteral("ctlStaffBrowser"));
    // The list number equals the stored leaving code: reason 2, Circumstantial, loads list 14. The
    // details start on "Unknown", as fillCoded() selects entry 0.
    fillCoded(m_leavingDetail, StaffLookups::lookupList(c, 12 + k), true);
    m_leavingDetailLabel->show();
    m_leavingDetail->show();
}

void StaffRecordForm::show(const StaffRecord &r)
{
    // Kept first, because read() later copies this record and overwrites only what the boxes hold.
    m_shown = r;
    m_memberName->setText(r.name);
    m_name->setText(r.name);
    m_start->setDate(shownDate(r.startDate));
    m_homePhone->setText(r.homePhone);
    m_workPhone->setText(r.workPhone);
    m_homeMobile->setText(r.homeMobile);
    m_workMobile->setText(r.workMobile);
    m_homeEmail->setText(r.homeEmail);
    m_workEmail->setText(r.workEmail);
    const QString address[] = {r.add1, r.add2, r.add3, r.add4};
    for (int i = 0; i < 4; ++i)
        m_add[i]->setText(address[i]);
    m_postcode->setText(r.postcode);
    m_dob->setOptionalDate(r.dateOfBirth);
    m_payroll->setText(r.payrollRefNo);
    // Numbers as the boxes read them back, in the program's locale; a box
    // left as shown stands for the value as stored (a fraction or an empty
    // cell an import left), for this record's save and for a new shift
    // period, which carries the allowance.
    if (m_weeklyHours)
        NumberBox::show(m_weeklyHours, r.weeklyHours.stored);
    NumberBox::show(m_holiday, r.holidayAllowance.stored);
    if (m_shifts)
        NumberBox::show(m_shifts, r.weeklyShifts.stored);
    // A code the list lacks leaves the list on its first entry.
    const int payment =
        r.paymentMethodCode.isValid() ? m_payment->findData(r.paymentMethodCode.toInt()) : -1;
    m_payment->setCurrentIndex(payment >= 0 ? payment : (m_payment->count() > 0 ? 0 : -1));
    // Departments are matched by identifier, not by name; an identifier that is not in the list
    // shows the first department.
    const int department = m_department->findData(r.departmentId);
    m_department->setCurrentIndex(department >= 0 ? department
                                                  : (m_department->count() > 0 ? 0 : -1));
    selectCode(m_position, r.positionCode);
    selectCode(m_grade, r.gradeCode);
    m_ni->setText(r.niNumber);
    setPicture(r.picture);
    m_cardId->setText(r.cardId);
    selectCode(m_ethnic, r.ethnicCode);
    selectCode(m_marital, r.maritalStatus);
    selectCode(m_sex, r.sex);

    m_leaving->setChecked(r.leaving);
    if (r.leaving) {
        // If the previous member was leaving too, setChecked() above changed nothing and emitted
        // no signal, so the frame and the reason are set here without relying on leavingClicked().
        m_leavingFrame->show();
        m_leaveDate->setDate(r.leavingDate);
        const int code = r.leavingCode.isValid() ? r.leavingCode.toInt() : 0;
        // From "Unknown", so that choosing the reason fills its details afresh.
        m_leaveReason->setCurrentIndex(0);
        // Turns the stored code back into a position: 15 gives entry 3. The change signal runs
        // leaveReasonChosen() before setCurrentIndex() returns, so the details list is filled by
        // the time selectCode() searches it below. Other codes stay on "Unknown".
        if (code >= 13 && code <= 15)
            m_leaveReason->setCurrentIndex(code - 12);
        const bool detailed = m_leaveReason->currentIndex() > 0;
        m_leavingDetailLabel->setVisible(detailed);
        m_leavingDetail->setVisible(detailed);
        if (detailed)
            selectCode(m_leavingDetail, r.leavingReason);
    }
    m_bankName->setText(r.bankName);
    m_bankBranch->setText(r.bankBranch);
    m_bankAccount->setText(r.bankAccountNo);
    m_sortCode->setText(r.bankSortCode);
    m_society->setText(r.buildingSocietyRef);
}

StaffRecord StaffRecordForm::read() const
{
    // Starting from a copy carries over the key and everything else that has no box, including the
    // stored forms of the three number fields. After clear() the copy is of a blank record.
    StaffRecord r = m_shown;
    r.name = m_name->text();
    r.startDate = m_start->date();
    r.dateOfBirth = m_dob->optionalDate();
    r.homePhone = m_homePhone->text();
    r.workPhone = m_workPhone->text();
    r.homeMobile = m_homeMobile->text();
    r.workMobile = m_workMobile->text();
    r.homeEmail = m_homeEmail->text();
    r.workEmail = m_workEmail->text();
    r.add1 = m_add[0]->text();
    r.add2 = m_add[1]->text();
    r.add3 = m_add[2]->text();
    r.add4 = m_add[3]->text();
    r.postcode = m_postcode->text();
    // The bytes are returned as they were given to setPicture(), not encoded again from the image
    // on show.
    r.picture = m_chunk;
    r.cardId = m_cardId->text();
    r.leaving = m_leaving->isChecked();
    r.leavingDate = m_leaveDate->date();
    const int reason = m_leaveReason->currentIndex();
    // The reverse of the conversion in show(): entry 1 is stored as 13 and entry 3 as 15, while
    // "Unknown" or no selection is stored as 0.
    r.leavingCode = reason > 0 ? 12 + reason : 0;
    // A details code counts only under a real reason. With the reason on "Unknown" the details
    // list may still hold entries of an earlier reason, so the result is 0 whatever is selected
    // there.
    r.leavingReason = reason > 0 && m_leavingDetail->currentIndex() > 0
                          ? chosenCode(m_leavingDetail)
                          : QVariant(0);
    r.payrollRefNo = m_payroll->text();
    r.paymentMethodCode = chosenCode(m_payment);
    // The shift editor fills these boxes with a shift period's figures (or
    // zeros for a new one): the record takes them only when the user typed.
    const auto typed = [](const QLineEdit *box) {
        // setText() resets the modified flag and the user's editing sets it. A missing or
        // untouched box gives nullopt, while a box the user emptied gives an empty string, so the
        // two cases stay distinct.
        return box && box->isModified() ? std::optional<QString>(box->text()) : std::nullopt;
    };
    r.weeklyHours.typed = typed(m_weeklyHours);
    r.weeklyShifts.typed = typed(m_shifts);
    r.holidayAllowance.typed = typed(m_holiday);
    r.departmentId =
        m_department->currentIndex() < 0 ? QString() : m_department->currentData().toString();
    r.positionCode = chosenCode(m_position);
    r.gradeCode = chosenCode(m_grade);
    r.niNumber = m_ni->text();
    r.ethnicCode = chosenCode(m_ethnic);
    r.maritalStatus = chosenCode(m_marital);
    r.sex = chosenCode(m_sex);
    r.bankName = m_bankName->text();
    r.bankBranch = m_bankBranch->text();
    r.bankAccountNo = m_bankAccount->text();
    r.bankSortCode = m_sortCode->text();
    r.buildingSocietyRef = m_society->text();
    return r;
}

void StaffRecordForm::clear()
{
    // Drops the previous member's key and stored values, which read() would otherwise carry into
    // the new record.
    m_shown = StaffRecord();
    m_name->clear();
    m_start->setDate(Clock::today());
    for (QLineEdit *box : {m_homePhone, m_workPhone, m_homeMobile, m_workMobile, m_homeEmail,
                           m_workEmail, m_add[0], m_add[1], m_add[2], m_add[3], m_postcode})
        box->clear();
    setPicture(QByteArray());
    m_cardId->clear();
    m_payroll->clear();
    m_payment->setCurrentIndex(m_payment->count() > 0 ? 0 : -1);
    // Emptied, not typed: clear() alone would mark the boxes modified, and a
    // new member's save would read their empty text as typed.
    for (QLineEdit *box : {m_weeklyHours, m_shifts, m_holiday, m_salary, m_rate}) {
        // The four shift boxes are null until setShiftBoxes() has been called.
        if (box)
            NumberBox::show(box, QVariant());
    }
    m_department->setCurrentIndex(m_department->count() > 0 ? 0 : -1);
    for (QLineEdit *box : {m_bankAccount, m_bankBranch, m_bankName, m_sortCode, m_society})
        box->clear();
    // Moving the reason list to entry 0 runs leaveReasonChosen(), which returns at once for that
    // entry, so clearing makes no query.
    for (QComboBox *box :
         {m_ethnic, m_grade, m_leaveReason, m_leavingDetail, m_marital, m_position, m_sex})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    m_ni->clear();
    // A cleared record is not leaving and has no dates left from the member
    // shown before.
    m_leaving->setChecked(false);
    m_dob->setOptionalDate(QDate());
    m_leaveDate->setDate(Clock::today());
}

// Stored bytes, decoded image and label are changed together here, so every change of picture
// should go through this method. If the bytes decode to a null image the label is emptied, but the
// bytes are kept and read() still returns them.
void StaffRecordForm::setPicture(const QByteArray &chunk)
{
    m_chunk = chunk;
    m_image = chunk.isEmpty() ? QImage() : modImageFunctions::Chunk2Image(chunk);
    if (m_image.isNull())
        m_img->clear();
    else
        m_img->setPixmap(QPixmap::fromImage(m_image));
}

void StaffRecordForm::loadPictureFrom(const QString &path)
{
    QImageReader reader(path);
    // The format is judged by the file's content and not by its extension, so a JPEG named
    // photo.png is still read as a JPEG.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        MsgBox(QStringLiteral("'%1' is not a picture that can be shown: %2")
                   .arg(path, reader.errorString()),
               vbExclamation);
        return;
    }
    // A picture taken from a file is stored as PNG.
    setPicture(modImageFunctions::Image2Chunk(image));
}

void StaffRecordForm::previewPicture()
{
    // Without a picture, or with one that could not be decoded, a click opens nothing.
    if (m_image.isNull())
        return;
    // The preview lives on the stack, so it must be shown with a call that returns only after it
    // closes. It is parented to the label's top-level window and receives the decoded image, not
    // the label's pixmap.
    frmPicPreview preview(m_img->window());
    preview.LoadPicture(m_image);
    execModal(&preview);
}

} // namespace qelm::kdl
