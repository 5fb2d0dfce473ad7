/*
 * Shows a drawing surface of the printer's page size in a window that scrolls over it. Drawing
 * code takes the surface from picPreview, or the object around it from picPreviewObject, draws,
 * and then calls refresh. Sizes and scroll positions are settled in layoutWindow, which the
 * constructor, refresh, resizing and activation all lead to.
 */
#include "frmrawreportpreview.h"

#include "platform/imagesurface.h"
#include "platform/picturebox.h"
#include "platform/printersurface.h"
#include "platform/surfaceobject.h"
#include "platform/twips.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {

constexpr double MinimumTwips = 2200.0;

// The two directions are converted separately, since a screen may have a different resolution
// across and down.
int toPx(double twips, bool horizontal)
{
    return horizontal ? twipsToScreenX(twips) : twipsToScreenY(twips);
}

} // namespace

frmRawReportPreview::frmRawReportPreview(QWidget *parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmRawReportPreview"));
    setWindowTitle(QStringLiteral("Rotavo Report Preview"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));

    // The page is as large as the printer's.
    const std::unique_ptr<PrinterSurface> printer =
        PrinterSurface::currentPrinter(QStringLiteral("Preview"));
    // The printer lends only its measurements; it is released when the constructor ends, and the
    // picture lives on without it.
    m_picRoster = new PictureBox(printer->width(), printer->height(), picContainer);
    m_picRoster->setObjectName(QStringLiteral("picRoster"));
    m_picRoster->surface().setBackColor(0xFFFFFF);
    m_picRoster->resize(toPx(printer->width(), true), toPx(printer->height(), false));
    picCorner = new QWidget(m_picRoster);
    picCorner->setObjectName(QStringLiteral("picCorner"));
    picCorner->hide();

    HScroll = new QScrollBar(Qt::Horizontal, picContainer);
    HScroll->setObjectName(QStringLiteral("HScroll"));
    HScroll->setSingleStep(toPx(50, true));
    HScroll->setPageStep(toPx(100, true));
    VScroll = new QScrollBar(Qt::Vertical, picContainer);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    VScroll->setSingleStep(toPx(50, false));
    VScroll->setPageStep(toPx(100, false));
    // A bar value is the distance scrolled, so the picture moves the opposite way: a value of 120
    // puts its left edge at -120. The other coordinate is kept, so that each bar moves the page
    // along its own axis only.
    connect(HScroll, &QScrollBar::valueChanged, this,
            [this](int value) { m_picRoster->move(-value, m_picRoster->y()); });
    connect(VScroll, &QScrollBar::valueChanged, this,
            [this](int value) { m_picRoster->move(m_picRoster->x(), -value); });

    m_surfaceObject = new SurfaceObject(&m_picRoster->surface(), this);
    resize(toPx(11175, true), toPx(9390, false));
    layoutWindow();
}

frmRawReportPreview::~frmRawReportPreview() = default;

DrawingSurface &frmRawReportPreview::picPreview() const
{
    return m_picRoster->surface();
}

QObject *frmRawReportPreview::picPreviewObject() const
{
    return m_surfaceObject;
}

void frmRawReportPreview::refresh()
{
    layoutWindow();
    m_picRoster->update();
}

void frmRawReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutWindow();
}

void frmRawReportPreview::changeEvent(QEvent *event)
{
    // The event comes on losing the activation as well as on gaining it; only the gain lays the
    // window out.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        layoutWindow();
}

void frmRawReportPreview::layoutWindow()
{
    const int minW = toPx(MinimumTwips, true);
    const int minH = toPx(MinimumTwips, false);
    // A side that is already large enough keeps its size; only the short one grows to 2200 twips,
    // about 147 pixels at 96 dpi.
    if (width() < minW || height() < minH) {
        resize(std::max(width(), minW), std::max(height(), minH));
        return; // the resize runs the layout again
    }
    picContainer->setGeometry(0, 0, width(), height());
    m_picRoster->move(0, 0);
    // The bars stand inside the window, as wide and high as it is.
    const int bar = VScroll->sizeHint().width();
    // The bars leave the bottom right corner free. In a container of 400 by 300 with bars 16
    // thick, the vertical bar is 284 high at x 384 and the horizontal one 384 wide at y 284.
    VScroll->setGeometry(picContainer->width() - bar, 0, bar,
                         picContainer->height() - HScroll->sizeHint().height());
    HScroll->setGeometry(0, VScroll->height(), picContainer->width() - bar,
                         HScroll->sizeHint().height());
    picCorner->hide();
    VScroll->setMinimum(0);
    // The range is the part of the page that does not fit: a page 1100 high in a container 400
    // high gives a maximum of 700.
    if (m_picRoster->height() >= picContainer->height()) {
        VScroll->setMaximum(m_picRoster->height() - picContainer->height());
        VScroll->show();
    } else {
        VScroll->hide();
    }
    HScroll->setMinimum(0);
    if (m_picRoster->width() >= picContainer->width()) {
        HScroll->setMaximum(m_picRoster->width() - picContainer->width());
        HScroll->show();
    } else {
        HScroll->hide();
    }
    // A hidden bar keeps its last value, so its share is multiplied by 0 and the page returns to
    // that edge. The move comes last because a lowered maximum can change a bar's value and move
    // the picture on the way.
    m_picRoster->move(-HScroll->value() * (HScroll->isVisible() ? 1 : 0),
                      -VScroll->value() * (VScroll->isVisible() ? 1 : 0));
}

} // namespace qelm
