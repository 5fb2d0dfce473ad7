/*
 * Builds the pieces the request panels share (frames, date boxes, buttons, staff lists) and reads
 * back what was chosen in them. fillKeyed stores each row's key as item data, and currentKey and
 * chosenUser turn the visible text back into that key. Widgets get their object name through named
 * and belong to the parent passed in; the rest are small helpers for messages, dates and the open
 * database.
 */
#include "panelparts.h"

#include "platform/toolbox/datefunctions.h"
#include "typeaheadcombo.h"

#include "tracker/core/clsdata.h"
#include "tracker/services/modgeneral.h"

#include "platform/colors.h"
#include "platform/messageservice.h"
#include "platform/core/vberror.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace qelm {

namespace {

constexpr quint32 PanelColor = 0x61832A; // a green dark enough for white
constexpr quint32 ButtonColor = 0x5E8311;
constexpr quint32 White = 0xFFFFFF;

} // namespace

void fillKeyed(QComboBox *combo, const QList<KeyedName> &rows)
{
    combo->clear();
    for (const KeyedName &row : rows)
        combo->addItem(row.name, row.id);
    // An editable list is put on its first entry, or on none when it is empty, whatever its text
    // was before.
    if (combo->isEditable())
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

QString currentKey(const QComboBox *combo)
{
    const QString text = combo->currentText();
    const int index = combo->currentIndex();
    // In an editable list the text can differ from the entry last picked. Testing the index first
    // keeps the second of two people with the same name chosen; a search by name would return the
    // first.
    if (index >= 0 && combo->itemText(index) == text)
        return combo->itemData(index).toString();
    if (text.isEmpty())
        return {};
    // MatchFixedString ignores case, so typing smith finds Smith. Text that names nobody gives an
    // empty key.
    const int named = combo->findText(text, Qt::MatchFixedString);
    return named >= 0 ? combo->itemData(named).toString() : QString();
}

QString chosenUser(QComboBox *combo)
{
    // Changes the list as well as reading it: with no entry or no text, the first one is selected.
    // The key still comes back empty for an empty list or for typed text that matches nobody.
    if (combo->count() > 0 && (combo->currentIndex() < 0 || combo->currentText().isEmpty()))
        combo->setCurrentIndex(0);
    return currentKey(combo);
}

namespace panelparts {

QString noStaffText()
{
    return QStringLiteral("You Have No Staff Members Entered on the System\n\n"
                          "Please Add a Staff Member and then Try Again");
}

bool fillStaffList(QComboBox *combo, const QString &companyId)
{
    modGeneral::FillStaffCombo(combo, companyId);
    if (combo->count() > 0)
        return true;
    MsgBox(noStaffText(), vbInformation);
    return false;
}

QFrame *panel(QWidget *control, const char *name, const QString &title, bool green,
              QFormLayout **form)
{
    auto *frame = named(new QFrame(control), name);
    frame->setFrameShape(QFrame::NoFrame);
    // Without auto-fill a child widget does not paint its Window colour, and the panel would show
    // what lies behind it.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, toQColor(green ? PanelColor : White));
    if (green)
        palette.setColor(QPalette::WindowText, toQColor(White));
    frame->setPalette(palette);
    auto *outer = new QVBoxLayout(frame);
    outer->setContentsMargins(6, 4, 6, 6);
    auto *heading = new QLabel(title, frame);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    outer->addWidget(heading);
    *form = new QFormLayout;
    // The caller gets the form to add its rows to; the outer layout owns it, and the stretch below
    // keeps the rows at the top.
    outer->addLayout(*form);
    outer->addStretch();
    frame->hide();
    return frame;
}

QDateEdit *dateBox(QWidget *parent, const char *name)
{
    auto *box = named(new QDateEdit(parent), name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, bool graphical)
{
    auto *b = named(new QPushButton(caption, parent), name);
    if (graphical) {
        // A flat face of the colour: the style's gradient would lighten it
        // past what its white caption reads on.
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white;"
                                        " border: 1px solid #0B5A40; border-radius: 3px; }"
                                        " QPushButton:pressed { background: #0B5A40; }")
                             .arg(toQColor(ButtonColor).name()));
    }
    return b;
}

QComboBox *staffCombo(QWidget *parent, const char *name, bool typeAhead)
{
    auto *combo = named(new QComboBox(parent), name);
    if (typeAhead)
        new TypeAheadCombo(combo);
    return combo;
}

void addButtons(QFormLayout *form, QPushButton *first, QPushButton *second)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    form->addRow(row);
}

const QString &staffTip()
{
    static const QString tip =
        QStringLiteral("Here you can either Select a User or Begin a Search by Typing a Name");
    return tip;
}

void information(const QString &text)
{
    MsgBox(text, vbInformation);
}

int dayNumber(const QDate &date)
{
    return DateFunctions::dayNumber(date);
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

db::Connection &sharedDatabase()
{
    db::Connection *database = clsData::shared().RtvDataConnection()->connection();
    // Raising here lets callers use the reference without a test of their own.
    if (!database)
        throw VbError(vberr::DatabaseError, QStringLiteral("RosterPanels"),
                      QStringLiteral("The database is not open"));
    return *database;
}

} // namespace panelparts

} // namespace qelm
