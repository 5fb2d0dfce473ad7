#pragma once

#include "panelqueries.h"

#include <QDate>
#include <QList>
#include <QString>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QFrame;
class QObject;
class QPushButton;
class QVariant;
class QWidget;

namespace qelm {

namespace db {
class Connection;
}

// Fills a list with names, each carrying its key as item data.
void fillKeyed(QComboBox *combo, const QList<KeyedName> &rows);
// The key of the name in the list: the current entry's when the text is its
// name, else the first entry of that name; empty when none matches.
QString currentKey(const QComboBox *combo);
// The staff member a list's name stands for; its first entry is chosen when
// nothing is.
QString chosenUser(QComboBox *combo);

// What the request panels of the tracker window are made of and share.
namespace panelparts {

// "You Have No Staff Members Entered on the System" ...
QString noStaffText();
// Fills a panel's staff list with the company's staff; false, once the user
// has been told, when there are none.
bool fillStaffList(QComboBox *combo, const QString &companyId);

template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A borderless panel (green, or white) with its title across the top,
// hidden; the form below takes the inputs and a row of buttons ends it.
QFrame *panel(QWidget *control, const char *name, const QString &title, bool green,
              QFormLayout **form);
QDateEdit *dateBox(QWidget *parent, const char *name);
// A graphical button is drawn green, its caption in white by the control.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, bool graphical);
// A list of staff names; a type-ahead one completes what is typed.
QComboBox *staffCombo(QWidget *parent, const char *name, bool typeAhead);
void addButtons(QFormLayout *form, QPushButton *first, QPushButton *second);
const QString &staffTip();

void information(const QString &text);
// Days since 1 January 1980, the roster's day numbers.
int dayNumber(const QDate &date);
QString dateText(const QDate &date);
// The tracker's open database; raises when it is closed.
db::Connection &sharedDatabase();

} // namespace panelparts

} // namespace qelm
