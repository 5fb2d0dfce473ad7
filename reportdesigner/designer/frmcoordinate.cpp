#include "frmcoordinate.h"

#include "qelmsizer.h"

#include "platform/titlebar.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace qelm::quillet {

namespace {

// A box's place on a page of 16-bit twips.
TypedNumber placeBox(const QString &axis)
{
    return TypedNumber(axis, QStringLiteral("a whole number of twips"), 0, 32767, 0);
}

} // namespace

frmCoordinate::frmCoordinate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCoordinate"));
    setWindowTitle(QStringLiteral("Coordinate Positioning"));
    auto *form = new QFormLayout(this);
    m_x = new QLineEdit(this);
    m_x->setObjectName(QStringLiteral("txtX"));
    m_y = new QLineEdit(this);
    m_y->setObjectName(QStringLiteral("txtY"));
    form->addRow(QStringLiteral("X"), m_x);
    form->addRow(QStringLiteral("Y"), m_y);
    NumberBox::bind(m_x, placeBox(QStringLiteral("X")));
    NumberBox::bind(m_y, placeBox(QStringLiteral("Y")));
    m_go = new QPushButton(QStringLiteral("Move"), this);
    m_go->setObjectName(QStringLiteral("cmdGo"));
    m_go->setAutoDefault(false);
    form->addRow(m_go);
    connect(m_go, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmCoordinate.cmdGo_Click"), [this] { move(); }));
    keepTitleWhole(this);
}

bool frmCoordinate::event(QEvent *event)
{
    // Shown, not at every activation: the window comes back to the front
    // when a refusal's message closes, and the typed text stays to be mended.
    if (event->type() == QEvent::Show)
        trapErrors(QStringLiteral("frmCoordinate.Form_Activate"), [this] { showPlace(); });
    return QDialog::event(event);
}

void frmCoordinate::showPlace()
{
    QObject *box = SelectionFrame ? SelectionFrame->BoundControl() : nullptr;
    if (!box)
        return;
    // As the box stands: a place the box would not take (a fraction of a
    // twip, off the page) is kept when Move is pressed with nothing typed.
    NumberBox::show(m_x, box->property("Left"));
    NumberBox::show(m_y, box->property("Top"));
}

void frmCoordinate::move()
{
    QObject *box = SelectionFrame ? SelectionFrame->BoundControl() : nullptr;
    if (!box)
        return;
    double place[2] = {};
    QLineEdit *const boxes[2] = {m_x, m_y};
    for (int i = 0; i < 2; ++i) {
        QString refusal;
        const std::optional<QVariant> typed = NumberBox::read(boxes[i], &refusal);
        const std::optional<double> number =
            typed ? TypedNumber::storedNumber(*typed) : std::nullopt;
        if (!number) {
            MsgBox(refusal, vbExclamation);
            boxes[i]->setFocus();
            return;
        }
        place[i] = *number;
    }
    box->setProperty("Left", place[0]);
    box->setProperty("Top", place[1]);
    SelectionFrame->wrapBound();
}

} // namespace qelm::quillet
