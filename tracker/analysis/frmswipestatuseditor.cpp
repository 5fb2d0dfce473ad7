/*
 * Shows one swipe status type in input boxes and writes it back on Save. The opener sets
 * EditorMode and tStatusName, and the first show then calls fill(), which either proposes values
 * for a new type or loads the stored row into m_row and the boxes. save() reads the two minute
 * boxes first, builds a fresh Status from all boxes, and adds it or changes the row remembered in
 * m_row. The window closes as accepted only after the store call has returned.
 */
#include "frmswipestatuseditor.h"

#include "analysiswindows.h"
#include "shareddatabase.h"

#include "formhelpers.h"
#include "recordlookups.h"
#include "rtvbanner.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"
#include "platform/core/typednumber.h"
#include "platform/toolbox/controls/txt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace qelm {

frmSwipeStatusEditor::frmSwipeStatusEditor(QWidget *parent) : QDialog(parent)
{
    setUpToolWindow(this, "frmSwipeStatusEditor", QStringLiteral("Swipe Status Editor"), 5460,
                    4215);

    banner = new RtvBanner(this);
    banner->setObjectName(QStringLiteral("RtvBanner"));
    const auto line = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setAlignment(Qt::AlignCenter);
        return edit;
    };
    txtStatusName = line("txtStatusName");
    declareTextBox(txtStatusName);
    txtStatusDescription = new QPlainTextEdit(this);
    txtStatusDescription->setObjectName(QStringLiteral("txtStatusDescription"));
    declareTextBox(txtStatusDescription);
    txtStatusDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(txtStatusDescription, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtStatusDescription->toPlainText();
        // The edit has no length limit of its own, so longer text is cut after the fact: 300
        // characters become 255. Setting the text fires textChanged again, but the second pass
        // finds 255, which is not over the limit, and stops.
        if (text.size() > DescriptionLength)
            txtStatusDescription->setPlainText(text.left(DescriptionLength));
    });
    txtStatusColor = new txt(this);
    txtStatusColor->setObjectName(QStringLiteral("txtStatusColor"));
    txtStatusColor->setTextBoxMode(txt::ColourMode);
    txtStatusColor->setShowButton(true);
    txtStatusLength = line("txtStatusLength");
    // The box is tied to its gate here, and save() reads it back through NumberBox as well.
    NumberBox::bind(txtStatusLength, lengthGate());
    txtStatusLimit = line("txtStatusLimit");
    NumberBox::bind(txtStatusLimit, toleranceGate());
    chkWorkHours = new QCheckBox(QStringLiteral("Include in 'Hours Worked'"), this);
    chkWorkHours->setObjectName(QStringLiteral("chkWorkHours"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // Enter in a one-line box presses Save.
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(banner);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setContentsMargins(8, 4, 8, 4);
    const auto label = [this](const QString &text, int index) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("lblFieldName_%1").arg(index));
        return l;
    };
    form->addRow(label(QStringLiteral("Status Name"), 0), txtStatusName);
    form->addRow(label(QStringLiteral("Status Description"), 1), txtStatusDescription);
    form->addRow(label(QStringLiteral("Status Color"), 2), txtStatusColor);
    auto *minutes = new QHBoxLayout;
    minutes->addWidget(txtStatusLength);
    minutes->addWidget(label(QStringLiteral("Tolerance (mins)"), 4));
    minutes->addWidget(txtStatusLimit);
    form->addRow(label(QStringLiteral("Status Length (mins)"), 3), minutes);
    form->addRow(QString(), chkWorkHours);
    outer->addLayout(form, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSave_Click"), [this] { save(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSwipeStatusEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    modGeneral::CentreForm(this);
    // A later show event must not run fill() again, as it would overwrite what the user has typed.
    if (m_filled)
        return;
    m_filled = true;
    trapErrors(QStringLiteral("Form_Activate"), [this] { fill(); });
}

void frmSwipeStatusEditor::fill()
{
    if (EditorMode != EditStatus) {
        banner->setBannerText(QStringLiteral("New Swipe Status"));
        // bounded(200000) gives 0 to 199999, so adding 1 gives a colour from 1 to 200000 and never
        // 0, which is black.
        txtStatusColor->setColor(quint32(QRandomGenerator::global()->bounded(200000) + 1));
        // Together with the tolerance of 5 below, this proposes a limit of 35 minutes.
        txtStatusLength->setText(QStringLiteral("30"));
        txtStatusLimit->setText(QStringLiteral("5"));
        return;
    }
    // The row is kept for save(), which needs its reference to change the same row even when the
    // user has typed another name.
    m_row = SwipeStatusStore(sharedDatabase()).first(tStatusName);
    // The type may have gone since the list was read. The boxes then stay unfilled and m_row stays
    // empty, and save() changes nothing.
    if (!m_row)
        return;
    banner->setBannerText(m_row->name);
    txtStatusName->setText(m_row->name);
    txtStatusDescription->setPlainText(m_row->description);
    txtStatusColor->setColor(quint32(m_row->colour));
    // As stored: a Save that leaves them alone keeps them.
    NumberBox::show(txtStatusLength, QVariant(m_row->length));
    NumberBox::show(txtStatusLimit, QVariant(m_row->tolerance));
    chkWorkHours->setChecked(m_row->work);
}

TypedNumber frmSwipeStatusEditor::lengthGate()
{
    // MostMinutes is 24 * 60, so the upper figure is 1440, the same as for the tolerance.
    return TypedNumber(QStringLiteral("Status Length (mins)"),
                       QStringLiteral("a whole number of minutes"), 0, MostMinutes, 0);
}

TypedNumber frmSwipeStatusEditor::toleranceGate()
{
    return TypedNumber(QStringLiteral("Tolerance (mins)"), QStringLiteral("a whole number of minutes"),
                       0, MostMinutes, 0);
}

void frmSwipeStatusEditor::save()
{
    QString refused;
    // Both numbers are read before anything is stored, so a refusal leaves the database untouched.
    // An empty result means refused, with the reason in the string; a box holding 0 still gives a
    // value and passes the test below.
    const std::optional<QVariant> length = NumberBox::read(txtStatusLength, &refused);
    if (!length) {
        MsgBox(refused, vbExclamation, windowTitle());
        // The focus goes to the box at fault, and the other entries stay for another try.
        txtStatusLength->setFocus();
        return;
    }
    const std::optional<QVariant> tolerance = NumberBox::read(txtStatusLimit, &refused);
    if (!tolerance) {
        MsgBox(refused, vbExclamation, windowTitle());
        txtStatusLimit->setFocus();
        return;
    }
    SwipeStatusStore::Status status;
    status.name = txtStatusName->text();
    status.description = txtStatusDescription->toPlainText();
    status.colour = qint32(txtStatusColor->Color());
    // The narrowing to 32 bits loses nothing for minutes within the gate's range.
    status.length = qint32(length->toLongLong());
    status.tolerance = qint32(tolerance->toLongLong());
    status.work = chkWorkHours->isChecked();
    SwipeStatusStore store(sharedDatabase());
    if (EditorMode == NewStatus) {
        store.add(status);
    } else {
        // In edit mode this is empty when fill() found no row under the name, so there is nothing
        // to change.
        if (!m_row) {
            MsgBox(QStringLiteral("The swipe status '%1' is no longer in the database.")
                       .arg(tStatusName),
                   vbExclamation, windowTitle());
            return;
        }
        // The Status built above comes only from the boxes, which do not show the reference, so it
        // is carried over from the loaded row.
        status.rowRef = m_row->rowRef;
        store.change(status);
    }
    // If the store throws, this is not reached and the window stays open with its entries.
    accept();
}

} // namespace qelm
