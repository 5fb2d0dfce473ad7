// The day view over a staff database on each backend: the swipe columns and
// the time worked, the member's card, the ticked state and when it is
// stored, an absent day, and the gap analysis of the day shown (the pauses
// it finds are tested beside the tracker core).

#include "analysisfixture.h"
#include "tracker/core/tests/attendancedaycases.h"
#include "testmain.h"

#include "ctldayview.h"
#include "daybreakdown.h"
#include "daystate.h"
#include "frmdayview.h"

#include "rtvpreferences.h"

#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/core/vbrt.h"
#include "platform/toolbox/controls/ctlprogress.h"
#include "staffdb/gui/picturechunks.h"
#include "staffdb/staffpicture.h"

#include "picturecheck.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

using namespace qelm;
using namespace analysistest;

namespace {

constexpr quint32 LunchColour = 8438015;

const QString Mary = guidFor(1);
const QString MondayText = QStringLiteral("02/03/2026");

QStringList headerKeys(const QTreeWidget *list)
{
    QStringList keys;
    for (int c = 0; c < list->columnCount(); ++c)
        keys << list->headerItem()->data(c, Qt::UserRole).toString();
    return keys;
}

QStringList rowTexts(const QTreeWidget *list)
{
    QStringList texts;
    const QTreeWidgetItem *item = list->topLevelItem(0);
    for (int c = 0; item && c < list->columnCount(); ++c)
        texts << item->text(c);
    return texts;
}

quint32 cellColour(const ctlDayView &view, int column)
{
    return view.lvwDay->topLevelItem(0)->data(column, Qt::UserRole + 1).toUInt();
}

QString tip(const ctlDayView &view, int column)
{
    return view.lvwDay->topLevelItem(0)->toolTip(column);
}

QList<int> codes(StaffDatabase &db, int count)
{
    QList<int> found;
    for (int n = 1; n <= count; ++n) {
        found << db.value(
                       QStringLiteral("SELECT SwipeCode%1 FROM tblRoster WHERE UserID = ?").arg(n),
                       {Mary})
                     .toInt();
    }
    return found;
}

} // namespace

class TstDayView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void swipesAndTimeWorked_data();
    void swipesAndTimeWorked();
    void cardAndTicks();
    void photoKeepsItsProportions_data();
    void photoKeepsItsProportions();
    void absentDay();
    void analysis_data() { backendRows(); }
    void analysis();
    void nightAcrossTwoRows_data() { backendRows(); }
    void nightAcrossTwoRows();
    void stateStoredOnlyWhenTheUserTicksOne_data() { backendRows(); }
    void stateStoredOnlyWhenTheUserTicksOne();
    void propertyBag();
    void daysOfEveryView_data() { attendancedaycases::addRows(); }
    void daysOfEveryView();
    void blankSlotHidesNothing();

private:
    void openMary(StaffDatabase &db, const QVariant &card = QStringLiteral("C123"));
};

void TstDayView::init()
{
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
}

void TstDayView::openMary(StaffDatabase &db, const QVariant &card)
{
    db.addStaff(Mary, QStringLiteral("Mary Moss"), card, QString(), 40, 6);
    db.openShared();
}

void TstDayView::swipesAndTimeWorked_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QString>("total");
    QTest::newRow("one swipe") << QStringList{"08:00:00"} << "Swipe Error";
    QTest::newRow("eight hours") << QStringList{"08:00:00", "16:00:00"} << "8 Hours 0 Mins";
    QTest::newRow("seven and a half") << QStringList{"08:00:00", "15:30:00"} << "7 Hours 30 Mins";
    QTest::newRow("455 minutes") << QStringList{"08:00:00", "15:35:00"} << "7 Hours 35 Mins";
    QStringList full;
    for (int i = 0; i < 50; ++i)
        full << QTime(6, 0).addSecs(i * 60).toString(QStringLiteral("HH:mm:ss"));
    QTest::newRow("fifty swipes") << full << "0 Hours 49 Mins";
}

void TstDayView::swipesAndTimeWorked()
{
    QFETCH(QStringList, times);
    QFETCH(QString, total);
    StaffDatabase db;
    openMary(db);
    db.addDay(Mary, Monday, times);
    ctlDayView view;
    view.resize(800, 300);
    view.LoadDay(MondayText, Mary, 0, false);
    const int n = int(times.size());
    QCOMPARE(view.lvwDay->columnCount(), n + 1);
    QStringList keys;
    for (int k = 1; k <= n; ++k)
        keys << QStringLiteral("Swipe%1").arg(k);
    keys << QStringLiteral("Total");
    QCOMPARE(headerKeys(view.lvwDay), keys);
    QCOMPARE(view.lvwDay->headerItem()->text(n), QStringLiteral("Total Time Worked"));
    QCOMPARE(view.lvwDay->columnWidth(0), view.lvwDay->columnWidth(n));
    QCOMPARE(rowTexts(view.lvwDay), QStringList(times) << total);
    if (n == 1)
        QCOMPARE(tip(view, 1), QStringLiteral("0"));
}

void TstDayView::cardAndTicks()
{
    StaffDatabase db;
    openMary(db);
    db.addDay(Mary, Monday, {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    db.addShift(Mary, Monday, Monday, 40, 6);

    // Without a picture row the member has no card to show.
    frmDayView window;
    window.LoadDayDetails(MondayText, Mary, qint32(Overtime), false);
    ctlDayView &view = *window.DayView;
    QCOMPARE(window.windowTitle(),
             QStringLiteral("Breakdown of Monday 02 March 2026 for Mary Moss"));
    QCOMPARE(view.lblTitle->text(), window.windowTitle());
    QCOMPARE(view.lblStats->text(), QString());
    QCOMPARE(view.tickedState(), std::optional<int>(ctlDayView::Overtime));
    QVERIFY(!view.cmdAnalyse->isEnabled());

    const QString image = guidFor(50);
    db.c().execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, '')"),
                   {image});
    db.c().execute(QStringLiteral("UPDATE tblUsers SET UserImageGUID = ? WHERE UserID = ?"),
                   {image, Mary});
    // 40 hours over 6 shifts is 6 hours 40 minutes a day; 8 worked.
    view.LoadDay(MondayText, Mary, 12345, false);
    QCOMPARE(view.lblStats->text(),
             QStringLiteral("Date : 02/03/2026\r\n\r\nUser : Mary Moss\r\n\r\nCard Number : C123"
                            "\r\n\r\nExpected Attendance : 6 Hours 40 Minutes \r\n\r\n"
                            "Actual Attendance : 8 Hours \r\n\r\n"
                            "Attendance Difference (Mins) : +80"));
    // A colour that is no state's leaves the tick as it was.
    QCOMPARE(view.tickedState(), std::optional<int>(ctlDayView::Overtime));

    // Two states of one colour: the later one is ticked.
    RtvPreferences::setOkayColor(QString::number(Overtime));
    view.LoadDay(MondayText, Mary, qint32(Overtime), false);
    QCOMPARE(view.tickedState(), std::optional<int>(ctlDayView::Attended));

    // A contract without daily hours, or none covering the day: nothing is
    // known to be expected, so neither is a difference, but the 8 hours the
    // swipes show worked are.
    const QString unknown = QStringLiteral(
        "Date : 02/03/2026\r\n\r\nUser : Mary Moss\r\n\r\nCard Number : C123"
        "\r\n\r\nExpected Attendance : Unknown\r\n\r\n"
        "Actual Attendance : 8 Hours \r\n\r\n"
        "Attendance Difference (Mins) : Unknown");
    db.c().execute(QStringLiteral("UPDATE tblWeeklyShifts SET WeeklyHours = 0, WeeklyShifts = 0"));
    view.LoadDay(MondayText, Mary, 0, false);
    QCOMPARE(view.lblStats->text(), unknown);
    db.c().execute(QStringLiteral("DELETE FROM tblWeeklyShifts"));
    view.LoadDay(MondayText, Mary, 0, false);
    QCOMPARE(view.lblStats->text(), unknown);
}

void TstDayView::photoKeepsItsProportions_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::newRow("wide") << QSize(200, 100);
    QTest::newRow("tall") << QSize(100, 200);
}

// The member's photograph fills the picture box along its longer side,
// centred, with its proportions kept: never squashed to the box's shape.
void TstDayView::photoKeepsItsProportions()
{
    QFETCH(QSize, photo);
    StaffDatabase db;
    openMary(db);
    db.addDay(Mary, Monday, {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    QImage image(photo, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString imageId = guidFor(50);
    db.c().execute(
        QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, ?)"),
        {imageId, StaffPicture::toColumn(modImageFunctions::Image2Chunk(image), db.c().backend())});
    db.c().execute(QStringLiteral("UPDATE tblUsers SET UserImageGUID = ? WHERE UserID = ?"),
                   {imageId, Mary});

    frmDayView window;
    window.LoadDayDetails(MondayText, Mary, 0, false);
    window.show();
    QLabel *box = window.DayView->imgUser;
    QVERIFY(box->isVisible());
    // The box of 1665 x 1605 twips is 111 x 107 pixels: a wide photograph
    // takes its width and half of it in height, a tall one its height and
    // half of it in width, the rest of the box left to the ground.
    const QRect shown = test::shownArea(box, Qt::red);
    const QSize full = box->contentsRect().size();
    const bool wide = photo.width() > photo.height();
    const QSizeF expected = wide ? QSizeF(full.width(), full.width() / 2.0)
                                 : QSizeF(full.height() / 2.0, full.height());
    const QString where = QStringLiteral("%1,%2 %3x%4 in %5x%6")
                              .arg(shown.x())
                              .arg(shown.y())
                              .arg(shown.width())
                              .arg(shown.height())
                              .arg(full.width())
                              .arg(full.height());
    QVERIFY2(std::abs(shown.width() - expected.width()) <= 1.5
                 && std::abs(shown.height() - expected.height()) <= 1.5,
             qPrintable(where));
    // Centred across its shorter side.
    const double margin =
        wide ? (full.height() - shown.height()) / 2.0 : (full.width() - shown.width()) / 2.0;
    QVERIFY2(std::abs((wide ? shown.top() : shown.left()) - margin) <= 1.5, qPrintable(where));
}

void TstDayView::absentDay()
{
    StaffDatabase db;
    openMary(db);
    db.addAbsence(Mary, Monday, Monday, 1);
    // An absent day without swipes: the absence alone.
    {
        ctlDayView view;
        view.LoadDay(MondayText, Mary, 0, true);
        QCOMPARE(headerKeys(view.lvwDay), QStringList{QStringLiteral("Absent")});
        QCOMPARE(rowTexts(view.lvwDay), QStringList{QStringLiteral("Sick")});
        QCOMPARE(cellColour(view, 0), Absent);
        QVERIFY(!view.cmdAnalyse->isEnabled());
        QCOMPARE(view.tickedState(), std::optional<int>(ctlDayView::Absent));
    }
    // Swiped beside the absence: the swipes, the time worked and the
    // absence after them, "Absent" ticked whatever colour the caller saw;
    // the day is analysed as any worked day.
    db.addDay(Mary, Monday,
              {QStringLiteral("08:00:00"), QStringLiteral("12:30:00"), QStringLiteral("13:32:00"),
               QStringLiteral("17:00:00")});
    ctlDayView view;
    view.LoadDay(MondayText, Mary, 0, true);
    QCOMPARE(headerKeys(view.lvwDay),
             (QStringList{"Swipe1", "Swipe2", "Swipe3", "Swipe4", "Total", "Absent"}));
    QCOMPARE(rowTexts(view.lvwDay), (QStringList{"08:00:00", "12:30:00", "13:32:00", "17:00:00",
                                                 "9 Hours 0 Mins", "Sick"}));
    QCOMPARE(cellColour(view, 5), Absent);
    QCOMPARE(view.tickedState(), std::optional<int>(ctlDayView::Absent));
    QCOMPARE(codes(db, 4), (QList<int>{1, 3, 3, 2}));
}

void TstDayView::analysis()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    openMary(db);
    db.addDay(Mary, Monday,
              {QStringLiteral("08:00:00"), QStringLiteral("12:30:00"), QStringLiteral("13:32:00"),
               QStringLiteral("17:00:00")});
    ctlDayView view;
    view.LoadDay(MondayText, Mary, 0, true);
    QCOMPARE(codes(db, 4), (QList<int>{1, 3, 3, 2}));
    QCOMPARE(db.value(QStringLiteral("SELECT Analysed FROM tblRoster")).toInt(), -1);
    QCOMPARE(cellColour(view, 1), LunchColour);
    QCOMPARE(cellColour(view, 2), LunchColour);
    QCOMPARE(tip(view, 1), QStringLiteral("Long Lunch Break Start"));
    QCOMPARE(tip(view, 2), QStringLiteral("Long Lunch Break End"));
    QCOMPARE(cellColour(view, 0), quint32(ctlDayView::EndSwipeColor));
    QCOMPARE(tip(view, 0), QStringLiteral("Swiped In"));
    QCOMPARE(tip(view, 3), QStringLiteral("Swiped Out"));
    QCOMPARE(view.prgAnalyse->Value(), view.prgAnalyse->Max());

    // An analysed day opens with Analyse Day enabled; analysing it again
    // gives the same codes and disables the button.
    view.LoadDay(MondayText, Mary, 0, false);
    QVERIFY(view.cmdAnalyse->isEnabled());
    QCOMPARE(cellColour(view, 1), quint32(0));
    view.cmdAnalyse->click();
    QVERIFY(!view.cmdAnalyse->isEnabled());
    QCOMPARE(codes(db, 4), (QList<int>{1, 3, 3, 2}));
    QCOMPARE(cellColour(view, 1), LunchColour);

    // A pause whose save fails is not shown as classified.
    db.c().execute(QStringLiteral("UPDATE tblRoster SET SwipeCode2 = 2, SwipeCode3 = 1, "
                                  "SwipeTime3 = '12:46:00'"));
    view.LoadDay(MondayText, Mary, 0, false);
    db.c().execute(QStringLiteral("DELETE FROM tblRoster"));
    view.AnalyseDay();
    QCOMPARE(cellColour(view, 1), quint32(0));
    QCOMPARE(tip(view, 1), QString());

    // No visible type: one box, nothing written.
    db.addDay(Mary, Monday,
              {QStringLiteral("08:00:00"), QStringLiteral("12:30:00"), QStringLiteral("12:46:00"),
               QStringLiteral("17:00:00")});
    db.c().execute(QStringLiteral("UPDATE tblSwipeStatus SET StatusVisible = 0"));
    ScopedMessageScript script;
    view.LoadDay(MondayText, Mary, 0, true);
    QCOMPARE(script->texts(), QStringList{QStringLiteral("Analysis Failed")});
    QCOMPARE(codes(db, 4), (QList<int>{1, 2, 1, 2}));
}

// A night with a break across midnight, its morning stored as the swipes
// arrived: the night's day shows its swipes in the order they were made and
// its time, its break is coded in the row each swipe sits in, and the next
// day, whose row only ended the night, shows no day of its own.
void TstDayView::nightAcrossTwoRows()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    openMary(db);
    const QDate tuesday = Monday.addDays(1);
    db.addDay(Mary, Monday, {QStringLiteral("22:00:00"), QStringLiteral("23:50:00")});
    db.addDay(Mary, tuesday, {QStringLiteral("06:00:00"), QStringLiteral("00:05:00")}, {2, 1});
    ctlDayView view;
    view.LoadDay(MondayText, Mary, 0, true);
    QCOMPARE(rowTexts(view.lvwDay),
             (QStringList{"22:00:00", "23:50:00", "00:05:00", "06:00:00", "8 Hours 0 Mins"}));
    // 15 minutes: a break, in Monday's slot 2 and Tuesday's slot 2.
    const auto rowCodes = [&](const QDate &day) {
        QSqlQuery q = db.c().query(QStringLiteral("SELECT SwipeCode1, SwipeCode2, Analysed FROM "
                                                  "tblRoster WHERE SwipeDate1 = ?"),
                                   {dayNumber(day)});
        return q.next() ? QList<int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}
                        : QList<int>{};
    };
    QCOMPARE(rowCodes(Monday), (QList<int>{1, 4, -1}));
    QCOMPARE(rowCodes(tuesday), (QList<int>{2, 4, -1}));
    QCOMPARE(tip(view, 1), QStringLiteral("Short Break Start"));
    QCOMPARE(tip(view, 2), QStringLiteral("Short Break End"));

    // Coded, the night reads the same.
    view.LoadDay(MondayText, Mary, 0, false);
    QCOMPARE(rowTexts(view.lvwDay).last(), QStringLiteral("8 Hours 0 Mins"));
    view.LoadDay(tuesday.toString(QStringLiteral("dd/MM/yyyy")), Mary, 0, false);
    QCOMPARE(view.lvwDay->columnCount(), 0);
}

void TstDayView::stateStoredOnlyWhenTheUserTicksOne()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    openMary(db);
    db.addDay(Mary, Monday, {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    const auto state = [&db] { return db.value(QStringLiteral("SELECT State FROM tblRoster")); };

    // Opened in the swipe error colour of a day without a shift and closed:
    // nothing stored.
    {
        frmDayView window;
        window.LoadDayDetails(MondayText, Mary, 16711935, true);
        QCOMPARE(window.DayView->tickedState(), std::optional<int>(ctlDayView::SwipeError));
        window.accept();
    }
    QVERIFY(state().isNull());

    // The hidden view of the batch analysis stores nothing either.
    {
        ctlDayView batch;
        batch.setAnalysisMode(true);
        batch.LoadDay(MondayText, Mary, qint32(Overtime), true);
    }
    QVERIFY(state().isNull());

    // The user ticks Overtime; unticking it again keeps it ticked.
    {
        frmDayView window;
        window.LoadDayDetails(MondayText, Mary, 0, false);
        QListWidgetItem *overtime = window.DayView->lstDayStates->item(ctlDayView::Overtime);
        overtime->setCheckState(Qt::Checked);
        overtime->setCheckState(Qt::Unchecked);
        QCOMPARE(window.DayView->tickedState(), std::optional<int>(ctlDayView::Overtime));
        window.accept();
    }
    QCOMPARE(state().toUInt(), Overtime);
}

void TstDayView::propertyBag()
{
    // The public control, by its ProgID.
    std::unique_ptr<QObject> made(CreateObject(QStringLiteral("Qelm_Rotavo.ctlDayView")));
    QVERIFY(qobject_cast<ctlDayView *>(made.get()));

    ctlDayView view;
    QVERIFY(!view.AnalysisMode());
    QVERIFY(view.WriteProperties().isEmpty());
    view.ReadProperties({{QStringLiteral("AnalysisMode"), true}});
    QVERIFY(view.AnalysisMode());
    QCOMPARE(view.WriteProperties().value(QStringLiteral("AnalysisMode")).toBool(), true);
}

// The days every view that counts attendance reads (their figures are tested
// beside the tracker core): the day view shows the day's swipes, the time
// its shifts worked (a swipe that pairs with nothing adds none and is shown
// in the swipe error colour) and an absence covering it in a last column.
void TstDayView::daysOfEveryView()
{
    QFETCH(QStringList, times);
    QFETCH(QList<int>, codes);
    QFETCH(bool, absent);
    QFETCH(int, allowance);
    QFETCH(int, worked);
    QFETCH(int, state);
    StaffDatabase db;
    attendancedaycases::fill(db, times, codes, absent, allowance);
    db.openShared();

    ctlDayView view;
    view.LoadDay(fixture::Tuesday.toString(QStringLiteral("dd/MM/yyyy")),
                 attendancedaycases::Member, 0, false);
    const QTreeWidgetItem *item = view.lvwDay->topLevelItem(0);
    QVERIFY(item);
    const int total = int(times.size());
    QCOMPARE(view.lvwDay->columnCount(), total + (absent ? 2 : 1));
    QCOMPARE(item->text(total), DayBreakdown::timeWorkedText(worked));
    QCOMPARE(item->toolTip(total), vb::CStr(QVariant(worked / 60.0)));
    if (absent) {
        QCOMPARE(item->text(total + 1), QStringLiteral("Holiday"));
        QCOMPARE(cellColour(view, total + 1), Absent);
    }
    // A day an absence covers is ticked as the grid draws it: absent, or a
    // swipe error where a swipe pairs with nothing. Other days are ticked
    // by the colour given, here none.
    const std::optional<int> ticked =
        !absent ? std::nullopt
                : std::optional<int>(state == modGeneral::dsSwipeError ? ctlDayView::SwipeError
                                                                       : ctlDayView::Absent);
    QCOMPARE(view.tickedState(), ticked);
    bool marked = false;
    for (int k = 0; k < total; ++k)
        marked = marked || tip(view, k) == QLatin1String("Swipe Error");
    QCOMPARE(marked, state == modGeneral::dsSwipeError);
}

// A slot whose SwipeDate is blanks alone: the day view shows the in and out
// around it and nothing for it.
void TstDayView::blankSlotHidesNothing()
{
    StaffDatabase db;
    attendancedaycases::fillBlankSlot(db);
    db.openShared();
    ctlDayView view;
    view.LoadDay(fixture::Tuesday.toString(QStringLiteral("dd/MM/yyyy")),
                 attendancedaycases::Member, 0, false);
    QCOMPARE(view.lvwDay->columnCount(), 3);
}

QELM_TEST_MAIN(TstDayView)
#include "tst_dayview.moc"
