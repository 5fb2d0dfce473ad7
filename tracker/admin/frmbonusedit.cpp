/*
 * Enters or changes one bonus in a modal dialog. exec() runs Load() under the error trap to fill
 * the combos with defaults and, in edit mode, to lay the stored row over them; the window opens
 * only if Load() succeeds. save() reads the amount through the number box, checks the year, builds
 * a BonusRow from the combos and hands it to BonusStore before accepting. CompanyID, EditMode and
 * BonusID have to be set before exec(), since loading and saving read them.
 */
#include "frmbonusedit.h"

#include "adminstore.h"
#include "adminwindow.h"
#include "bonusstore.h"
#include "frmabsenceedit.h"

#include "tracker/services/modgeneral.h"

#include "platform/core/clock.h"
#include "platform/core/typednumber.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace qelm {

frmBonusEdit::frmBonusEdit(QWidget *parent) : QDialog(parent)
{
    setUpAdminWindow(this, "frmBonusEdit", QStringLiteral("Bonus Editor"), 3765, 3450);
    const auto combo = [this](const char *name, double l, double t, double w) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        placeTwips(c, l, t, w, 315);
        return c;
    };
    placeTwips(adminLabel(this, "Label1", QStringLiteral("Staff Member")), 90, 180, 1590, 210);
    cmbUsers = combo("cmbUsers", 90, 435, 3600);
    placeTwips(adminLabel(this, "Label2", QStringLiteral("Month")), 90, 795, 1590, 210);
    cmbMonths = combo("cmbMonths", 90, 1050, 2385);
    placeTwips(adminLabel(this, "Label3", QStringLiteral("Year")), 2505, 795, 1590, 210);
    cmbYears = combo("cmbYears", 2505, 1050, 1185);
    placeTwips(adminLabel(this, "Label4", QStringLiteral("Bonus Type")), 75, 1395, 1590, 210);
    cmbBonus = combo("cmbBonus", 75, 1650, 3600);
    placeTwips(adminLabel(this, "Label5", QStringLiteral("Bonus Amount")), 90, 2100, 1185, 210);
    txtAmount = new QLineEdit(QStringLiteral("0.00"), this);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    txtAmount->setAlignment(Qt::AlignCenter);
    // Ties the range and the two decimal places to the box, so save() can read it back without
    // stating the limits again.
    NumberBox::bind(txtAmount, amountGate());
    placeTwips(txtAmount, 1305, 2055, 2340, 300);
    cmdSave = adminButton(this, "cmdSave", QStringLiteral("&Save"));
    placeTwips(cmdSave, 75, 2535, 3600, 405);
    cmdCancel = adminButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    placeTwips(cmdCancel, 75, 2940, 3600, 405);

    connect(cmdSave, &QPushButton::clicked, this, [this] {
        trapErrors(QStringLiteral("frmBonusEdit::cmdSave_Click"), [this] { save(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TypedNumber frmBonusEdit::amountGate()
{
    // Pence, as the box shows amounts; no currency sign, as it shows none.
    return TypedNumber(QStringLiteral("Bonus Amount"), QStringLiteral("an amount of money"), 0,
                       MostAmount, 2, 1250.5);
}

QString frmBonusEdit::yearText()
{
    return QStringLiteral("Please choose the Year of the Bonus");
}

// Defaults go in first and the stored row is laid over them. The month and year lists are appended
// to, never cleared, so run this once per window.
bool frmBonusEdit::Load()
{
    modGeneral::FillStaffCombo(cmbUsers, CompanyID);
    if (cmbUsers->count() == 0) {
        MsgBox(frmAbsenceEdit::noStaffText(), vbInformation);
        return false;
    }
    cmbUsers->setCurrentIndex(0);
    modGeneral::FillBonusTypeCombo(cmbBonus);
    cmbBonus->setCurrentIndex(0);
    const QLocale english(QLocale::English);
    // save() derives the month from the position in this list, so the order from January to
    // December has to stay.
    for (int m = 1; m <= 12; ++m)
        cmbMonths->addItem(english.monthName(m));
    const QDate today = Clock::today();
    cmbMonths->setCurrentIndex(today.month() - 1);
    // Gives 41 years with the current one in the middle: in 2024 the list runs from 2004 to 2044,
    // and index 20 is 2024.
    for (int y = today.year() - 20; y <= today.year() + 20; ++y)
        cmbYears->addItem(QString::number(y), y);
    cmbYears->setCurrentIndex(20);

    if (EditMode == 2) {
        BonusRow row;
        if (BonusStore(adminstore::shared()).load(BonusID, &row)) {
            int user = cmbUsers->findData(row.UserID);
            // Someone missing from the filled list is added by name. Otherwise the first person
            // would stay selected and a Save would move the bonus to them.
            if (user < 0) {
                cmbUsers->addItem(modGeneral::GetUserRealNameFromID(row.UserID), row.UserID);
                user = cmbUsers->count() - 1;
            }
            cmbUsers->setCurrentIndex(user);
            const int type = cmbBonus->findData(row.BonusType);
            if (type >= 0)
                cmbBonus->setCurrentIndex(type);
            // Months are stored from 1 but indexed from 0, so 3 selects index 2, March. A value
            // outside 1 to 12 leaves the current month selected.
            if (row.BonusMonth >= 1 && row.BonusMonth <= 12)
                cmbMonths->setCurrentIndex(row.BonusMonth - 1);
            int year = cmbYears->findText(QString::number(row.BonusYear));
            if (year < 0 && row.BonusYear >= BonusStore::FirstYear
                && row.BonusYear <= BonusStore::LastYear) {
                // A year further away than the list reaches is kept, not lost.
                cmbYears->addItem(QString::number(row.BonusYear), row.BonusYear);
                year = cmbYears->count() - 1;
            }
            // A year outside the store's limits leaves the index at -1, which clears the
            // selection, and save() then asks for a year.
            cmbYears->setCurrentIndex(year);
            showAmount(row);
        }
    }
    return true;
}

int frmBonusEdit::exec()
{
    // Becomes true only when Load() returns true, so a load cut short by an error doesn't open the
    // window.
    bool ready = false;
    trapErrors(QStringLiteral("frmBonusEdit::Form_Load"), [&] { ready = Load(); });
    if (!ready)
        return QDialog::Rejected;
    return QDialog::exec();
}

void frmBonusEdit::showAmount(const BonusRow &row)
{
    // As the box shows numbers, from the amount exact to the column's four
    // places: a Save that leaves the box alone keeps the amount as stored,
    // a Null or one the box would refuse typed (beyond its range, negative,
    // of more places than pence) too.
    NumberBox::show(txtAmount,
                    row.amountNull ? QVariant() : QVariant(row.BonusAmount.toDecimalText()));
}

void frmBonusEdit::save()
{
    QString refused;
    // An empty optional means the text was refused, with the reason in refused. A null QVariant
    // inside it is a valid answer: no amount.
    const std::optional<QVariant> typed = NumberBox::read(txtAmount, &refused);
    if (!typed) {
        MsgBox(refused, vbExclamation);
        txtAmount->setFocus();
        return;
    }
    bool yearOk = false;
    // The list's own years, kept as item data: nothing is typed here.
    const int year = cmbYears->currentData().toInt(&yearOk);
    // With no year selected the item data is invalid and yearOk is false.
    if (!yearOk || year < BonusStore::FirstYear || year > BonusStore::LastYear) {
        MsgBox(yearText(), vbInformation);
        return;
    }
    BonusRow row;
    row.BonusID = EditMode == 2 ? BonusID : QString();
    row.UserID = cmbUsers->currentData().toString();
    row.BonusMonth = cmbMonths->currentIndex() + 1;
    row.BonusYear = year;
    // An entry without item data falls back on its position: the third one gives type 3.
    row.BonusType = cmbBonus->currentData().isValid() ? cmbBonus->currentData().toInt()
                                                      : cmbBonus->currentIndex() + 1;
    // A typed amount has at most two places: its text at four is exact.
    row.amountNull = typed->isNull();
    row.BonusAmount = typed->isNull() ? Money() : Money::fromVariant(*typed);
    BonusStore(adminstore::shared()).save(row);
    // Reached only once the store call has returned, so an exception from it leaves the window
    // open with the entries in place.
    accept();
}

} // namespace qelm
