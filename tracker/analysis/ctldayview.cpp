/*
 * Shows one member's day as a single row of swipes and classifies the pauses between them. LoadDay
 * clears what the last day left, then fills m_row, m_next, m_swipes and m_strays, on which the
 * later steps rely; without m_row they do nothing. AnalyseDay, started by its button or by
 * LoadDay, saves a code for each pause it recognises, then copies it into m_swipes and colours the
 * two cells. Ticks go through tick(), whose m_ticking flag tells the program's ticks from the
 * user's. A user's tick waits in the list until UpdateDayState or endView stores it.
 */
#include "ctldayview.h"

#include "analysiswindows.h"

#include "daybreakdown.h"
#include "daygapanalysis.h"
#include "dayrowstore.h"
#include "shareddatabase.h"

#include "attendanceday.h"
#include "contractperiods.h"
#include "datehelpers.h"
#include "staffdb/gui/picturechunks.h"
#include "formhelpers.h"
#include "recordlookups.h"
#include "rtvpreferences.h"

#include "platform/errortrap.h"
#include "platform/colors.h"
#include "platform/core/connection.h"
#include "platform/messageservice.h"
#include "platform/picturelabel.h"
#include "platform/core/programlog.h"
#include "platform/toolbox/controls/ctlprogress.h"
#include "platform/toolbox/datefunctions.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_Rotavo.ctlDayView", qelm::ctlDayView)

namespace qelm {

namespace {

// Holds a cell's colour as it was given. The foreground has passed through textColorOnLight, so
// the given colour need not be readable from it.
constexpr int ColourRole = Qt::UserRole + 1;
// The order is that of StateIndex and of the settings in stateColour: a row number of the list
// serves as index into all three, so they change together.
const char *const StateNames[] = {"Absent",      "Overtime",   "OverWorked",
                                  "Underworked", "SwipeError", "Attended"};

// At 15 twips a pixel, (30, 525, 10725, 675) becomes (2, 35, 715, 45). Position and size are each
// rounded on their own.
QRect twipsRect(double left, double top, double width, double height)
{
    const double x = screenTwipsPerPixelX();
    const double y = screenTwipsPerPixelY();
    return QRect(int(std::lround(left / x)), int(std::lround(top / y)), int(std::lround(width / x)),
                 int(std::lround(height / y)));
}

// Returns the widget in its own type, so that a new widget can be named and stored in its typed
// member in one expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Both buttons carry the same tip.
QPushButton *dayButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *button = whiteButton(parent, name, caption);
    button->setToolTip(QStringLiteral("Click Here to Analyse the Days Layout"));
    return button;
}

} // namespace

namespace {

// The title at 12 points, or smaller (down to 8) where a long name needs it.
void fitTitle(QLabel *title)
{
    // Each fit starts again from 12 points, so a title shrunk in a narrow view grows back when the
    // view widens. At 8 points the loop stops, even if the text is still too wide.
    QFont font = title->font();
    font.setPointSize(12);
    while (font.pointSize() > 8
           && QFontMetrics(font).horizontalAdvance(title->text()) > title->contentsRect().width())
        font.setPointSize(font.pointSize() - 1);
    title->setFont(font);
}

} // namespace

ctlDayView::ctlDayView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctlDayView"));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, toQColor(BackColor));
    setPalette(back);

    lblTitle = named(new QLabel(QStringLiteral("Name : Date"), this), "lblTitle");
    lblTitle->setGeometry(twipsRect(-15, 75, 10770, 330));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    // This palette is used again for lblStats below.
    QPalette white = lblTitle->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblTitle->setPalette(white);

    lvwDay = named(new QTreeWidget(this), "lvwDay");
    lvwDay->setGeometry(twipsRect(30, 525, 10725, 675));
    lvwDay->setRootIsDecorated(false);
    lvwDay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwDay->header()->setStretchLastSection(false);
    lvwDay->setColumnCount(0);

    lstDayStates = named(new QListWidget(this), "lstDayStates");
    lstDayStates->setGeometry(twipsRect(45, 1305, 2865, 1830));
    for (const char *state : StateNames) {
        auto *item = new QListWidgetItem(QLatin1String(state), lstDayStates);
        // Without ItemIsSelectable a click can tick a row but never highlights it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Connected only after the rows are filled, because setting their check state emits
    // itemChanged too and would count as a user's tick.
    connect(lstDayStates, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        trapErrors(QStringLiteral("lstDayStates_ItemCheck"), [this, item] { stateClicked(item); });
    });

    // The photograph keeps its proportions, as the staff record shows it.
    imgUser = named(new PictureLabel(this), "imgUser");
    imgUser->setGeometry(twipsRect(3000, 1395, 1665, 1605));

    lblStats = named(new QLabel(this), "lblStats");
    lblStats->setGeometry(twipsRect(4815, 1350, 5730, 2235));
    lblStats->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblStats->setWordWrap(true);
    lblStats->setPalette(white);

    cmdAnalyse = dayButton(this, "cmdAnalyse", QStringLiteral("Analyse Day"));
    cmdAnalyse->setGeometry(twipsRect(60, 3195, 2850, 405));
    connect(cmdAnalyse, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdAnalyse_Click"), [this] { AnalyseDay(); }));
    cmdUpdateState = dayButton(this, "cmdUpdateState", QStringLiteral("Update Day State"));
    cmdUpdateState->setGeometry(twipsRect(8640, 3495, 2850, 405));
    cmdUpdateState->hide();
    connect(cmdUpdateState, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdUpdateState_Click"), [this] { UpdateDayState(); }));

    prgAnalyse = named(new ctlProgress(this), "prgAnalyse");
    prgAnalyse->setGeometry(twipsRect(1770, 4965, 7830, 195));
    prgAnalyse->setBackColor(0xFFFFFF);
    prgAnalyse->setBarColor(7709461);
    prgAnalyse->hide();

    resize(twipsRect(0, 0, 10800, 3700).size());
}

// The child widgets still exist here, since QWidget deletes them after this body has run, so the
// ticked row can still be read. After an earlier endView this does nothing.
ctlDayView::~ctlDayView()
{
    // UpdateDayState keeps its own failures: nothing leaves a destructor.
    endView();
}

void ctlDayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int left = twipsToScreenX(45);
    // The margin is 45 twips on either side, and a view narrower than both margins gets width 0
    // instead of a negative one. Heights are left alone, as LoadDay may have raised that of the
    // list.
    const int wide = std::max(0, width() - twipsToScreenX(90));
    lblTitle->setGeometry(left, lblTitle->y(), wide, lblTitle->height());
    fitTitle(lblTitle);
    lvwDay->setGeometry(left, lvwDay->y(), wide, lvwDay->height());
    lstDayStates->move(left, lstDayStates->y());
}

double ctlDayView::twipsWide(const QWidget *widget) const
{
    return widget->width() * screenTwipsPerPixelX();
}

qint32 ctlDayView::stateColour(int index)
{
    // The index is not checked: it must be a StateIndex, 0 to 5.
    static QString (*const settings[])() = {
        &RtvPreferences::AbsentColor,     &RtvPreferences::OvertimeColor,
        &RtvPreferences::OverWorkedColor, &RtvPreferences::UnderWorkedColor,
        &RtvPreferences::SwipeErrorColor, &RtvPreferences::OkayColor};
    return vb::CLng(QVariant(vb::Val(settings[index]())));
}

std::optional<int> ctlDayView::tickedState() const
{
    // The first ticked row from the top is the answer. None is ticked before the first tick, or
    // for a moment while the user unticks the current one.
    for (int i = 0; i < lstDayStates->count(); ++i) {
        if (lstDayStates->item(i)->checkState() == Qt::Checked)
            return i;
    }
    return std::nullopt;
}

void ctlDayView::tick(int index)
{
    // setCheckState emits itemChanged at once, which comes back into stateClicked. The flag makes
    // it return there; otherwise the program's own ticks would set m_userTicked and be stored as
    // the user's choice.
    m_ticking = true;
    // Moving from row 1 to row 4 unticks 1, then ticks 4. When the index is the current row there
    // is nothing to untick, and at the start, with m_tickedIndex 0, unticking row 0 changes
    // nothing.
    if (index != m_tickedIndex)
        lstDayStates->item(m_tickedIndex)->setCheckState(Qt::Unchecked);
    lstDayStates->item(index)->setCheckState(Qt::Checked);
    m_tickedIndex = modGeneral::GetSelectedListIndex(lstDayStates);
    m_ticking = false;
}

void ctlDayView::stateClicked(QListWidgetItem *item)
{
    if (m_ticking)
        return;
    const int index = lstDayStates->row(item);
    // Set for a refused untick as well, so a click on the state already ticked is enough to have
    // it stored.
    m_userTicked = true;
    // The clicked row is already ticked by now; tick() is needed to untick the former one and to
    // move m_tickedIndex.
    if (item->checkState() == Qt::Checked) {
        tick(index);
    } else if (!tickedState()) {
        // The only ticked state cannot be unticked: a day has one state.
        tick(index);
    }
}

void ctlDayView::setCell(int column, std::optional<quint32> colour, const QString &tip)
{
    QTreeWidgetItem *item = lvwDay->topLevelItem(0);
    if (!item || column >= lvwDay->columnCount())
        return;
    // Without a colour the cell keeps the one it has. The tip is replaced in either case, so a
    // caller that only recolours must pass the present tip back.
    if (colour) {
        item->setForeground(column, QBrush(toQColor(textColorOnLight(*colour))));
        item->setData(column, ColourRole, *colour);
    }
    item->setToolTip(column, tip);
}

bool ctlDayView::LoadDay(const QString &tDate, const QString &tUserID, qint32 tDayColor,
                         bool tAnalyse)
{
    // Everything belonging to the previous day goes first, so an early return below leaves no old
    // row to analyse or store. A user's tick not yet stored is dropped here; whoever wants it kept
    // calls UpdateDayState or endView before loading another day.
    m_dateText = tDate;
    m_row.reset();
    m_next.reset();
    m_swipes.clear();
    m_strays.clear();
    m_userTicked = false;
    m_ended = false;
    m_minutes = 0;
    lvwDay->clear();
    lvwDay->setColumnCount(0);

    const QDate date = modGeneral::readDateTime(tDate, "ctlDayView::LoadDay").date();
    // The roster row, the absence and the contract are all looked up by this day number, not by
    // the date text.
    m_day = qint32(DateFunctions().DateToDayNumber(date));
    const auto showTitle = [&] {
        const QString title = DayBreakdown::title(date, modGeneral::GetUserRealNameFromID(tUserID));
        QWidget *host = parentWidget();
        if (host && host->isWindow() && !m_analysisMode)
            host->setWindowTitle(title);
        lblTitle->setText(title);
        fitTitle(lblTitle);
    };

    // An absence covering a day without swipes of its own is shown alone; a
    // day with swipes shows them and the time they show worked, the absence
    // beside them.
    const QString absence = modGeneral::GetAbsenceTypeOnDate(tUserID, m_day);
    const auto showAbsence = [&] {
        // With no row, UpdateDayState and AnalyseDay return at once: a day shown as an absence
        // alone has nothing to store a state or a pause in.
        m_row.reset();
        lvwDay->setColumnCount(1);
        lvwDay->setHeaderLabels({QStringLiteral("Absent")});
        lvwDay->headerItem()->setData(0, Qt::UserRole, QStringLiteral("Absent"));
        lvwDay->setColumnWidth(0, twipsToScreenX(twipsWide(lvwDay) - 50));
        auto *item = new QTreeWidgetItem(lvwDay, {absence});
        item->setData(0, Qt::UserRole, QStringLiteral("Absent"));
        setCell(0, quint32(stateColour(Absent)), QString());
        showTitle();
        cmdAnalyse->setEnabled(false);
        tick(Absent);
        return false;
    };

    DayRowStore store(sharedDatabase());
    m_row = store.find(tUserID, m_day);
    if (!m_row)
        return absence.isEmpty() ? false : showAbsence();
    // The day's swipes in the order they were made, with those of the next
    // morning that end its night.
    DayRowStore::Counted counted = store.counted(*m_row, m_day);
    // Without an absence, a row that has no swipes but does not merely close the night before
    // passes this test and is shown with its total column alone.
    if (counted.day.onlyClosesNightBefore()
        || (!absence.isEmpty() && counted.day.swipes().isEmpty())) {
        // The row only ended the night before: no day of its own, as the
        // grid shows it.
        m_row.reset();
        return absence.isEmpty() ? false : showAbsence();
    }
    // From here on, swipe k of this list, counted from 0, is column k of the row and entry k of
    // m_strays. The three must keep the same order.
    m_swipes = counted.day.swipes();
    m_strays.clear();
    for (qsizetype k = 0; k < m_swipes.size(); ++k)
        m_strays << counted.day.isStray(k);
    // Only the next day's row is moved out; counted.day is still read below for the minutes and
    // the state.
    m_next = std::move(counted.next);
    const QList<RosterRow::Slot> &swipes = m_swipes;
    const int n = int(swipes.size());
    // Four swipes and an absence make 6 columns: 0 to 3 for the swipes, 4 for the total and 5 for
    // the absence.
    const int columns = n + 1 + (absence.isEmpty() ? 0 : 1);

    // This width is in twips and is turned into pixels where each column is set.
    const int width = DayBreakdown::columnWidth(twipsWide(lvwDay), columns - 1);
    QStringList captions;
    for (int k = 1; k <= n; ++k)
        captions << QString();
    captions << QStringLiteral("Total Time Worked");
    if (!absence.isEmpty())
        captions << QStringLiteral("Absent");
    lvwDay->setColumnCount(columns);
    lvwDay->setHeaderLabels(captions);
    QTreeWidgetItem *header = lvwDay->headerItem();
    for (int k = 0; k < columns; ++k) {
        // The swipe headings are blank, so each column carries its key as data: two swipes give
        // Swipe1, Swipe2 and Total.
        header->setData(k, Qt::UserRole,
                        k < n    ? QStringLiteral("Swipe%1").arg(k + 1)
                        : k == n ? QStringLiteral("Total")
                                 : QStringLiteral("Absent"));
        lvwDay->setColumnWidth(k, int(std::lround(width / screenTwipsPerPixelX())));
    }

    auto *item = new QTreeWidgetItem(lvwDay);
    item->setData(0, Qt::UserRole, QStringLiteral("Swipe1"));
    for (int k = 0; k < n; ++k)
        item->setText(k, swipes.at(k).time.toString());
    // The day's shifts: a swipe that pairs with nothing adds no time.
    m_minutes = counted.day.workedMinutes();
    item->setText(n, DayBreakdown::timeWorkedText(m_minutes));
    // The tip gives the same time in decimal hours: 450 minutes are 7.5.
    item->setToolTip(n, vb::CStr(QVariant(m_minutes / 60.0)));
    if (!absence.isEmpty()) {
        item->setText(n + 1, absence);
        setCell(n + 1, quint32(stateColour(Absent)), QString());
    }
    // Must follow the creation of the row, because setCell ignores a list without one.
    markStrays();
    // The heading, the row and the scroll bar under it, whole in the drawn face.
    const int whole = lvwDay->header()->sizeHint().height() + lvwDay->sizeHintForRow(0)
                      + lvwDay->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lvwDay)
                      + 2 * lvwDay->frameWidth();
    // The list only grows: a height reached for one day is kept for the next.
    if (lvwDay->height() < whole)
        lvwDay->resize(lvwDay->width(), whole);

    showTitle();
    if (!absence.isEmpty()) {
        // A day an absence covers is ticked as every view draws it, whatever
        // colour the caller saw; the list holds the day states 1 to 6 in order.
        tick(int(counted.day.stateBesideAbsence()) - 1);
    } else {
        // Each match is ticked in turn, so of two states sharing a colour the later one stays
        // ticked. A colour that matches no setting leaves the list as it was.
        for (int i = 0; i < lstDayStates->count(); ++i) {
            if (stateColour(i) == tDayColor)
                tick(i);
        }
    }
    // Comes after m_minutes is set, since the card compares the time worked with the contract.
    if (!m_analysisMode)
        ShowUserDetails();
    cmdAnalyse->setEnabled(analysed());
    // Comes last, because the analysis needs the row, the swipes and the cells built above, and
    // may change the button's state set just before.
    if (tAnalyse)
        AnalyseDay();
    return false;
}

bool ctlDayView::analysed() const
{
    // Reads m_row without a test, so callers must have made sure there is one.
    if (db::readBool(m_row->analysed))
        return true;
    // A night's break may have been coded in the next day's row alone.
    return m_next && db::readBool(m_next->analysed)
           && std::any_of(m_swipes.cbegin(), m_swipes.cend(),
                          [](const RosterRow::Slot &swipe) { return swipe.nextDay; });
}

void ctlDayView::ShowUserDetails()
{
    if (!m_row)
        return;
    db::Connection &c = sharedDatabase();
    // The joins need a match in all three tables; a member lacking one gives no record, and the
    // card is left as it is.
    QSqlQuery member = c.query(
        QStringLiteral("SELECT tblUsers.UserID, UserCardIdentifier, ImageData "
                       "FROM tblUsers, tblTrackerUserInfo, tblImages "
                       "WHERE tblImages.ImageID = tblUsers.UserImageGUID "
                       "AND tblUsers.UserID = tblTrackerUserInfo.UserID AND tblUsers.UserID = ?"),
        {m_row->userId});
    if (!member.next())
        return;
    const QString userId = member.value(0).toString();
    const QString card = member.value(1).toString();
    const QByteArray picture = member.value(2).toByteArray();
    // Releases the finished statement before the contract query runs on the same connection.
    member = QSqlQuery();

    // The day is expected to hold what the contract covering it says.
    std::optional<DayBreakdown::Contract> contract;
    const ContractPeriods periods = ContractPeriods::ofMember(c, m_row->userId, m_day, m_day);
    // A day no contract covers leaves the optional empty, and the text is built without expected
    // hours or shifts.
    if (const ContractPeriod *period = periods.on(m_day))
        contract = DayBreakdown::Contract{period->weeklyHours, period->weeklyShifts};

    lblStats->setText(DayBreakdown::statsText(m_dateText, modGeneral::GetUserRealNameFromID(userId),
                                              card, contract, m_minutes / 60.0));
    if (!picture.isEmpty()) {
        const QImage image = modImageFunctions::Chunk2Image(picture);
        if (!image.isNull())
            imgUser->setPixmap(QPixmap::fromImage(image));
    }
}

void ctlDayView::AnalyseDay()
{
    if (!m_row)
        return;
    DayRowStore store(sharedDatabase());
    // Codes are looked up among the visible types only, so a swipe coded with another type gets no
    // colour from it.
    const QList<SwipeStatusType> types = SwipeStatusType::visible(sharedDatabase());
    if (types.isEmpty()) {
        MsgBox(QStringLiteral("Analysis Failed"), vbOKOnly);
        return;
    }
    // The pointer leads into the list above, which has to outlive it and stay unchanged. A null
    // code and an unknown one both give nullptr.
    const auto typeOf = [&types](const QVariant &code) -> const SwipeStatusType * {
        if (code.isNull())
            return nullptr;
        for (const SwipeStatusType &type : types) {
            if (type.code == code.toInt())
                return &type;
        }
        return nullptr;
    };

    const QList<RosterRow::Slot> &swipes = m_swipes;
    const int n = int(swipes.size());
    if (analysed()) {
        for (int i = 2; i <= n - 2; ++i) {
            // Here i counts swipes from 1 while columns count from 0, hence i - 1. The tip is
            // handed back because setCell would otherwise wipe it.
            if (const SwipeStatusType *type = typeOf(swipes.at(i - 1).code))
                setCell(i - 1, type->colourValue(), lvwDay->topLevelItem(0)->toolTip(i - 1));
        }
        cmdAnalyse->setEnabled(false);
    }

    prgAnalyse->setMin(0);
    // One step for each inner swipe and type: 6 swipes and 3 types make 12. Fewer than two swipes
    // would give a negative maximum, so it is held at 0.
    prgAnalyse->setMax(std::max(0, (n - 2) * int(types.size())));
    prgAnalyse->setValue(0);
    // The ends are coloured before the pauses and the strays, so that either can paint over them.
    setCell(0, EndSwipeColor, QStringLiteral("Swiped In"));
    setCell(std::max(n - 1, 1), EndSwipeColor, QStringLiteral("Swiped Out"));

    // Each swipe with its date, so that a pause across midnight is measured.
    QList<QVariant> times;
    QList<QVariant> codes;
    for (const RosterRow::Slot &slot : swipes) {
        times << SwipeMoment{slot.date, slot.time}.text();
        codes << slot.code;
    }
    const QList<DayGapAnalysis::Pause> pauses = DayGapAnalysis::classify(
        times, codes, types, [this](int value) { prgAnalyse->setValue(value); });
    // A pause names its first swipe counted from 1: pause.swipe 2 runs from index 1 to index 2,
    // which are also its columns.
    for (const DayGapAnalysis::Pause &pause : pauses) {
        const SwipeStatusType *type = typeOf(pause.code);
        if (!type)
            continue;
        // The try stands inside the loop so that one pause that fails to save does not stop the
        // others. Errors other than VbError still reach the caller.
        try {
            store.savePause(*m_row, m_next, swipes.at(pause.swipe - 1), swipes.at(pause.swipe),
                            type->code);
            // Set only after the save, so the swipes in memory match what was stored. The
            // reference swipes sees the new codes, while the list codes keeps the old ones.
            m_swipes[pause.swipe - 1].code = type->code;
            m_swipes[pause.swipe].code = type->code;
        } catch (const VbError &e) {
            // Not saved, so not shown as classified either.
            writeProgramLog(QStringLiteral("ctlDayView::AnalyseDay: ") + e.text());
            continue;
        }
        setCell(pause.swipe - 1, type->colourValue(), type->description + QStringLiteral(" Start"));
        setCell(pause.swipe, type->colourValue(), type->description + QStringLiteral(" End"));
    }
    // Repeated after the pauses, so that a stray at either end or beside a pause shows the error
    // colour and tip again.
    markStrays();
    lvwDay->viewport()->update();
    prgAnalyse->setValue(prgAnalyse->Max());
}

void ctlDayView::markStrays()
{
    for (qsizetype k = 0; k < m_strays.size(); ++k) {
        if (m_strays.at(k))
            setCell(int(k), quint32(stateColour(SwipeError)), QStringLiteral("Swipe Error"));
    }
}

void ctlDayView::UpdateDayState()
{
    // Only a tick by the user counts. Without this test, ending a view would write back the state
    // LoadDay had ticked from the caller's colour.
    if (!m_row || !m_userTicked)
        return;
    const std::optional<int> ticked = tickedState();
    if (!ticked)
        return;
    try {
        // The flag m_userTicked stays set, so a second direct call writes the row again; only
        // endView limits itself to one.
        DayRowStore(sharedDatabase()).saveState(*m_row, stateColour(*ticked));
    } catch (const std::exception &e) {
        writeProgramLog(QStringLiteral("ctlDayView::UpdateDayState: ")
                        + QString::fromLocal8Bit(e.what()));
    }
}

void ctlDayView::endView()
{
    // LoadDay clears the flag, so every loaded day gets its own ending. A tick made after endView
    // on the same day is stored only by a direct call of UpdateDayState.
    if (m_ended)
        return;
    m_ended = true;
    UpdateDayState();
}

void ctlDayView::ReadProperties(const QVariantMap &bag)
{
    // The default false must agree with the one in WriteProperties and with the member's initial
    // value.
    m_analysisMode = PropertyBag(bag).readProperty(QStringLiteral("AnalysisMode"), false).toBool();
}

QVariantMap ctlDayView::WriteProperties() const
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("AnalysisMode"), m_analysisMode, false);
    return bag.values();
}

} // namespace qelm
