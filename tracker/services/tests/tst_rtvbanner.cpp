/*
 * Checks where the banner's title sits, first as a plain calculation in twips and then as pixels
 * on live child labels, and how its text travels through by-name calls, the setter and the
 * property map. Each slot builds its own banners, so no order between slots is needed.
 */
#include "platform/core/componentregistry.h"
#include "rtvbanner.h"
#include "twips.h"

#include <QTest>
#include "testmain.h"

#include <QLabel>

using namespace qelm;

class TstRtvBanner : public QObject
{
    Q_OBJECT
private slots:
    void titleGeometryInTwips();
    void titleFollowsResize();
    void bannerTextByProgIdAndBag();
};

void TstRtvBanner::titleGeometryInTwips()
{
    // The expected numbers fit a left edge at a fifth of the width (5000 / 5 = 1000) and a centre
    // at a third of the height (900 / 3 = 300). The remaining 4000 ends exactly at the right edge.
    const QRectF title = RtvBanner::titleGeometry(5000, 900, 360);
    QCOMPARE(title.left(), 1000.0);
    QCOMPARE(title.width(), 4000.0);
    QCOMPARE(title.center().y(), 300.0);
    QCOMPARE(title.right(), 5000.0);
}

void TstRtvBanner::titleFollowsResize()
{
    // Every pixel number below rests on 15 twips per pixel, such as 351 x 15 = 5265, so a
    // different scale fails here first.
    QCOMPARE(screenTwipsPerPixelX(), 15.0);
    RtvBanner banner;
    QCOMPARE(banner.size(), QSize(351, 58)); // 5265 x 870 twips

    banner.resize(400, 60); // 6000 x 900 twips
    banner.show();
    auto *picture = banner.findChild<QLabel *>(QStringLiteral("picBanner"));
    auto *title = banner.findChild<QLabel *>(QStringLiteral("lblName"));
    QVERIFY(picture && title);
    QCOMPARE(picture->geometry(), QRect(0, 0, 400, 60));
    QCOMPARE(title->x(), 80);
    QCOMPARE(title->width(), 320);
    // A third of 60 is 20; one pixel of slack covers the rounding of an integer rectangle's
    // centre.
    QVERIFY(qAbs(title->geometry().center().y() - 20) <= 1);
    QCOMPARE(title->alignment(), Qt::AlignCenter);
    QCOMPARE(title->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(title->font().pointSizeF(), 14.25);
    // The title colour a shade darker (0x11835E darkened by a fifth), readable
    // where the title falls on the banner's green wash.
    QCOMPARE(title->palette().color(QPalette::WindowText).rgb(), QColor(0x0E, 0x6D, 0x4E).rgb());
}

void TstRtvBanner::bannerTextByProgIdAndBag()
{
    // The smart pointer owns the created object, while banner is only a typed view of it and is
    // null if the ProgId yields another class.
    std::unique_ptr<QObject> object(CreateObject(QStringLiteral("Qelm_Rotavo.RtvBanner")));
    auto *banner = qobject_cast<RtvBanner *>(object.get());
    QVERIFY(banner);
    auto *title = banner->findChild<QLabel *>(QStringLiteral("lblName"));

    CallByName(banner, QStringLiteral("BannerText"), CallType::Let,
               {QStringLiteral("Preferences")});
    QCOMPARE(title->text(), QStringLiteral("Preferences"));
    QCOMPARE(CallByName(banner, QStringLiteral("BannerText"), CallType::Get).toString(),
             QStringLiteral("Preferences"));
    QCOMPARE(banner->WriteProperties(),
             (QVariantMap{{QStringLiteral("BannerText"), QStringLiteral("Preferences")}}));

    // An empty title empties the label and is left out of the bag.
    banner->setBannerText(QString());
    QCOMPARE(title->text(), QString());
    QVERIFY(banner->WriteProperties().isEmpty());

    // A fresh banner proves that the text comes from the bag and not from earlier calls.
    RtvBanner loaded;
    loaded.ReadProperties({{QStringLiteral("BannerText"), QStringLiteral("Bonuses")}});
    QCOMPARE(loaded.BannerText(), QStringLiteral("Bonuses"));
    QCOMPARE(loaded.findChild<QLabel *>(QStringLiteral("lblName"))->text(),
             QStringLiteral("Bonuses"));
    // An empty bag must reset the title, since that is how an empty title is written.
    loaded.ReadProperties({});
    QCOMPARE(loaded.BannerText(), QString());
}

QELM_TEST_MAIN(TstRtvBanner)
#include "tst_rtvbanner.moc"
