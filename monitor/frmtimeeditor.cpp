/*
 * Lets the user pick one time of day, keeping the picker, the clock face and TimeText in step.
 * Each showing loads TimeText into the picker; from then on every change of the picker goes
 * through updateClock, which writes TimeText back and turns the hands. TimeText therefore changes
 * even when the user does not save, so a caller must look at Proceed before using it.
 */
#include "frmtimeeditor.h"
#include "monitor/modgeneral.h"

#include "clockcontrol.h"
#include "suite/modbuttonforecolor.h"
#include "platform/errortrap.h"
#include "platform/twips.h"

#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace qelm::glimmet {

frmTimeEditor::frmTimeEditor(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Time Editor"));
    setModal(true);
    // By its name: the class selector would need the class's namespace.
    setObjectName(QStringLiteral("frmTimeEditor"));
    setStyleSheet(QStringLiteral("#frmTimeEditor { background: #25644C; } ")
                  + modGeneral::buttonStyle());
    setFixedSize(twipsToScreenX(3345), twipsToScreenY(4590));

    m_clock = new display::Clock(this);
    m_clock->move(twipsToScreenX(45), twipsToScreenY(90));
    auto *label = new QLabel(QStringLiteral("Retrieval Time"), this);
    label->setGeometry(twipsToScreenX(375), twipsToScreenY(3540), twipsToScreenX(1320),
                       twipsToScreenY(270));
    label->setStyleSheet(QStringLiteral("color: white; font-family: Verdana;"));
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_time->setGeometry(twipsToScreenX(1725), twipsToScreenY(3495), twipsToScreenX(1080),
                        twipsToScreenY(315));
    m_cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    m_cmdSave->setGeometry(twipsToScreenX(90), twipsToScreenY(3930), twipsToScreenX(3165),
                           twipsToScreenY(585));
    m_cmdSave->setDefault(true);
    modButtonForeColor::SetButtonForeColor(m_cmdSave, 0xFFFFFF, modButtonForeColor::kAlignCentre);

    connect(m_time, &QTimeEdit::timeChanged, this,
            trapped(QStringLiteral("Time_Change"), [this] { updateClock(); }));
    connect(m_cmdSave, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }));
}

frmTimeEditor::~frmTimeEditor()
{
    // Done here while the button still exists: as a child widget it is deleted only later, by the
    // base class destructor.
    modButtonForeColor::RemoveButtonForeColor(m_cmdSave);
}

void frmTimeEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    trapErrors(QStringLiteral("Form_Activate"), [this] { Form_Activate(); });
}

void frmTimeEditor::Form_Activate()
{
    // Only the first five characters count, so "07:30:00" loads as 07:30. Text that is no time,
    // the empty one included, loads as 00:00.
    const QTime time = QTime::fromString(TimeText.left(5), QStringLiteral("HH:mm"));
    {
        // Signals are held back and updateClock called by hand, since setTime with an unchanged
        // value would emit nothing and leave the clock and TimeText as they were.
        const QSignalBlocker blocker(m_time);
        m_time->setTime(time.isValid() ? time : QTime(0, 0));
    }
    updateClock();
    Proceed = false;
}

void frmTimeEditor::updateClock()
{
    TimeText = m_time->time().toString(QStringLiteral("HH:mm"));
    // "07:45" gives 7 from the first two characters and 45 from the two after the colon.
    m_clock->SetTime(qint16(TimeText.left(2).toInt()), qint16(TimeText.mid(3, 2).toInt()));
}

void frmTimeEditor::cmdSave_Click()
{
    // Set before the dialog is hidden, so it is in place when a modal exec() returns; accept()
    // then makes the result Accepted.
    Proceed = true;
    hide();
    accept();
}

} // namespace qelm::glimmet
