/*
 * Builds and fills the overtime list in two column layouts, one for a single member and one for a
 * whole company. The functions keep no state; each entry carries its overtime id and user id in
 * data roles, which the chosen... functions read back. reset sets the columns and empties the
 * list, while add only appends, so a reload calls reset first and passes the same Kind to both.
 */
#include "overtimelist.h"

#include "formbuilder.h"

#include "platform/messageservice.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace qelm::kdl {

namespace {

constexpr int KeyRole = Qt::UserRole;
// Kept apart from KeyRole because both values sit on column 0 of the same entry.
constexpr int UserRole = Qt::UserRole + 1;

QString shown(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QTreeWidget *OvertimeList::makeList(QWidget *window)
{
    auto *list = FormBuilder(window).make<QTreeWidget>("lvwOvertime", 105, 120, 6855, 4650);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QPushButton *OvertimeList::makeButton(QWidget *window, const char *name, const QString &text,
                                      double top)
{
    return FormBuilder(window).button(name, text, 7035, top, 1320, 540);
}

void OvertimeList::reset(QTreeWidget *list, Kind kind)
{
    list->clear();
    const int w = list->width();
    const QStringList headings =
        kind == MemberColumns
            ? QStringList{QStringLiteral("Start Date"), QStringLiteral("End Date"),
                          QStringLiteral("Amount (mins)"), QStringLiteral("Status")}
            : QStringList{QStringLiteral("Name"), QStringLiteral("Start Date"),
                          QStringLiteral("End Date"), QStringLiteral("Status")};
    // Shares are in tenths of the list's width and each set adds up to 10. A list 500 wide gives a
    // member 90, 90, 195 and 125, the last then reduced by pixelsX(20). The width is taken at the
    // time of the call, so a later resize does not adjust the columns.
    const QList<double> widths = kind == MemberColumns ? QList<double>{1.8, 1.8, 3.9, 2.5}
                                                       : QList<double>{3.9, 1.8, 1.8, 2.5};
    list->setHeaderLabels(headings);
    for (int i = 0; i < widths.size(); ++i) {
        int width = int(w / 10.0 * widths.at(i));
        if (i == widths.size() - 1)
            width -= FormBuilder::pixelsX(20);
        list->header()->resizeSection(i, width);
    }
}

void OvertimeList::add(QTreeWidget *list, Kind kind, const QList<OvertimePeriod> &periods,
                       const QDate &today)
{
    for (const OvertimePeriod &p : periods) {
        auto *item = new QTreeWidgetItem(list);
        const QString status = OvertimePeriods::status(p.start, p.end, today);
        if (kind == MemberColumns) {
            item->setText(0, shown(p.start));
            item->setText(1, shown(p.end));
            item->setText(2, OvertimePeriods::amountText(p));
        } else {
            item->setText(0, p.userName);
            item->setText(1, shown(p.start));
            item->setText(2, shown(p.end));
        }
        // Status is column 3 in both layouts, so it is set once for both.
        item->setText(3, status);
        item->setData(0, KeyRole, QStringLiteral("Over") + QString::number(p.overtimeId));
        item->setData(0, UserRole, p.userId);
    }
}

qint32 OvertimeList::chosenId(const QTreeWidget *list)
{
    const QTreeWidgetItem *item = list->currentItem();
    // An item can be current without being selected, and such an item does not count as chosen.
    if (!item || !item->isSelected())
        return 0;
    // Skips the four letters of "Over", so "Over12" gives 12. The prefix written in add and this
    // offset must change together.
    return item->data(0, KeyRole).toString().mid(4).toInt();
}

QString OvertimeList::chosenUserId(const QTreeWidget *list)
{
    const QTreeWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item->data(0, UserRole).toString() : QString();
}

QString OvertimeList::chosenName(const QTreeWidget *list)
{
    const QTreeWidgetItem *item = list->currentItem();
    // Column 0 holds the name only under CompanyColumns; under MemberColumns this would be the
    // start date.
    return item && item->isSelected() ? item->text(0) : QString();
}

void OvertimeList::reportLoadError(const QString &description)
{
    MsgBox(QStringLiteral("Overtime Load Error : ") + description, vbOKOnly);
}

} // namespace qelm::kdl
