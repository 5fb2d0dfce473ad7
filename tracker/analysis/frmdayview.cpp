/*
 * Hosts one day view in a fixed-size window and forwards to it. LoadDayDetails() passes its
 * arguments on unchanged, and done() ends the view before the dialog closes.
 */
#include "frmdayview.h"

#include "ctldayview.h"

#include "formhelpers.h"
#include "recordlookups.h"

#include "platform/colors.h"
#include "platform/twips.h"

#include <cmath>

namespace qelm {

frmDayView::frmDayView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDayView"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, toQColor(ctlDayView::BackColor));
    setPalette(back);
    const double x = screenTwipsPerPixelX();
    const double y = screenTwipsPerPixelY();
    // At 15 twips per pixel this gives 569 by 264 pixels.
    setFixedSize(int(std::lround(8535 / x)), int(std::lround(3960 / y)));
    DayView = new ctlDayView(this);
    DayView->setObjectName(QStringLiteral("DayView"));
    DayView->setGeometry(int(std::lround(45 / x)), int(std::lround(45 / y)),
                         int(std::lround(8460 / x)), int(std::lround(4440 / y)));
}

void frmDayView::LoadDayDetails(const QString &tDate, const QString &tUserID, qint32 tColor,
                                bool tAnalyse)
{
    DayView->LoadDay(tDate, tUserID, tColor, tAnalyse);
}

void frmDayView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    modGeneral::CentreForm(this);
}

// Accepting, rejecting and the close button of a visible dialog all arrive here, so this one
// override covers them. The view ends first, while the window is still open.
void frmDayView::done(int result)
{
    DayView->endView();
    QDialog::done(result);
}

} // namespace qelm
