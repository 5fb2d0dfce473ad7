#pragma once

#include "platform/core/componentregistry.h"

#include <QRectF>
#include <QWidget>

class QLabel;

namespace qelm {

// The title strip across the top of the tracker's dialogs: the banner artwork
// stretched over the whole control with the title text on it.
class RtvBanner : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "BannerText")
    Q_CLASSINFO("DispId 0x68030000", "BannerText")
    Q_PROPERTY(QString BannerText READ BannerText WRITE setBannerText)

public:
    // Design size of the control, in twips.
    static constexpr double kDesignWidth = 5265.0;
    static constexpr double kDesignHeight = 870.0;
    // The title's colour (a green) as 0x00BBGGRR.
    static constexpr quint32 kTitleColor = 0x5E8311; // green that reads on white

    explicit RtvBanner(QWidget *parent = nullptr);

    QString BannerText() const { return m_bannerText; }
    void setBannerText(const QString &value);

    // Where the title goes on a banner of the given size, all in twips: from a
    // fifth of the width to the right edge, its middle a third of the way down.
    static QRectF titleGeometry(double width, double height, double titleHeight);

    // Design-time properties: "BannerText", left out of the bag when empty.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();

    QLabel *m_picBanner;
    QLabel *m_lblName;
    QString m_bannerText;
};

} // namespace qelm
