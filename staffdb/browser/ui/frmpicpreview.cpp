/*
 * Shows a picture in a small tool window and resizes it along with the window. LoadPicture()
 * supplies the image, while fit() sizes the label after construction, on each resize and on each
 * showing.
 */
#include "frmpicpreview.h"

#include "formbuilder.h"

#include "platform/picturelabel.h"
#include "platform/titlebar.h"

#include <QPixmap>

namespace qelm::kdl {

frmPicPreview::frmPicPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPicPreview"));
    setWindowTitle(QStringLiteral("Picture Previewer"));
    // CustomizeWindowHint drops the default title bar buttons, leaving the title and the close
    // button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    FormBuilder::paintWhite(this);
    // The picture as large as the window allows, its proportions kept.
    m_preview = new PictureLabel(this);
    m_preview->setObjectName(QStringLiteral("imgPreview"));
    // The window never goes below 1700 twips either way.
    setMinimumSize(FormBuilder::pixelsX(1700), FormBuilder::pixelsY(1700));
    resize(FormBuilder::pixelsX(2730), FormBuilder::pixelsY(2625));
    keepTitleWhole(this);
    fit();
}

void frmPicPreview::LoadPicture(const QImage &picture)
{
    m_picture = picture;
    m_preview->setPixmap(QPixmap::fromImage(picture));
}

void frmPicPreview::fit()
{
    // Leaves 100 twips free across and 200 down: at the initial 2730 by 2625 the label gets about
    // 2630 by 2425. The lower bound of 0 prevents a negative size.
    m_preview->setGeometry(0, 0, std::max(0, width() - FormBuilder::pixelsX(100)),
                           std::max(0, height() - FormBuilder::pixelsY(200)));
}

void frmPicPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fit();
}

void frmPicPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fit();
}

} // namespace qelm::kdl
