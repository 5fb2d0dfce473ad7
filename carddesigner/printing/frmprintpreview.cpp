/*
 * Shows a page drawn by another object, lets the user scroll it and takes the choice to print or
 * cancel. Activating the window clears the page, has objPage draw on it and arranges the widgets;
 * resizing only arranges them. The scroll bars move the page widget inside its container. Both
 * buttons just hide the dialog, so the caller reads the answer from PrintMe, and objPage and the
 * page size need to be set before the window is activated.
 */
#include "frmprintpreview.h"

#include "previewlayout.h"

#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/picturebox.h"

#include "platform/errortrap.h"
#include "platform/core/latebound.h"
#include "platform/twips.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace qelm::cardola {

namespace {

void placeTwips(QWidget *widget, const PreviewLayout::Box &box)
{
    widget->setGeometry(twipsToScreenX(box.left), twipsToScreenY(box.top),
                        twipsToScreenX(box.width), twipsToScreenY(box.height));
}

} // namespace

frmPrintPreview::frmPrintPreview(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Cardola Print Preview"));
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("picContainer"));
    m_preview = new PictureBox(m_container);
    m_preview->setObjectName(QStringLiteral("picPreview"));
    m_preview->setBackColor(0xFFFFFF);
    m_hScroll = new QScrollBar(Qt::Horizontal, m_container);
    m_hScroll->setObjectName(QStringLiteral("HScroll"));
    m_vScroll = new QScrollBar(Qt::Vertical, m_container);
    m_vScroll->setObjectName(QStringLiteral("VScroll"));
    for (QScrollBar *bar : {m_hScroll, m_vScroll}) {
        bar->setPageStep(150);
        bar->setSingleStep(100);
        // The page follows a finished scroll action, not the dragged thumb.
        bar->setTracking(false);
    }
    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Sized before arrange() runs, which passes only the cancel button's size to the layout; keep
    // the two buttons equal.
    m_print->resize(twipsToScreenX(1215), twipsToScreenY(375));
    m_cancel->resize(twipsToScreenX(1215), twipsToScreenY(375));

    // A value of 300 puts the page's left at -300, bringing what lies further right into view. A
    // range set in arrange() can also change the value and then moves the page the same way.
    connect(m_hScroll, &QScrollBar::valueChanged, this,
            trapped(QStringLiteral("HScroll_Change"),
                    [this] { Extender::setLeft(m_preview, -m_hScroll->value()); }));
    connect(m_vScroll, &QScrollBar::valueChanged, this,
            trapped(QStringLiteral("VScroll_Change"),
                    [this] { Extender::setTop(m_preview, -m_vScroll->value()); }));
    connect(m_print, &QPushButton::clicked, this, trapped(QStringLiteral("cmdPrint_Click"), [this] {
                // Set before hiding, since hiding ends a modal dialog's loop and the waiting
                // caller may then read it.
                PrintMe = true;
                hide();
            }));
    connect(m_cancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancel_Click"), [this] { hide(); }));
    resize(twipsToScreenX(12000), twipsToScreenY(9000));
    arrange();
}

void frmPrintPreview::setPageSize(double width, double height)
{
    // The scroll ranges do not follow at once; they are worked out at the next refresh or resize.
    Extender::resize(m_preview, width, height);
}

void frmPrintPreview::refresh()
{
    // Each activation takes back an earlier answer, so Cancel, which leaves PrintMe alone, ends
    // with false.
    PrintMe = false;
    m_preview->Cls();
    if (objPage) {
        // Called by name at run time, so the compiler does not notice if the page object's method
        // is renamed or takes other arguments.
        CallByName(objPage, QStringLiteral("DrawPrintPreview"), CallType::Method,
                   {QVariant::fromValue<QObject *>(m_preview)});
    }
    arrange();
}

void frmPrintPreview::arrange()
{
    // The resize below can bring a resize event and with it this method again. The nested call
    // returns here, and the outer one finishes with the layout it has already worked out.
    if (m_arranging)
        return;
    m_arranging = true;
    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    // The layout works in twips, so pixel sizes are converted on the way in. The bars' thickness
    // comes from their size hints, as they may not have been placed yet.
    const PreviewLayout l = PreviewLayout::of(
        width() * tx, height() * ty, Extender::width(m_preview), Extender::height(m_preview),
        m_cancel->width() * tx, m_cancel->height() * ty, m_hScroll->sizeHint().height() * ty,
        m_vScroll->sizeHint().width() * tx);
    if (width() * tx < l.width || height() * ty < l.height)
        resize(twipsToScreenX(l.width), twipsToScreenY(l.height));
    placeTwips(m_container, l.container);
    placeTwips(m_hScroll, l.hScroll);
    placeTwips(m_vScroll, l.vScroll);
    placeTwips(m_cancel, l.cancel);
    placeTwips(m_print, l.print);
    // A page smaller than the viewport has a negative maximum: the bar then
    // runs from it up to 0 and moves the page right or down.
    m_hScroll->setRange(std::min<int>(0, l.hMax), std::max<int>(0, l.hMax));
    // A maximum of 500 gives the range 0 to 500; one of -200 gives -200 to 0, where the value -200
    // puts the page's top at 200.
    m_vScroll->setRange(std::min<int>(0, l.vMax), std::max<int>(0, l.vMax));
    // The page shares the container with the bars and can be larger than it, so the bars are kept
    // on top.
    m_hScroll->raise();
    m_vScroll->raise();
    m_arranging = false;
}

bool frmPrintPreview::event(QEvent *event)
{
    // Runs at every return to the window, not just the first showing. Errors are trapped here
    // because an exception must not pass through Qt's event handling.
    if (event->type() == QEvent::WindowActivate)
        trapErrors(QStringLiteral("Form_Activate"), [this] { refresh(); });
    return QDialog::event(event);
}

void frmPrintPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    arrange();
}

} // namespace qelm::cardola
