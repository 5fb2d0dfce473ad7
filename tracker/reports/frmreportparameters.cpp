/*
 * Asks for one value and returns it in the form its kind needs. A caller sets the kind, the title
 * and a starting value or list, shows the dialog, and takes ReturnData only if Proceed is true.
 * The kind, 0 to 3, decides both which of four editors sharing one place is visible and which
 * branch of cmdOKClick builds the result.
 */
#include "tracker/reports/frmreportparameters.h"

#include "formhelpers.h"
#include "recordlookups.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"
#include "platform/core/typednumber.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace qelm {

namespace {

} // namespace

frmReportParameters::frmReportParameters(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportParameters"));
    setWindowTitle(QStringLiteral("Report Parameters"));
    // With CustomizeWindowHint only the hints named here apply, so the window has a title but no
    // close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twipsToScreenX(4680), twipsToScreenX(1710));
    lblTitle = new QLabel(QStringLiteral("Title"), this);
    lblTitle->setGeometry(twipsToScreenX(90), twipsToScreenX(120), twipsToScreenX(4530),
                          twipsToScreenX(420));
    dtpDate = new QDateEdit(QDate::currentDate(), this);
    dtpDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setGeometry(twipsToScreenX(1545), twipsToScreenX(645), twipsToScreenX(1500),
                         twipsToScreenX(330));
    cmbLookup = new QComboBox(this);
    cmbLookup->setGeometry(twipsToScreenX(255), twipsToScreenX(675), twipsToScreenX(4140),
                           twipsToScreenX(315));
    txtNumber = new QLineEdit(this);
    // The number goes into the report's statement: any number a column may
    // be compared with, written there in the statement's own form.
    NumberBox::bind(txtNumber, TypedNumber(QStringLiteral("Number"), QStringLiteral("a number"),
                                           -2147483648.0, 2147483647.0, 4, 12.5));
    txtNumber->setGeometry(twipsToScreenX(240), twipsToScreenX(660), twipsToScreenX(4140),
                           twipsToScreenX(315));
    txtString = new QLineEdit(QStringLiteral("Text1"), this);
    declareTextBox(txtString);
    txtString->setGeometry(twipsToScreenX(255), twipsToScreenX(660), twipsToScreenX(4140),
                           twipsToScreenX(315));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(twipsToScreenX(1080), twipsToScreenX(1125), twipsToScreenX(1215),
                       twipsToScreenX(495));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(twipsToScreenX(2385), twipsToScreenX(1125), twipsToScreenX(1215),
                           twipsToScreenX(495));
    connect(cmdOK, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdOK_Click"), [this] { cmdOKClick(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancel_Click"), [this] { cmdCancelClick(); }));
    modGeneral::CentreForm(this);
    // Without a first choice all four editors would show on top of one another; the form starts
    // with the date.
    setReportParameterType(0);
}

frmReportParameters::~frmReportParameters() = default;

// Kinds are 0 date, 1 number, 2 text and 3 lookup. Any other kind hides all four editors, and OK
// then leaves the value as it was.
void frmReportParameters::setReportParameterType(qint16 type)
{
    m_type = type;
    dtpDate->setVisible(type == 0);
    txtNumber->setVisible(type == 1);
    txtString->setVisible(type == 2);
    cmbLookup->setVisible(type == 3);
}

void frmReportParameters::setInitialDate(const QDate &date)
{
    dtpDate->setDate(date);
}

void frmReportParameters::setInitialNumber(qint32 number)
{
    // A qint32 covers the same range as the bounds given to the box in the constructor.
    NumberBox::show(txtNumber, QVariant(number));
}

void frmReportParameters::setInitialString(const QString &text)
{
    txtString->setText(text);
}

void frmReportParameters::setMessageTitle(const QString &title)
{
    lblTitle->setText(title);
}

// Fills the list and the values behind it, replacing those of an earlier call. Both are matched by
// row, so they must come in the same order. With three texts and two values, the third row returns
// an invalid QVariant; values beyond the last text are ignored.
void frmReportParameters::LoadLookupValues(const QStringList &display,
                                           const QVariantList &returnValues)
{
    cmbLookup->clear();
    m_lookupReturnValues.clear();
    for (int i = 0; i < display.size(); ++i) {
        cmbLookup->addItem(display.at(i));
        m_lookupReturnValues.append(returnValues.value(i));
    }
}

void frmReportParameters::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reset on each showing, so that a dialog used again does not keep the last OK. It also covers
    // Escape, which rejects the dialog without passing through cmdCancelClick.
    Proceed = false;
    setReportParameterType(m_type);
    if (m_type == 0)
        dtpDate->setFocus();
    else if (m_type == 1)
        txtNumber->setFocus();
    else if (m_type == 2)
        txtString->setFocus();
    else if (m_type == 3 && cmbLookup->count() > 0)
        cmbLookup->setCurrentIndex(0);
}

bool frmReportParameters::cmdOKClick()
{
    switch (m_type) {
    case 0:
        // The date goes out as a literal between # signs with the year first, whatever the editor
        // displays: 5 March 2024 shows as 05/03/2024 and returns #2024/03/05#.
        m_value = QStringLiteral("#") + dtpDate->date().toString(QStringLiteral("yyyy/MM/dd"))
                  + QStringLiteral("#");
        break;
    case 1: {
        QString refusal;
        const std::optional<QVariant> typed = NumberBox::read(txtNumber, &refusal);
        // An entry that cannot be read and one that yields no stored number end alike: the reason
        // is shown, the focus returns to the box, and the dialog stays open with Proceed still
        // false.
        const std::optional<double> number =
            typed ? TypedNumber::storedNumber(*typed) : std::nullopt;
        if (!number) {
            messages().msgBox(refusal, vbInformation, QStringLiteral("Report Parameters"));
            txtNumber->setFocus();
            return false;
        }
        // The C locale keeps the decimal point a point, the 'f' format avoids an exponent, and the
        // shortest precision adds no zeros: 12.5 gives 12.5, not 12,5 or 12.500000.
        m_value = QLocale::c().toString(*number, 'f', QLocale::FloatingPointShortest);
        break;
    }
    case 2:
        m_value = QStringLiteral("'") + txtString->text() + QStringLiteral("'");
        break;
    case 3: {
        // An empty list has nothing to choose.
        const int at = cmbLookup->currentIndex();
        if (at < 0 || at >= m_lookupReturnValues.size()) {
            messages().msgBox(QStringLiteral("Please choose an entry from the list"), vbInformation,
                              QStringLiteral("Report Parameters"));
            return false;
        }
        // The result is the value behind the row, not the text shown, and it is passed on without
        // added quotes or # signs.
        m_value = m_lookupReturnValues.at(at);
        break;
    }
    default:
        break;
    }
    // Refused entries have returned before this point, so Proceed becomes true only with the
    // dialog about to close.
    Proceed = true;
    hide();
    accept();
    return true;
}

void frmReportParameters::cmdCancelClick()
{
    // The value of an earlier OK stays in ReturnData, which is why a caller has to look at Proceed
    // first.
    Proceed = false;
    hide();
    reject();
}

} // namespace qelm
