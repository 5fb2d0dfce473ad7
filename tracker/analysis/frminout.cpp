/*
 * Books a swipe for a chosen member at the moment a button is pressed. The constructor fills the
 * member list and wires In and Out to record() with different swipe codes. record() builds the
 * swipe, writes it to a file, keeps the file name and a sentence about it for the opener, and then
 * accepts; Cancel goes through reject(), which raises a flag instead.
 */
#include "frminout.h"

#include "inoutswipe.h"
#include "shareddatabase.h"

#include "fillers.h"
#include "formhelpers.h"
#include "recordlookups.h"
#include "swipetype.h"
#include "trackerstate.h"

#include "platform/errortrap.h"
#include "platform/core/clock.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace qelm {

frmInOut::frmInOut(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInOut"));
    setWindowTitle(QStringLiteral("In/Out"));
    // No close button: the window ends through In, Out or Cancel.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    resize(twipsToScreenSize(4680, 1905));

    lblName = new QLabel(QStringLiteral("User"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    cmbUsers = new QComboBox(this);
    cmbUsers->setObjectName(QStringLiteral("cmbUsers"));
    cmbUsers->setEditable(false);
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // book a swipe that nobody meant.
        b->setAutoDefault(false);
        return b;
    };
    cmdIn = button("cmdIn", QStringLiteral("In"));
    cmdOut = button("cmdOut", QStringLiteral("Out"));
    cmdCancel = button("cmdCancel", QStringLiteral("Cancel"));
    cmdIn->setMinimumHeight(twipsToScreenY(690));
    cmdOut->setMinimumHeight(cmdIn->minimumHeight());

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(cmbUsers, 0, 1, 1, 2);
    grid->addWidget(cmdIn, 1, 0, 1, 2);
    grid->addWidget(cmdOut, 1, 2);
    grid->addWidget(cmdCancel, 2, 0, 1, 3);

    modGeneral::FillStaffCombo(cmbUsers, trackerState().CurrentCompanyID);
    if (cmbUsers->count() > 0)
        cmbUsers->setCurrentIndex(0);
    // With nobody to choose no swipe can be booked.
    cmdIn->setEnabled(cmbUsers->count() > 0);
    cmdOut->setEnabled(cmbUsers->count() > 0);

    connect(cmdIn, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdIn_Click"), [this] { record(swExternal); }));
    connect(cmdOut, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdOut_Click"), [this] { record(swInternal); }));
    connect(cmdCancel, &QPushButton::clicked, this, &frmInOut::reject);
}

QString frmInOut::chosenUserId() const
{
    const int index = cmbUsers->currentIndex();
    // An empty combo box has index -1, which has no item data to read.
    return index < 0 ? QString() : cmbUsers->itemData(index).toString();
}

void frmInOut::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    modGeneral::CentreForm(this);
}

void frmInOut::record(int code)
{
    const QString userId = chosenUserId();
    // Without a UserID nothing is written and the window stays open.
    if (userId.isEmpty())
        return;
    const SyncSwipe swipe = InOutSwipe::make(sharedDatabase(), userId, code, Clock::now());
    // The name is kept only once write() has returned, so if it throws, syncFile stays as it was
    // and accept() is not reached.
    m_syncFile = InOutSwipe::write(swipe);
    // All three texts go in through a single arg() call, so a member's name that happens to
    // contain "%3" is left alone; chained calls would replace it.
    m_swipeText = QStringLiteral("The %1 of %2 at %3")
                      .arg(code == swInternal ? QStringLiteral("Out") : QStringLiteral("In"),
                           cmbUsers->currentText(), swipe.time);
    accept();
}

// Esc ends here as well as the Cancel button. The flag is set before the base class closes the
// window, so the opener finds it set as soon as it resumes.
void frmInOut::reject()
{
    m_cancelSave = true;
    QDialog::reject();
}

} // namespace qelm
