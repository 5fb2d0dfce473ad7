// The control's layout in twips and the About banner's slide.

#include "aboutbanner.h"
#include "controllayout.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstLayout : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void treeKeepsItsWidthAtTheNarrowest();
    void bannerSlidesInAndAway();
};

void TstLayout::sizes_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSizeF>("control");
    QTest::addColumn<QRectF>("tree");
    QTest::addColumn<QRectF>("main");
    QTest::addColumn<QRectF>("roster");
    QTest::addColumn<QRectF>("browser");
    QTest::addColumn<QRectF>("userDetails");

    QTest::newRow("8000 x 6000") << QSizeF(8000, 6000) << QSizeF(8000, 6000)
                                 << QRectF(0, 300, 2000, 5400) << QRectF(2050, 300, 5750, 5400)
                                 << QRectF(2050, 300, 5880, 5400) << QRectF(2000, 300, 5780, 5400)
                                 << QRectF(3587, 2197, 2805, 1605);
    // Too small: enlarged to the minimum, the tree keeps its design width.
    QTest::newRow("4000 x 1000") << QSizeF(4000, 1000) << QSizeF(5500, 1500)
                                 << QRectF(0, 300, 2805, 900) << QRectF(2855, 300, 2445, 900)
                                 << QRectF(2855, 300, 2575, 900) << QRectF(2805, 300, 2475, 900)
                                 << QRectF(2740, -53, 2805, 1605);
}

void TstLayout::sizes()
{
    QFETCH(QSizeF, size);
    ControlLayout layout;
    const ControlLayout::Result r = layout.apply(size);
    QTEST(r.control, "control");
    QTEST(r.tree, "tree");
    QTEST(r.main, "main");
    QTEST(r.roster, "roster");
    QTEST(r.browser, "browser");
    QTEST(r.userDetails, "userDetails");
    QCOMPARE(r.reportRunner, r.roster);
    QCOMPARE(r.wallpaper, QRectF(QPointF(0, 0), r.main.size()));

    // The banner waits just below the bottom edge, the update strip sits on it.
    QCOMPARE(r.banner.top(), r.control.height());
    QCOMPARE(r.banner.left(), r.main.left());
    QCOMPARE(r.banner.width(), r.browser.width());
    QCOMPARE(r.updateStrip.bottom(), r.control.height());
    // The two logo labels touch, the right one 50 twips from the banner's edge.
    QCOMPARE(r.logoLeft.right(), r.logoRight.left());
    QCOMPARE(r.logoRight.right(), r.banner.width() - 50);
    QCOMPARE(r.version.width(), r.logoLeft.left() - 150);
    // The grid's button sits in its bottom-right corner.
    QCOMPARE(r.createRoster.right(), r.grid.right());
    QCOMPARE(r.createRoster.bottom(), r.grid.bottom() - 50);
    QCOMPARE(r.legend.top(), r.roster.height() - (2355 + 350));
}

void TstLayout::treeKeepsItsWidthAtTheNarrowest()
{
    ControlLayout layout;
    QCOMPARE(layout.apply(QSizeF(12000, 6000)).tree.width(), 3000.0);
    QCOMPARE(layout.apply(QSizeF(5500, 6000)).tree.width(), 3000.0);
    QCOMPARE(layout.apply(QSizeF(3000, 6000)).tree.width(), 3000.0);
    QCOMPARE(layout.apply(QSizeF(5600, 6000)).tree.width(), 1400.0);
}

void TstLayout::bannerSlidesInAndAway()
{
    const double height = 6000;
    const double banner = ControlLayout::BannerHeight;
    AboutBanner slide;
    slide.park(height);
    QVERIFY(!slide.tick(height, banner)); // a tick without a start moves nothing
    QCOMPARE(slide.top(), height);

    slide.start();
    int ticks = 0;
    while (slide.tick(height, banner))
        ++ticks;
    QVERIFY(slide.shown());
    QVERIFY(!slide.running());
    QVERIFY(slide.top() <= height - banner);
    QVERIFY(slide.top() > height - banner - AboutBanner::RiseStep);
    QCOMPARE(ticks + 1, int(std::ceil(banner / AboutBanner::RiseStep)));

    slide.start();
    while (slide.tick(height, banner)) {
    }
    QVERIFY(!slide.shown());
    QVERIFY(slide.top() >= height);

    // A resize parks a banner that was up; the next start ends the leaving
    // slide at its first tick, and only a further start brings it in.
    slide.start();
    while (slide.tick(height, banner)) {
    }
    slide.park(height);
    QVERIFY(slide.shown());
    slide.start();
    QVERIFY(!slide.tick(height, banner));
    QVERIFY(!slide.shown());
    slide.start();
    QVERIFY(slide.tick(height, banner));
    QCOMPARE(slide.top(), height + AboutBanner::LeaveStep - AboutBanner::RiseStep);
}

QELM_TEST_GUILESS_MAIN(TstLayout)
#include "tst_layout.moc"
