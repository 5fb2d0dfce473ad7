/*
 * Creates the browser's controls and dialogs from layout figures in twips. The methods for single
 * controls go through make, which parents, names and places the widget, and then add what that
 * kind needs. Both positions and sizes pass through pixelsX and pixelsY, so a change of scale
 * belongs there.
 */
#include "formbuilder.h"

#include "platform/core/clock.h"
#include "platform/numberbox.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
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
    return twipsToScreenX(twips);
}

int FormBuilder::pixelsY(double twips)
{
    return twipsToScreenY(twips);
}

// Width and height are converted on their own, not as the distance between two converted edges, so
// equal widths stay equal wherever a control stands. At 15 twips to the pixel, 135, 150, 3375,
// 4545 gives 9, 10, 225, 303.
QRect FormBuilder::rect(double left, double top, double width, double height)
{
    return QRect(pixelsX(left), pixelsY(top), pixelsX(width), pixelsY(height));
}

void FormBuilder::place(QWidget *widget, double left, double top, double width, double height)
{
    widget->setGeometry(rect(left, top, width, height));
}

void FormBuilder::setUpWindow(QDialog *window, const char *name, const QString &title, double width,
                              double height, bool closeButton)
{
    window->setObjectName(QLatin1String(name));
    window->setWindowTitle(title);
    // CustomizeWindowHint switches off the default title bar buttons, so the close button appears
    // only if its flag is added. Changing flags hides a visible window, so this setup belongs
    // before the window is shown.
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton)
        flags |= Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    window->setModal(true);
    paintWhite(window);
    window->setFixedSize(pixelsX(width), pixelsY(height));
}

void FormBuilder::paintWhite(QWidget *widget)
{
    // A plain child widget does not paint its Window colour by itself; without this the white
    // palette would not show.
    widget->setAutoFillBackground(true);
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    widget->setPalette(white);
}

QLabel *FormBuilder::label(const char *name, const QString &text, double left, double top,
                           double width, double height, bool rightAligned) const
{
    auto *w = make<QLabel>(name, left, top, width, height);
    w->setText(text);
    w->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return w;
}

QLabel *FormBuilder::caption(const QString &text, double left, double top, double width,
                             double height, bool rightAligned) const
{
    // The object name is empty, so a caption cannot be looked up by name; use label for one that
    // must be.
    return label("", text, left, top, width, height, rightAligned);
}

QLineEdit *FormBuilder::edit(const char *name, double left, double top, double width,
                             double height) const
{
    auto *w = make<QLineEdit>(name, left, top, width, height);
    declareTextBox(w);
    return w;
}

QLineEdit *FormBuilder::number(const char *name, const TypedNumber &gate, double left,
                               double top, double width, double height, bool takesEmpty) const
{
    auto *w = make<QLineEdit>(name, left, top, width, height);
    // takesEmpty picks what an empty box means: Null when true, a refused entry when false.
    NumberBox::bind(w, gate, takesEmpty ? NumberBox::Empty::Null : NumberBox::Empty::Refused);
    return w;
}

QComboBox *FormBuilder::combo(const char *name, double left, double top, double width,
                              double height) const
{
    return make<QComboBox>(name, left, top, width, height);
}

QPushButton *FormBuilder::button(const char *name, const QString &text, double left, double top,
                                 double width, double height) const
{
    auto *w = make<QPushButton>(name, left, top, width, height);
    w->setText(text);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one while the user is typing in a box.
    w->setAutoDefault(false);
    return w;
}

QDateEdit *FormBuilder::date(const char *name, double left, double top, double width,
                             double height) const
{
    auto *w = make<QDateEdit>(name, left, top, width, height);
    // Without this a new date box would start at Qt's own default date, not today. In the format
    // below MM must stay in capitals, as mm means minutes.
    w->setDate(Clock::today());
    w->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    w->setCalendarPopup(true);
    return w;
}

QCheckBox *FormBuilder::check(const char *name, const QString &text, double left, double top,
                              double width, double height) const
{
    auto *w = make<QCheckBox>(name, left, top, width, height);
    w->setText(text);
    return w;
}

QListWidget *FormBuilder::list(const char *name, double left, double top, double width,
                               double height) const
{
    return make<QListWidget>(name, left, top, width, height);
}

// The result can be the parent of another FormBuilder, whose positions then count from this
// frame's corner.
QFrame *FormBuilder::frame(const char *name, double left, double top, double width,
                           double height) const
{
    auto *w = make<QFrame>(name, left, top, width, height);
    w->setFrameShape(QFrame::NoFrame);
    return w;
}

} // namespace qelm::kdl
