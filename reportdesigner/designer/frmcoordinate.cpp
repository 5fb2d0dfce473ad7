#include "frmcoordinate.h"

#include "qelmsizer.h"

#include "layout/layoutfile.h"

#include "platform/titlebar.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace qelm::quillet {

namespace {

std::optional<double> numberOf(const QString &text)
{
    try {
        return LayoutFile::readNumber(text);
    } catch (const VbError &) {
        return std::nullopt;
    }
}

QString twipsText(double value)
{
    return QString::number(value, 'g', 15);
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
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        trapErrors(QStringLiteral("frmCoordinate.Form_Activate"), [this] { showPlace(); });
    return QDialog::event(event);
}

void frmCoordinate::showPlace()
{
    QObject *box = SelectionFrame ? SelectionFrame->BoundControl() : nullptr;
    if (!box)
        return;
    m_x->setText(twipsText(box->property("Left").toDouble()));
    m_y->setText(twipsText(box->property("Top").toDouble()));
}

void frmCoordinate::move()
{
    QObject *box = SelectionFrame ? SelectionFrame->BoundControl() : nullptr;
    if (!box)
        return;
    const std::optional<double> x = numberOf(m_x->text());
    const std::optional<double> y = numberOf(m_y->text());
    if (!x || !y) {
        MsgBox(QStringLiteral("Please enter the position as two numbers of twips"), vbExclamation);
        return;
    }
    box->setProperty("Left", *x);
    box->setProperty("Top", *y);
    SelectionFrame->wrapBound();
}

} // namespace qelm::quillet
