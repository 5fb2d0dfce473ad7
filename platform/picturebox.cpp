#include "picturebox.h"

#include "imagesurface.h"
#include "twips.h"

#include <QPainter>

namespace qelm {

PictureBox::PictureBox(double width, double height, QWidget *parent)
    : QWidget(parent),
      m_surface(std::make_unique<ImageSurface>(width, height,
                                               kTwipsPerInch / screenTwipsPerPixelX()))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox() = default;

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface->image());
}

} // namespace qelm
