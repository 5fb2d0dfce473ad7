/*
 * Shows a small dialog with the companies in a drop-down list and answers the ID of the one
 * picked. ask fills the list through Activate before the dialog runs, and the show event calls
 * Activate again, which then returns at once. Only the button copies the choice into CompanyID, so
 * ask reads it after the dialog has ended.
 */
#include "frmcompanyselector.h"

#include "appglobals.h"
#include "companies.h"

#include "carddesigner/designer/modalrunner.h"
#include "platform/errortrap.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelm::cardapp {

frmCompanySelector::frmCompanySelector(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Company Selection"));
    // The customised hints leave a title bar without a close button; together with the empty
    // reject(), Escape does not end the dialog either.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    setFixedSize(twipsToScreenSize(3810, 1650));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please Select a Company"), this));
    cmbCompany = new QComboBox(this);
    layout->addWidget(cmbCompany);
    cmdOpen = new QPushButton(QStringLiteral("Open Selected Company"), this);
    cmdOpen->setDefault(true);
    layout->addWidget(cmdOpen);
    connect(
        cmdOpen, &QPushButton::clicked, this,
        trapped(QStringLiteral("frmCompanySelector::cmdOpen_Click"), [this] { cmdOpen_Click(); }));
}

void frmCompanySelector::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    trapErrors(QStringLiteral("frmCompanySelector::Form_Activate"), [this] { Activate(); });
}

void frmCompanySelector::Activate()
{
    if (m_filled)
        return;
    // Set before the query, so a failed query is not repeated when the dialog is shown.
    m_filled = true;
    cmbCompany->clear();
    m_ids.clear();
    const QList<CompanyRow> rows = Companies::list(companyConnection(), true);
    for (const CompanyRow &row : rows) {
        cmbCompany->addItem(row.name, row.id);
        // Kept in step with the rows of the list, because cmdOpen_Click uses the list's position
        // as an index here.
        m_ids.append(row.id);
    }
    if (cmbCompany->count() > 0)
        cmbCompany->setCurrentIndex(0);
    // A long company name widens the window rather than being cut.
    cmbCompany->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const QMargins margins = layout()->contentsMargins();
    const int need = cmbCompany->sizeHint().width() + margins.left() + margins.right();
    // The constructor fixed both dimensions; only the width is raised, and short names leave it as
    // it was.
    if (need > width())
        setFixedWidth(need);
}

void frmCompanySelector::cmdOpen_Click()
{
    const int at = cmbCompany->currentIndex();
    // The position is -1 when there are no companies, and the answer is then empty.
    CompanyID = at >= 0 ? m_ids.value(at) : QString();
    hide();
    accept();
}

QString frmCompanySelector::ask(QWidget *parent)
{
    frmCompanySelector selector(parent);
    selector.Activate();
    cardola::ModalRunner::run(selector);
    return selector.CompanyID;
}

} // namespace qelm::cardapp
