/*
 * Enters or changes one absence through a modal dialog. exec runs Load, which fills the lists and
 * shows either today or the stored row, and opens the window only if that succeeded. DTEnd stays
 * hidden, yet it holds the end date in both layouts: a single day copies the start into it, a run
 * sets it to the start plus the typed day count. Change signals keep it and the labels for end and
 * rate up to date, and save checks the typed numbers before it hands a row to AbsenceStore.
 */
#include "frmabsenceedit.h"

#include "absencestore.h"
#include "adminstore.h"
#include "adminwindow.h"
#include "updownarrows.h"

#include "tracker/services/modgeneral.h"

#include "platform/core/clock.h"
#include "platform/core/typednumber.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>

#include <algorithm>

namespace qelm {

namespace {

// Tries the formats in turn: "9:05" fails the first three and is read by "H:mm" as 09:05. A text
// that fits none, such as an empty one, gives an invalid QTime, which leaves a QTimeEdit as it
// was.
QTime readTime(const QString &text)
{
    for (const char *format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime t = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

} // namespace

frmAbsenceEdit::frmAbsenceEdit(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmAbsenceEdit", QStringLiteral("Absence"), 3540, 4665, false);
    placeTwips(adminLabel(this, "lblUser", QStringLiteral("User")), 105, 105, 1215, 225);
    cmbUsers = new QComboBox(this);
    cmbUsers->setObjectName(QStringLiteral("cmbUsers"));
    placeTwips(cmbUsers, 90, 390, 3360, 315);
    chkSingleDay = new QCheckBox(QStringLiteral("Single Day"), this);
    chkSingleDay->setObjectName(QStringLiteral("chkSingleDay"));
    placeTwips(chkSingleDay, 120, 795, 3345, 495);
    lblStart = adminLabel(this, "lblStart", QStringLiteral("Start Date and Time "));
    placeTwips(lblStart, 90, 1395, 1875, 225);
    lblDays = adminLabel(this, "lblDays", QStringLiteral("Days"));
    lblDays->setAlignment(Qt::AlignCenter);
    placeTwips(lblDays, 2430, 1395, 720, 225);
    DTStart = new QDateEdit(this);
    DTStart->setObjectName(QStringLiteral("DTStart"));
    DTStart->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTStart->setCalendarPopup(true);
    placeTwips(DTStart, 105, 1665, 2025, 345);
    DTStartTime = new QTimeEdit(this);
    DTStartTime->setObjectName(QStringLiteral("DTStartTime"));
    DTStartTime->setDisplayFormat(QStringLiteral("HH:mm"));
    placeTwips(DTStartTime, 2190, 1665, 1275, 315);
    DTEndTime = new QTimeEdit(this);
    DTEndTime->setObjectName(QStringLiteral("DTEndTime"));
    DTEndTime->setDisplayFormat(QStringLiteral("HH:mm"));
    placeTwips(DTEndTime, 2190, 1980, 1275, 315);
    // The day count is typed into txtDays and read through its gate at Save;
    // UpDownDays is only its arrows (a spin box's validator would drop what
    // it does not like as it is typed).
    txtDays = new QLineEdit(QStringLiteral("2"), this);
    txtDays->setObjectName(QStringLiteral("txtDays"));
    txtDays->setAlignment(Qt::AlignCenter);
    NumberBox::bind(txtDays, daysGate());
    placeTwips(txtDays, 2445, 1665, 450, 330);
    UpDownDays = new UpDownArrows(this);
    UpDownDays->setObjectName(QStringLiteral("UpDownDays"));
    // The arrows get the same limits as daysGate, and the 2 set next matches the text of txtDays.
    // Both are set before the signals are connected, so no handler runs yet.
    UpDownDays->setRange(1, MostDays);
    UpDownDays->setValue(2);
    placeTwips(UpDownDays, 2880, 1650, 255, 330);
    lblEnd = adminLabel(this, "lblEnd", QString());
    placeTwips(lblEnd, 105, 2070, 3360, 225);
    placeTwips(adminLabel(this, "Label2", QStringLiteral("Absence Type")), 75, 2355, 1215, 225);
    cmbTypes = new QComboBox(this);
    cmbTypes->setObjectName(QStringLiteral("cmbTypes"));
    placeTwips(cmbTypes, 60, 2640, 3375, 315);
    chkInclude = new QCheckBox(QStringLiteral("Included in Work Hours"), this);
    chkInclude->setObjectName(QStringLiteral("chkInclude"));
    placeTwips(chkInclude, 75, 3075, 3345, 225);
    auto *fraPayment = new QGroupBox(QStringLiteral("Payment Rate"), this);
    fraPayment->setObjectName(QStringLiteral("fraPayment"));
    placeTwips(fraPayment, 60, 3420, 3375, 690);
    lblPaymentRate = adminLabel(fraPayment, "lblPaymentRate", QStringLiteral("Standard Rate"));
    lblPaymentRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(lblPaymentRate, 75, 285, 2130, 255);
    txtRate = new QLineEdit(QStringLiteral("100"), fraPayment);
    txtRate->setObjectName(QStringLiteral("txtRate"));
    txtRate->setAlignment(Qt::AlignCenter);
    NumberBox::bind(txtRate, rateGate());
    placeTwips(txtRate, 2280, 255, 645, 285);
    placeTwips(adminLabel(fraPayment, "lblPercent", QStringLiteral("%")), 2955, 300, 300, 225);
    cmdSave = adminButton(this, "cmdSave", QStringLiteral("Save"));
    placeTwips(cmdSave, 45, 4200, 1515, 345);
    cmdCancel = adminButton(this, "cmdCancel", QStringLiteral("Cancel"));
    placeTwips(cmdCancel, 1680, 4200, 1725, 345);
    DTEnd = new QDateEdit(this);
    DTEnd->setObjectName(QStringLiteral("DTEnd"));
    DTEnd->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTEnd->hide();

    // clicked is not emitted by setChecked, so Load can tick the box without the default times
    // here overwriting loaded ones. showEnd is called outright because dateChanged stays silent
    // when the end date is the same as before.
    connect(chkSingleDay, &QCheckBox::clicked, this, [this](bool on) {
        trapErrors(QStringLiteral("frmAbsenceEdit::chkSingleDay_Click"), [&] {
            applyLayout(on, true);
            if (on)
                DTEnd->setDate(DTStart->date());
            else
                followDays();
            showEnd();
        });
    });
    connect(DTStart, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (chkSingleDay->isChecked())
            DTEnd->setDate(d);
        else
            followDays();
    });
    // The arrows step the typed count; a count typed counts as it stands, not
    // only once the arrows have stepped it.
    connect(UpDownDays, &QSpinBox::valueChanged, this, [this](int days) {
        // The text goes in first, because followDays takes the count from txtDays and not from the
        // arrows.
        NumberBox::show(txtDays, QVariant(qint64(days)));
        followDays();
    });
    connect(txtDays, &QLineEdit::textEdited, this, [this] {
        if (const std::optional<qint64> days = typedDays()) {
            // Blocked, so that valueChanged does not rewrite the text while it is being typed.
            // textEdited in turn is not emitted by setText.
            const QSignalBlocker quiet(UpDownDays);
            UpDownDays->setValue(int(*days));
        }
        followDays();
    });
    connect(DTEnd, &QDateEdit::dateChanged, this, [this] { showEnd(); });
    connect(txtRate, &QLineEdit::textChanged, this, [this] { showRate(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmAbsenceEdit::cmdSave_Click"), [this] { save(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmAbsenceEdit::noStaffText()
{
    return QStringLiteral("You Currently have No Staff Members Loaded onto the System\r\n\r\n"
                          "Please Add a Staff Member and Try Again");
}

QString frmAbsenceEdit::dateOrderText()
{
    return QStringLiteral("Start Date cannot be later than the End Date\r\n\r\n"
                          "Please Change the Dates and Try Again");
}

// Works in an order that matters: the lists first, then the dates, then the layout that depends on
// them. It returns false only when the staff list is empty, after the user has been told.
bool frmAbsenceEdit::Load()
{
    m_loaded = true;
    modGeneral::FillStaffCombo(cmbUsers, CompanyID);
    if (cmbUsers->count() == 0) {
        MsgBox(noStaffText(), vbInformation);
        return false;
    }
    cmbUsers->setCurrentIndex(0);
    modGeneral::FillAbsenceTypeCombo(cmbTypes);
    cmbTypes->setCurrentIndex(0);
    const QDate today = Clock::today();
    DTStart->setDate(today);
    // Set after DTStart: its dateChanged handler runs followDays, as the box is still unticked,
    // and has just put DTEnd two days on.
    DTEnd->setDate(today);

    bool timesFromRow = false;
    if (EditMode == 2) {
        AbsenceRow row;
        if (AbsenceStore(adminstore::shared()).load(AbsenceID, &row)) {
            int user = cmbUsers->findData(row.UserID);
            if (user < 0) {
                // A leaver or someone of another company: shown, not lost.
                cmbUsers->addItem(modGeneral::GetUserRealNameFromID(row.UserID), row.UserID);
                user = cmbUsers->count() - 1;
            }
            cmbUsers->setCurrentIndex(user);
            DTStart->setDate(row.start);
            DTEnd->setDate(row.end);
            const int type = cmbTypes->findData(row.AbsentCode);
            if (type >= 0)
                cmbTypes->setCurrentIndex(type);
            DTStartTime->setTime(readTime(row.StartTime));
            DTEndTime->setTime(readTime(row.EndTime));
            chkInclude->setChecked(row.WorkingHours);
            // As stored: a Null or a rate out of the box's range is kept by a
            // Save that leaves the box alone.
            NumberBox::show(txtRate, row.PaymentPercentage);
            showRate();
            timesFromRow = true;
        }
    }
    const bool single = DTEnd->date() == DTStart->date();
    // setChecked does not emit clicked, so the layout is applied here; the default times, 09:00 to
    // 17:00 for a single day, are used only when no row gave its own.
    chkSingleDay->setChecked(single);
    applyLayout(single, !timesFromRow);
    // The reverse of followDays: 14/03 to 16/03 gives 2, and the start plus 2 is the 16th again.
    // An end before the start counts as 1.
    if (!single) {
        // The stored run shows its own day count, so saving keeps its end.
        const qint64 days = std::max<qint64>(1, DTStart->date().daysTo(DTEnd->date()));
        // Blocked, or valueChanged would write the capped count into txtDays and move DTEnd with
        // it.
        const QSignalBlocker quiet(UpDownDays);
        UpDownDays->setValue(int(std::min<qint64>(days, MostDays)));
        NumberBox::show(txtDays, QVariant(days));
    }
    showEnd();
    return true;
}

// ready turns true only when Load runs through and returns true; otherwise the answer is Rejected
// and the window is not shown.
int frmAbsenceEdit::exec()
{
    bool ready = false;
    trapErrors(QStringLiteral("frmAbsenceEdit::Form_Load"), [&] { ready = Load(); });
    if (!ready)
        return QDialog::Rejected;
    return QDialog::exec();
}

// Swaps the controls of the two layouts, which overlap on the window: a single day shows its
// times, a run its day count and end. With defaultTimes both times are overwritten, 09:00 to 17:00
// for a day and 09:00 to 09:00 for a run, whose hidden times are still saved and whose end time
// still appears in lblEnd.
void frmAbsenceEdit::applyLayout(bool singleDay, bool defaultTimes)
{
    lblDays->setVisible(!singleDay);
    txtDays->setVisible(!singleDay);
    UpDownDays->setVisible(!singleDay);
    lblEnd->setVisible(!singleDay);
    DTStartTime->setVisible(singleDay);
    DTEndTime->setVisible(singleDay);
    lblStart->setText(singleDay ? QStringLiteral("Start Date and Time")
                                : QStringLiteral("Start Date"));
    if (defaultTimes) {
        DTStartTime->setTime(QTime(9, 0));
        DTEndTime->setTime(singleDay ? QTime(17, 0) : QTime(9, 0));
    }
}

TypedNumber frmAbsenceEdit::rateGate()
{
    // tblAbsences.PaymentPercentage is an integer column: a fraction is
    // refused, never rounded.
    return TypedNumber(QStringLiteral("Payment Rate"), QStringLiteral("a whole percentage"), 0,
                       MostPercent, 0);
}

TypedNumber frmAbsenceEdit::daysGate()
{
    return TypedNumber(QStringLiteral("Days"), QStringLiteral("a whole number of days"), 1,
                       MostDays, 0);
}

// Nothing comes back for a text the gate refuses, and the callers then leave the dates alone.
std::optional<qint64> frmAbsenceEdit::typedDays() const
{
    const std::optional<QVariant> days = NumberBox::read(txtDays);
    if (!days)
        return std::nullopt;
    return days->toLongLong();
}

void frmAbsenceEdit::showRate()
{
    // A text the box would refuse names no rate.
    const std::optional<QVariant> rate = NumberBox::read(txtRate);
    // The cast to int loses nothing, as rateGate sets the upper limit at 1000.
    lblPaymentRate->setText(rate && !rate->isNull()
                                ? AbsenceStore::rateText(int(rate->toLongLong()))
                                : QString());
}

// Start 14/03/2006 with a count of 2 gives 16/03/2006. A changed date triggers showEnd through
// dateChanged. A single day is left alone, since its end is copied from the start.
void frmAbsenceEdit::followDays()
{
    if (chkSingleDay->isChecked())
        return;
    // A count the box refuses moves nothing; Save names it.
    if (const std::optional<qint64> days = typedDays())
        DTEnd->setDate(DTStart->date().addDays(*days));
}

void frmAbsenceEdit::showEnd()
{
    lblEnd->setText(QStringLiteral("Ends ") + DTEnd->date().toString(QStringLiteral("dd/MM/yyyy"))
                    + QLatin1Char(' ') + DTEndTime->time().toString(QStringLiteral("HH:mm")));
}

void frmAbsenceEdit::save()
{
    // Every typed number is read before anything is stored: a refused one
    // is named and nothing is written.
    QString refused;
    const std::optional<QVariant> rate = NumberBox::read(txtRate, &refused);
    if (!rate) {
        MsgBox(refused, vbExclamation);
        txtRate->setFocus();
        return;
    }
    // The hidden count is not read for a single day, so a bad text left in it cannot block Save.
    if (!chkSingleDay->isChecked()) {
        if (!NumberBox::read(txtDays, &refused)) {
            MsgBox(refused, vbExclamation);
            txtDays->setFocus();
            return;
        }
        followDays();
    }
    if (DTEnd->date() < DTStart->date()) {
        MsgBox(dateOrderText(), vbInformation);
        return;
    }
    AbsenceRow row;
    row.AbsenceID = EditMode == 2 ? AbsenceID : 0;
    row.UserID = cmbUsers->currentData().toString();
    row.start = DTStart->date();
    row.end = DTEnd->date();
    // An entry without data falls back to its position: the third, index 2, gives code 3.
    row.AbsentCode = cmbTypes->currentData().isValid() ? cmbTypes->currentData().toInt()
                                                       : cmbTypes->currentIndex() + 1;
    // Written in the first format readTime tries, so a saved time loads back unchanged.
    row.StartTime = DTStartTime->time().toString(QStringLiteral("HH:mm:ss"));
    row.EndTime = DTEndTime->time().toString(QStringLiteral("HH:mm:ss"));
    row.WorkingHours = chkInclude->isChecked();
    // May be a null QVariant, which goes into the row as it is rather than as 0.
    row.PaymentPercentage = *rate;
    AbsenceStore(adminstore::shared()).save(row);
    // Reached only if the store did not throw, so a failed write does not close the window as
    // accepted.
    accept();
}

} // namespace qelm
