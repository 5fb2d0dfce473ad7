#pragma once

#include "../overtimeperiods.h"

class QPushButton;
class QTreeWidget;
class QWidget;

namespace qelm::kdl {

// The list view both overtime browsers show, and the buttons beside it.
class OvertimeList
{
public:
    enum Kind { MemberColumns, CompanyColumns };

    // The list view lvwOvertime and the buttons cmdAdd, cmdModify, cmdRemove
    // of an overtime browser window.
    static QTreeWidget *makeList(QWidget *window);
    static QPushButton *makeButton(QWidget *window, const char *name, const QString &text,
                                   double top);

    // Replaces the columns ("Start Date", "End Date", "Amount (mins)",
    // "Status"; or "Name", "Start Date", "End Date", "Status") and empties
    // the list.
    static void reset(QTreeWidget *list, Kind kind);
    // One entry a period, in the order given; each keyed "Over" + OvertimeID
    // and carrying the period's member.
    static void add(QTreeWidget *list, Kind kind, const QList<OvertimePeriod> &periods,
                    const QDate &today);

    // The OvertimeID of the chosen entry, 0 when none is chosen.
    static qint32 chosenId(const QTreeWidget *list);
    static QString chosenUserId(const QTreeWidget *list);
    static QString chosenName(const QTreeWidget *list);

    // "Overtime Load Error : <description>".
    static void reportLoadError(const QString &description);
};

} // namespace qelm::kdl
