#include "formbuilder.h"

#include "platform/clock.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cmath>

namespace qelm::kdl {

int FormBuilder::pixelsX(double twips)
{
    return int(std::lround(twips / screenTwipsPerPixelX()));
}

int FormBuilder::pixelsY(double twips)
{
    return int(std::lround(twips / screenTwipsPerPixelY()));
}

QRect FormBuilder::rect(double left, double top, double width, double height)
{
    return QRect(pixelsX(left), pixelsY(top), pixelsX(width), pixelsY(height));
}

void FormBuilder::place(QWidget *widget, double left, double top, double width, double height)
{
    widget->setGeometry(rect(left, top, width, height));
}

void FormBuilder::paintWhite(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    widget->setPalette(white);
}

QLabel *FormBuilder::label(const char *name, const QString &text, double left, double top,
                           double width, double height, bool rightAligned) const
{
    auto *w = new QLabel(text, m_parent);
    w->setObjectName(QLatin1String(name));
    w->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    place(w, left, top, width, height);
    return w;
}

QLabel *FormBuilder::caption(const QString &text, double left, double top, double width,
                             double height, bool rightAligned) const
{
    return label("", text, left, top, width, height, rightAligned);
}

QLineEdit *FormBuilder::edit(const char *name, double left, double top, double width,
                             double height) const
{
    auto *w = new QLineEdit(m_parent);
    w->setObjectName(QLatin1String(name));
    place(w, left, top, width, height);
    return w;
}

QComboBox *FormBuilder::combo(const char *name, double left, double top, double width,
                              double height) const
{
    auto *w = new QComboBox(m_parent);
    w->setObjectName(QLatin1String(name));
    place(w, left, top, width, height);
    return w;
}

QPushButton *FormBuilder::button(const char *name, const QString &text, double left,
                                 double top, double width, double height) const
{
    auto *w = new QPushButton(text, m_parent);
    w->setObjectName(QLatin1String(name));
    w->setAutoDefault(false);
    place(w, left, top, width, height);
    return w;
}

QDateEdit *FormBuilder::date(const char *name, double left, double top, double width,
                             double height) const
{
    auto *w = new QDateEdit(Clock::today(), m_parent);
    w->setObjectName(QLatin1String(name));
    w->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    w->setCalendarPopup(true);
    place(w, left, top, width, height);
    return w;
}

QCheckBox *FormBuilder::check(const char *name, const QString &text, double left, double top,
                              double width, double height) const
{
    auto *w = new QCheckBox(text, m_parent);
    w->setObjectName(QLatin1String(name));
    place(w, left, top, width, height);
    return w;
}

QListWidget *FormBuilder::list(const char *name, double left, double top, double width,
                               double height) const
{
    auto *w = new QListWidget(m_parent);
    w->setObjectName(QLatin1String(name));
    place(w, left, top, width, height);
    return w;
}

QFrame *FormBuilder::frame(const char *name, double left, double top, double width,
                           double height) const
{
    auto *w = new QFrame(m_parent);
    w->setObjectName(QLatin1String(name));
    w->setFrameShape(QFrame::NoFrame);
    place(w, left, top, width, height);
    return w;
}

} // namespace qelm::kdl
