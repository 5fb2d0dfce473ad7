/*
 * Draws a title strip from two stacked labels: a picture painted once in the constructor and a
 * translucent text label above it. Setting the text or resizing the control runs layoutChildren(),
 * which stretches the picture over the control and places the title by titleGeometry(). The text
 * is also read from and written to a property bag, and reading goes through setBannerText() so
 * that the label follows.
 */
#include "rtvbanner.h"

#include "colors.h"
#include "twips.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace qelm {

namespace {

const QString kBannerTextKey = QStringLiteral("BannerText");

// The banner artwork, drawn once at its design size; the picture stretches
// it over the control.
QPixmap bannerArtwork()
{
    // The design size in pixels at 15 twips a pixel: 5265 / 15 = 351 and 870 / 15 = 58.
    const int width = 351;
    const int height = 58;
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient wash(0, 0, width, 0);
    wash.setColorAt(0.0, QColor(214, 236, 200));
    wash.setColorAt(0.45, QColor(241, 248, 236));
    wash.setColorAt(1.0, Qt::white);
    painter.fillRect(picture.rect(), wash);

    // A sweep of green on the left, behind where no title goes.
    QPainterPath sweep;
    sweep.moveTo(0, 0);
    sweep.lineTo(58, 0);
    sweep.cubicTo(40, 20, 52, 40, 30, height);
    sweep.lineTo(0, height);
    sweep.closeSubpath();
    painter.fillPath(sweep, QColor(21, 163, 117, 150));

    QPainterPath band;
    band.moveTo(0, height - 7);
    band.cubicTo(width * 0.35, height - 14, width * 0.65, height - 1, width, height - 8);
    band.lineTo(width, height);
    band.lineTo(0, height);
    band.closeSubpath();
    painter.fillPath(band, QColor(21, 163, 117, 90));

    // A pen 2 wide centred on y = 57 fills the bottom two pixel rows.
    painter.setPen(QPen(QColor(21, 163, 117), 2));
    painter.drawLine(0, height - 1, width, height - 1);
    return picture;
}

} // namespace

RtvBanner::RtvBanner(QWidget *parent)
    : QWidget(parent), m_picBanner(new QLabel(this)), m_lblName(new QLabel(this))
{
    // Without this a plain child widget would not paint the white Window colour set below.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    m_picBanner->setObjectName(QStringLiteral("picBanner"));
    m_picBanner->setScaledContents(true);
    m_picBanner->setPixmap(bannerArtwork());

    m_lblName->setObjectName(QStringLiteral("lblName"));
    m_lblName->setAlignment(Qt::AlignCenter);
    m_lblName->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(14.25);
    m_lblName->setFont(font);
    QPalette title = m_lblName->palette();
    // A shade darker than the title colour: it stays readable wherever the
    // title falls on the wash, whose left is the greener.
    title.setColor(QPalette::WindowText, toQColor(kTitleColor).darker(120));
    m_lblName->setPalette(title);

    // A hidden widget gets its resize event only when it is about to be shown, so the children are
    // laid out here as well.
    resize(sizeHint());
    layoutChildren();
}

void RtvBanner::setBannerText(const QString &value)
{
    m_bannerText = value;
    m_lblName->setText(value);
    // The label's height hint feeds the title's position, so new text means a new layout.
    layoutChildren();
}

QRectF RtvBanner::titleGeometry(double width, double height, double titleHeight)
{
    // For a banner of 5265 by 870 and a title 300 high: left 1053, top 290 - 150 = 140, width
    // 4212.
    const double left = width / 10 * 2;
    const double top = height / 3 - titleHeight / 2;
    return QRectF(left, top, width - left, titleHeight);
}

void RtvBanner::readProperties(const PropertyBag &bag)
{
    // A bag without the key gives the empty default and so clears the title.
    setBannerText(bag.readProperty(kBannerTextKey, QString()).toString());
}

void RtvBanner::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(kBannerTextKey, m_bannerText, QString());
}

void RtvBanner::ReadProperties(const QVariantMap &bag)
{
    readProperties(PropertyBag(bag));
}

QVariantMap RtvBanner::WriteProperties() const
{
    PropertyBag bag;
    writeProperties(bag);
    return bag.values();
}

QSize RtvBanner::sizeHint() const
{
    return QSize(twipsToScreenX(kDesignWidth), twipsToScreenY(kDesignHeight));
}

void RtvBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void RtvBanner::layoutChildren()
{
    m_picBanner->setGeometry(rect());

    // titleGeometry() works in twips, so the pixel sizes are converted on the way in and its
    // result on the way out.
    const double perPixelX = screenTwipsPerPixelX();
    const double perPixelY = screenTwipsPerPixelY();
    const QRectF title = titleGeometry(width() * perPixelX, height() * perPixelY,
                                       m_lblName->sizeHint().height() * perPixelY);
    m_lblName->setGeometry(twipsToScreenX(title.left()), twipsToScreenY(title.top()),
                           twipsToScreenX(title.width()), twipsToScreenY(title.height()));
    // Keeps the title above the picture, which covers the whole control.
    m_lblName->raise();
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Rotavo.RtvBanner", qelm::RtvBanner)
