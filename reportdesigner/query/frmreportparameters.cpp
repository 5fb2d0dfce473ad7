/*
 * Shows one ReportParameterPrompt as a modal dialog and carries the user's answer back into it.
 * The constructor fills an input for each kind and leaves visible just the one that fits the
 * prompt's kind; the OK button then copies the inputs into the prompt and asks its OK() whether
 * the window may close. The dialog keeps a reference to the prompt, so the prompt must outlive it
 * and is where the caller finds the answer.
 */
#include "reportdesigner/query/frmreportparameters.h"

#include "reportparameterprompt.h"

#include "platform/titlebar.h"
#include "platform/errortrap.h"
#include "platform/modalwindow.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelm::quillet {

frmReportParameters::frmReportParameters(ReportParameterPrompt &prompt, QWidget *parent)
    : QDialog(parent), m_prompt(prompt)
{
    setWindowTitle(QStringLiteral("Report Parameters"));
    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(prompt.MessageTitle(), this);
    lblTitle->setWordWrap(true);
    dtpDate = new QDateEdit(this);
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // A prompt without a valid date starts at today.
    dtpDate->setDate(prompt.date().isValid() ? prompt.date() : QDate::currentDate());
    txtNumber = new QLineEdit(this);
    // The number goes into the report's statement: any number a column may
    // be compared with, written there in the statement's own form.
    NumberBox::bind(txtNumber, TypedNumber(QStringLiteral("Number"), QStringLiteral("a number"),
                                           -2147483648.0, 2147483647.0, 4, 12.5));
    // Text that does not read as a number is shown as it stands, so the user can correct it.
    if (const std::optional<double> initial =
            TypedNumber::storedNumber(QVariant(prompt.numberText())))
        NumberBox::show(txtNumber, QVariant(*initial));
    else
        txtNumber->setText(prompt.numberText());
    txtString = new QLineEdit(prompt.stringText(), this);
    declareTextBox(txtString);
    cmbLookup = new QComboBox(this);
    cmbLookup->addItems(prompt.lookupEntries());
    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    for (QWidget *w : {static_cast<QWidget *>(lblTitle), static_cast<QWidget *>(dtpDate),
                       static_cast<QWidget *>(txtNumber), static_cast<QWidget *>(txtString),
                       static_cast<QWidget *>(cmbLookup), static_cast<QWidget *>(cmdOK)})
        layout->addWidget(w);
    // The numbers match ParamKind: 0 date, 1 number, 2 string, 3 lookup.
    const int kind = prompt.ReportParameterType();
    dtpDate->setVisible(kind == 0);
    txtNumber->setVisible(kind == 1);
    txtString->setVisible(kind == 2);
    cmbLookup->setVisible(kind == 3);
    connect(cmdOK, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmReportParameters.cmdOK_Click"), [this] { cmdOK_Click(); }));
    keepTitleWhole(this);
}

void frmReportParameters::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_prompt.activate();
    // The index is read after activate(), and a negative one leaves the combo box's own selection.
    if (m_prompt.ReportParameterType() == 3 && m_prompt.lookupIndex() >= 0)
        cmbLookup->setCurrentIndex(m_prompt.lookupIndex());
    for (QWidget *w : {static_cast<QWidget *>(dtpDate), static_cast<QWidget *>(txtNumber),
                       static_cast<QWidget *>(txtString), static_cast<QWidget *>(cmbLookup)}) {
        // For kinds 0 to 3 a single input passes this test, since the constructor hid the others.
        if (!w->isHidden())
            w->setFocus();
    }
}

void frmReportParameters::cmdOK_Click()
{
    m_prompt.setDate(dtpDate->date());
    // The number box is read for kind 1 alone, so its content cannot hold up the other kinds.
    // Without a usable number the window stays open and the prompt's number text is unchanged.
    if (m_prompt.ReportParameterType() == 1) {
        QString refusal;
        const std::optional<QVariant> typed = NumberBox::read(txtNumber, &refusal);
        const std::optional<double> number =
            typed ? TypedNumber::storedNumber(*typed) : std::nullopt;
        if (!number) {
            MsgBox(refusal, vbInformation);
            txtNumber->setFocus();
            return;
        }
        // The C locale writes a decimal point whatever the user's settings, and 'f' avoids an
        // exponent, so 12.5 is passed on as "12.5".
        m_prompt.setNumberText(
            QLocale::c().toString(*number, 'f', QLocale::FloatingPointShortest));
    }
    m_prompt.setStringText(txtString->text());
    m_prompt.setLookupIndex(cmbLookup->currentIndex());
    // When the prompt declines, the window stays open with the inputs intact.
    if (m_prompt.OK()) {
        accept();
    } else if (m_prompt.ReportParameterType() == 1) {
        txtNumber->setFocus();
    }
}

bool frmReportParameters::ask(ReportParameterPrompt &prompt, QWidget *parent)
{
    frmReportParameters window(prompt, parent);
    return execModal(&window) == QDialog::Accepted;
}

} // namespace qelm::quillet
