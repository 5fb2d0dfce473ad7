#include "numberboxcheck.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/core/typednumber.h"
#include "platform/numberbox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <exception>
#include <map>

namespace qelm::test {
namespace {

// Every program's boxes are bound or declared: a box off the gate fails the
// run. QELM_TYPING_BOXES=report lists the faults without failing, for a
// developer moving many boxes at once.
constexpr bool kTypingBoxFaultsFail = true;

// Hidden by the program (hide(), setVisible(false)), not merely not shown yet.
bool hiddenOnPurpose(const QWidget *w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide)
           && w->testAttribute(Qt::WA_WState_Hidden);
}

// Whether the box, or a panel it sits in below the window, is hidden on
// purpose; a stacked page (a tab's too) is only waiting its turn.
bool outOfUse(const QWidget *box, const QWidget *window)
{
    for (const QWidget *w = box; w && w != window; w = w->parentWidget()) {
        if (qobject_cast<const QStackedWidget *>(w->parentWidget()))
            continue;
        if (hiddenOnPurpose(w))
            return true;
    }
    return false;
}

// A part of Qt's own (a calendar's year box): not one the program made.
bool insideQtPart(const QWidget *box, const QWidget *window)
{
    if (box->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget *w = box; w && w != window; w = w->parentWidget())
        if (qobject_cast<const QCalendarWidget *>(w) || qobject_cast<const QDateTimeEdit *>(w))
            return true;
    return false;
}

bool isTypingBox(const QWidget *w)
{
    if (qobject_cast<const QDateTimeEdit *>(w))
        return false;
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
        // A spin box's or combo box's own edit is that box.
        const QWidget *parent = edit->parentWidget();
        if (qobject_cast<const QAbstractSpinBox *>(parent)
            || qobject_cast<const QComboBox *>(parent))
            return false;
        return !edit->isReadOnly();
    }
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return !text->isReadOnly();
    return false;
}

// The page of a stacked widget (a tab's) the widget is on, or none.
const QWidget *pageOf(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QStackedWidget *>(w->parentWidget()))
            return w;
    return nullptr;
}

QString paintedCaption(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.simplified();
}

// The caption of a box: the label whose buddy it is, its form row's label,
// else the nearest label on its left in its row, else the one just above it.
QString captionOf(const QWidget *box)
{
    const QWidget *window = box->window();
    const auto labels = window->findChildren<QLabel *>();
    for (const QLabel *label : labels)
        if (label->buddy() == box && !label->text().isEmpty())
            return paintedCaption(label->text());
    if (const QWidget *parent = box->parentWidget())
        if (auto *form = qobject_cast<QFormLayout *>(parent->layout()))
            if (auto *label =
                    qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(box))))
                return paintedCaption(label->text());
    const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
    const QLabel *left = nullptr;
    const QLabel *above = nullptr;
    int leftGap = 0;
    int aboveGap = 0;
    for (const QLabel *label : labels) {
        // On the box's own page, and in sight when the box is.
        if (label->text().trimmed().isEmpty() || label->window() != window
            || pageOf(label) != pageOf(box) || (outOfUse(label, window) && !outOfUse(box, window)))
            continue;
        const QRect r(label->mapTo(window, QPoint(0, 0)), label->size());
        const int middle = r.center().y();
        if (middle >= at.top() && middle <= at.bottom()) {
            const int gap = at.left() - r.right();
            if (gap >= -2 && gap <= 200 && (!left || gap < leftGap)) {
                left = label;
                leftGap = gap;
            }
        } else if (r.right() >= at.left() && r.left() <= at.right()) {
            const int gap = at.top() - r.bottom();
            if (gap >= -2 && gap <= 30 && (!above || gap < aboveGap)) {
                above = label;
                aboveGap = gap;
            }
        }
    }
    if (left)
        return paintedCaption(left->text());
    return above ? paintedCaption(above->text()) : QString();
}

QString quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('\'') + (t.size() > 50 ? t.left(47) + QLatin1String("...") : t)
           + QLatin1Char('\'');
}

QString shownValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("Null");
    return value.toString() + QStringLiteral(" (") + QString::fromLatin1(value.typeName())
           + QLatin1Char(')');
}

bool sameNumber(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

// Whether a value read from a box is the one meant: the same Null, or the
// same number of the same kind (a whole number for a box of no places).
bool sameRead(const QVariant &read, const QVariant &meant)
{
    const bool readNull = !read.isValid() || read.isNull();
    const bool meantNull = !meant.isValid() || meant.isNull();
    if (readNull || meantNull)
        return readNull == meantNull;
    if (meant.typeId() == QMetaType::LongLong && read.typeId() != QMetaType::LongLong)
        return false;
    return sameNumber(read.toDouble(), meant.toDouble());
}

// Whether what a row holds is the value meant: a number as the column gives
// it back (a PostgreSQL numeric may come as text), or Null.
bool sameStored(const QVariant &stored, const QVariant &meant)
{
    const bool storedNull = !stored.isValid() || stored.isNull();
    const bool meantNull = !meant.isValid() || meant.isNull();
    if (storedNull || meantNull)
        return storedNull == meantNull;
    const std::optional<double> number = TypedNumber::storedNumber(stored);
    return number && sameNumber(*number, meant.toDouble());
}

// Enables the box and the panels it sits in while it is typed into, and puts
// them back as they were.
class EnabledWhileTyped
{
public:
    explicit EnabledWhileTyped(QWidget *box)
    {
        for (QWidget *w = box; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (w->testAttribute(Qt::WA_ForceDisabled)) {
                m_disabled << w;
                w->setEnabled(true);
            }
    }
    ~EnabledWhileTyped()
    {
        for (auto it = m_disabled.crbegin(); it != m_disabled.crend(); ++it)
            if (*it)
                (*it)->setEnabled(false);
    }
    EnabledWhileTyped(const EnabledWhileTyped &) = delete;
    EnabledWhileTyped &operator=(const EnabledWhileTyped &) = delete;

private:
    QList<QPointer<QWidget>> m_disabled;
};

// The default locale for a scope, put back after it.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale &locale) : m_before(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~DefaultLocale() { QLocale::setDefault(m_before); }
    DefaultLocale(const DefaultLocale &) = delete;
    DefaultLocale &operator=(const DefaultLocale &) = delete;

private:
    QLocale m_before;
};

const QList<QLocale> &checkedLocales()
{
    static const QList<QLocale> locales{QLocale(QLocale::English, QLocale::UnitedKingdom),
                                        QLocale(QLocale::German, QLocale::Germany)};
    return locales;
}

// A number written as the box shows it, with exactly the given places and
// no group separators.
QString written(double number, int places, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(number, 'f', places);
}

QVariant asRead(double number, int places)
{
    if (places == 0)
        return QVariant(qint64(std::llround(number)));
    return QVariant(number);
}

bool inRange(const TypedNumber &gate, double number)
{
    return number >= gate.minimum() && number <= gate.maximum();
}

// A number the gate takes, written with all its places and a last decimal
// that is no zero (so its shortest text has them all): 12.25 where it can.
std::optional<double> meantNumber(const TypedNumber &gate)
{
    const int places = gate.places();
    double fraction = 0;
    static const char digits[] = "25714285714285";
    for (int i = 0; i < places && i < int(sizeof digits) - 1; ++i)
        fraction += (digits[i] - '0') * std::pow(10.0, -(i + 1));
    const double middle = gate.minimum() / 2 + gate.maximum() / 2;
    const double wholes[] = {12, std::ceil(gate.minimum()), std::floor(gate.maximum()) - 1,
                             std::trunc(std::clamp(middle, -1e9, 1e9))};
    for (const double whole : wholes) {
        const double number = whole < 0 ? whole - fraction : whole + fraction;
        if (std::isfinite(number) && inRange(gate, number))
            return number;
    }
    const double scale = std::pow(10.0, places);
    const double number = std::round(middle * scale) / scale;
    if (inRange(gate, number))
        return number;
    return std::nullopt;
}

std::map<QString, QString> &typingBoxesStillFailing()
{
    static std::map<QString, QString> windows;
    return windows;
}

QList<NumberSavesEntry> &savesRegistered()
{
    static QList<NumberSavesEntry> drivers;
    return drivers;
}

// The text the box itself gives a stored value (NumberBox::show on a box of
// the same gate), for what a window opened on the value must show.
QString shownByTheBox(const TypedNumber &gate, const QVariant &stored)
{
    QLineEdit scratch;
    NumberBox::bind(&scratch, gate);
    NumberBox::show(&scratch, stored);
    return scratch.text();
}

// Writes the value into the row; false when its column cannot hold it (a
// range or type of the column's own), so no row holds it to be shown.
bool storeIfHeld(const SavedNumberBox &box, const QVariant &value)
{
    try {
        box.store(value);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Changes the field as a person does; false when it cannot be changed so (a
// list of one entry, a date at its limits, a text that takes no letter).
bool changeField(QWidget *field, const QLineEdit *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (combo->isEditable() || combo->count() < 2)
            return false;
        const int before = combo->currentIndex();
        combo->setFocus();
        QTest::keyClick(combo, before + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        return combo->currentIndex() != before;
    }
    if (auto *date = qobject_cast<QDateTimeEdit *>(field)) {
        if (date->isReadOnly())
            return false;
        const QDateTime before = date->dateTime();
        date->setFocus();
        // The section the caret is in, as the arrow keys step it: the day.
        QTest::keyClick(date, Qt::Key_Up);
        if (date->dateTime() == before)
            QTest::keyClick(date, Qt::Key_Down);
        return date->dateTime() != before;
    }
    auto *edit = qobject_cast<QLineEdit *>(field);
    if (!edit || edit == box || edit->isReadOnly() || !isTypingBox(edit))
        return false;
    const QString before = edit->text();
    edit->setFocus();
    if (const TypedNumber *gate = NumberBox::gate(edit)) {
        const std::optional<double> meant = meantNumber(*gate);
        if (!meant)
            return false;
        typeOver(edit, written(*meant, gate->places(), QLocale()));
    } else if (isDeclaredTextBox(edit)) {
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_X);
    }
    return edit->text() != before;
}

} // namespace

void typeOver(QLineEdit *edit, const QString &text)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void typeOrPaste(QLineEdit *edit, const QString &text, bool paste)
{
    if (!paste)
        return typeOver(edit, text);
    edit->clear();
    QGuiApplication::clipboard()->setText(text);
    edit->paste();
}

QList<QWidget *> typingBoxes(QWidget *window)
{
    QList<QWidget *> boxes;
    const auto collect = [&boxes, window] {
        const auto widgets = window->findChildren<QWidget *>();
        for (QWidget *w : widgets)
            if (w->window() == window && !boxes.contains(w) && isTypingBox(w)
                && !insideQtPart(w, window) && !outOfUse(w, window))
                boxes << w;
    };
    collect();
    // Every tab brought to the front in turn: a page may be a panel the
    // window shows over its tabs (the staff record's), hidden the while.
    const QPointer<QWidget> alive(window);
    const auto bars = window->findChildren<QTabBar *>();
    for (const QPointer<QTabBar> bar : bars) {
        if (!bar || bar->window() != window || outOfUse(bar, window))
            continue;
        const int current = bar->currentIndex();
        for (int i = 0; i < bar->count() && alive && bar; ++i) {
            if (i == current || !bar->isTabEnabled(i) || !bar->isTabVisible(i))
                continue;
            bar->setCurrentIndex(i);
            QApplication::processEvents();
            if (alive)
                collect();
        }
        if (alive && bar) {
            bar->setCurrentIndex(current);
            QApplication::processEvents();
        }
    }
    return boxes;
}

QString boxName(const QWidget *box)
{
    const QString className = QString::fromLatin1(box->metaObject()->className());
    const QString name = box->objectName().isEmpty() ? className : box->objectName();
    const QString caption = captionOf(box);
    QString line = name + QStringLiteral(" (") + className;
    if (!caption.isEmpty())
        line += QStringLiteral(", \"") + caption + QLatin1Char('"');
    return line + QLatin1Char(')');
}

QLineEdit *numberBoxOf(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return NumberBox::gate(edit) ? edit : nullptr;
    QLineEdit *own = nullptr;
    if (auto *combo = qobject_cast<QComboBox *>(box))
        own = combo->lineEdit();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        own = spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return own && NumberBox::gate(own) ? own : nullptr;
}

QString changeAnotherField(QLineEdit *box)
{
    QWidget *window = box->window();
    // A combo box's or spin box's own edit is that box.
    QWidget *own = box;
    if (qobject_cast<QComboBox *>(box->parentWidget())
        || qobject_cast<QAbstractSpinBox *>(box->parentWidget()))
        own = box->parentWidget();
    // The panel nearest the box that holds such a field first: the field of
    // the same save.
    for (QWidget *level = own->parentWidget(); level;
         level = level == window ? nullptr : level->parentWidget()) {
        const auto fields = level->findChildren<QWidget *>();
        for (QWidget *field : fields) {
            if (field == own || own->isAncestorOf(field) || field->window() != window
                || !field->isVisibleTo(window) || !field->isEnabled()
                || field->objectName().startsWith(QLatin1String("qt_"))
                || (field->parentWidget() != window && field->parentWidget()
                    && insideQtPart(field->parentWidget(), window)))
                continue;
            if (changeField(field, box))
                return boxName(field);
        }
    }
    return QString();
}

QList<TypedCase> typedCases(const TypedNumber &gate, bool takesEmpty, const QLocale &locale)
{
    QList<TypedCase> cases;
    const std::optional<double> meant = meantNumber(gate);
    if (!meant)
        return cases;
    const int places = gate.places();
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString other = point == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    const QString text = written(*meant, places, locale);
    const QString whole = written(std::trunc(*meant), 0, locale);
    const QString fraction =
        places > 0 ? text.mid(text.indexOf(point) + point.size()) : QStringLiteral("5");
    const double step = std::pow(10.0, -places);
    const auto refused = [&cases](const char *what, const QString &typed) {
        cases << TypedCase{QString::fromLatin1(what), typed, std::nullopt};
    };

    cases << TypedCase{QStringLiteral("the number meant"), text, asRead(*meant, places)};
    if (inRange(gate, 1234 + (*meant - std::trunc(*meant))) && std::trunc(*meant) >= 0) {
        const double grouped = 1234 + (*meant - std::trunc(*meant));
        cases << TypedCase{QStringLiteral("a group separator in its place"),
                           QStringLiteral("1") + group + written(grouped, places, locale).mid(1),
                           asRead(grouped, places)};
    }
    refused("the other separator", whole + other + fraction);
    refused("a group separator out of place", QStringLiteral("12") + group + QStringLiteral("34")
                                                  + (places > 0 ? point + fraction : QString()));
    refused("letters", QStringLiteral("abc"));
    refused("a trailing letter", text + QStringLiteral("x"));
    if (inRange(gate, -*meant))
        cases << TypedCase{QStringLiteral("a sign"), QStringLiteral("-") + text,
                           asRead(-*meant, places)};
    else
        refused("a sign", QStringLiteral("-") + text);
    cases << TypedCase{QStringLiteral("a plus sign"), QStringLiteral("+") + text,
                       asRead(*meant, places)};
    refused("a sign after the digits", text + QStringLiteral("-"));
    refused("an exponent", whole + QStringLiteral("e2"));
    refused("too many places",
            places > 0 ? text + QStringLiteral("1") : whole + point + QStringLiteral("5"));
    if (gate.maximum() < 1e15)
        refused("out of range (above)", written(gate.maximum() + step, places, locale));
    if (gate.minimum() > -1e15)
        refused("out of range (below)", written(gate.minimum() - step, places, locale));
    if (takesEmpty)
        cases << TypedCase{QStringLiteral("empty"), QString(), QVariant()};
    else
        refused("empty", QString());
    return cases;
}

QList<QVariant> storedOutsideTheGate(const TypedNumber &gate)
{
    const double meant = meantNumber(gate).value_or(gate.minimum());
    // Three more in the next place: 12.253 in a box of two places.
    const double more = meant + 3 * std::pow(10.0, -(gate.places() + 1));
    QList<QVariant> values{
        QVariant(inRange(gate, more) ? more : meant - 3 * std::pow(10.0, -(gate.places() + 1)))};
    // The next whole numbers beyond the range, which a whole-number column
    // holds as well: 1000000 above 999999.99, -1 below 0.
    if (gate.maximum() < 1e15)
        values << QVariant(qint64(std::floor(gate.maximum()) + 1));
    if (gate.minimum() > -1e15)
        values << QVariant(qint64(std::ceil(gate.minimum()) - 1));
    return values << QVariant();
}

QStringList numberBoxFaults(QLineEdit *box)
{
    QStringList faults;
    const TypedNumber *gate = NumberBox::gate(box);
    if (!gate)
        return {QStringLiteral("is bound to no gate")};
    // A refusal is read beside the box it names.
    if (gate->box().trimmed().isEmpty())
        faults << QStringLiteral("its gate names no box, so its refusals name none");
    const QPointer<QLineEdit> alive(box);
    const QString before = box->text();
    const bool shownBefore = NumberBox::unchanged(box);
    const std::optional<QVariant> valueBefore = NumberBox::read(box);
    const EnabledWhileTyped enabled(box);
    // What typing sets off in the window (a question, a message) is answered
    // unseen, never left waiting.
    const ScopedMessageScript script;
    for (const QLocale &locale : checkedLocales()) {
        const DefaultLocale scoped(locale);
        const QString in = locale.name();
        const QList<TypedCase> cases = typedCases(*gate, NumberBox::takesEmpty(box), locale);
        if (cases.isEmpty()) {
            faults << QStringLiteral("its gate takes no number from %1 to %2")
                          .arg(gate->minimum())
                          .arg(gate->maximum());
            break;
        }
        // A value shown whose text is none of the table's, so that each text
        // typed is judged by the gate, not taken for the value shown (an empty
        // text where a stored Null was shown is that Null).
        const QList<QVariant> outside = storedOutsideTheGate(*gate);
        NumberBox::show(box, outside.first());
        for (const TypedCase &c : cases) {
            typeOver(box, c.typed);
            if (!alive)
                return faults << QStringLiteral("went while %1 was typed").arg(quoted(c.typed));
            const QString head = QStringLiteral("%1, %2 %3").arg(in, c.what, quoted(c.typed));
            if (box->text() != c.typed) {
                faults << QStringLiteral("%1: the box shows %2 (a validator, mask or length "
                                         "drops what is typed)")
                              .arg(head, quoted(box->text()));
                continue;
            }
            QString refusal;
            const std::optional<QVariant> read = NumberBox::read(box, &refusal);
            if (!c.meant) {
                if (read)
                    faults << QStringLiteral("%1: read as %2, not refused")
                                  .arg(head, shownValue(*read));
                else if (!refusal.contains(gate->box()))
                    faults << QStringLiteral("%1: refused with %2, which does not name the box "
                                             "\"%3\"")
                                  .arg(head, quoted(refusal), gate->box());
            } else if (!read) {
                faults << QStringLiteral("%1: refused (%2), not read as %3")
                              .arg(head, refusal, shownValue(*c.meant));
            } else if (!sameRead(*read, *c.meant)) {
                faults << QStringLiteral("%1: read as %2, not %3")
                              .arg(head, shownValue(*read), shownValue(*c.meant));
            }
        }
        // A stored value shown and left alone is handed back as it stands.
        for (const QVariant &stored : outside) {
            NumberBox::show(box, stored);
            QApplication::processEvents();
            if (!alive)
                return faults;
            const std::optional<QVariant> read = NumberBox::read(box);
            if (!read || !sameStored(*read, stored) || read->isNull() != stored.isNull())
                faults << QStringLiteral("%1, stored %2 shown as %3 and left alone: read as %4")
                              .arg(in, shownValue(stored), quoted(box->text()),
                                   read ? shownValue(*read) : QStringLiteral("a refusal"));
        }
    }
    if (alive && shownBefore && valueBefore)
        NumberBox::show(box, *valueBefore);
    else if (alive)
        box->setText(before);
    return faults;
}

QStringList typingBoxFaults(QWidget *window)
{
    QStringList faults;
    const QPointer<QWidget> alive(window);
    const QList<QWidget *> boxes = typingBoxes(window);
    QList<QPointer<QLineEdit>> numberBoxes;
    for (QWidget *box : boxes) {
        if (QLineEdit *edit = numberBoxOf(box)) {
            numberBoxes << edit;
            continue;
        }
        const auto *combo = qobject_cast<const QComboBox *>(box);
        const auto *spin = qobject_cast<const QAbstractSpinBox *>(box);
        const QWidget *own =
            combo  ? static_cast<QWidget *>(combo->lineEdit())
            : spin ? spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)
                   : nullptr;
        const bool declared = isDeclaredTextBox(box) || isDeclaredTextBox(own);
        // A spin box holds a number whatever it is declared as.
        if (declared && spin)
            faults << QStringLiteral("%1: a spin box declared text (a number is typed into a line "
                                     "edit bound to its gate)")
                          .arg(boxName(box));
        else if (!declared)
            faults
                << QStringLiteral("%1: neither a number box nor declared text").arg(boxName(box));
    }
    for (const QPointer<QLineEdit> &edit : std::as_const(numberBoxes)) {
        if (!alive)
            break;
        if (!edit)
            continue;
        QWidget *shown = edit.data();
        if (qobject_cast<QComboBox *>(edit->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            shown = edit->parentWidget();
        const QString name = boxName(shown);
        for (const QString &fault : numberBoxFaults(edit))
            faults << name + QStringLiteral(": ") + fault;
    }
    return faults;
}

bool typingBoxFaultsFail()
{
    const QByteArray chosen = qgetenv("QELM_TYPING_BOXES").trimmed().toLower();
    if (chosen == "fail")
        return true;
    if (chosen == "report")
        return false;
    return kTypingBoxFaultsFail;
}

bool registerTypingBoxesStillFailing(const char *name, const char *what)
{
    typingBoxesStillFailing()[QString::fromLatin1(name)] = QString::fromUtf8(what);
    return true;
}

std::optional<QString> typingBoxesStillFailing(const QString &name)
{
    const auto it = typingBoxesStillFailing().find(name);
    if (it == typingBoxesStillFailing().end())
        return std::nullopt;
    return it->second;
}

QStringList savedNumberBoxFaults(const SavedNumberBox &box)
{
    QStringList faults;
    const auto fault = [&faults, &box](const QString &line) {
        faults << box.name + QStringLiteral(": ") + line;
    };
    for (const QLocale &locale : checkedLocales()) {
        const DefaultLocale scoped(locale);
        const QString in = locale.name();
        // Watched: a window that closes on its save takes its box with it.
        QPointer<QLineEdit> edit = box.open();
        const TypedNumber *gate = edit ? NumberBox::gate(edit) : nullptr;
        if (!gate) {
            fault(QStringLiteral("the box the window opens is no number box"));
            return faults;
        }
        // Copies: each case opens the window again, and its gate with it.
        const TypedNumber rule = *gate;
        const bool takesEmpty = NumberBox::takesEmpty(edit);
        const QList<TypedCase> cases = typedCases(rule, takesEmpty, locale);
        const QVariant held = meantNumber(rule).value_or(rule.minimum());
        for (const TypedCase &c : cases) {
            // The row holds a number other than the one typed, so a save that
            // stores nothing is seen.
            box.store(c.meant && sameStored(held, *c.meant) ? QVariant(rule.minimum()) : held);
            const QVariant before = box.stored();
            edit = box.open();
            if (!edit) {
                fault(QStringLiteral("%1, %2: the window did not open").arg(in, c.what));
                continue;
            }
            typeOver(edit, c.typed);
            const ScopedMessageScript script;
            box.save();
            const QVariant after = box.stored();
            const QString head = QStringLiteral("%1, %2 %3").arg(in, c.what, quoted(c.typed));
            if (c.meant) {
                if (!sameStored(after, *c.meant))
                    fault(QStringLiteral("%1: stored %2, not %3")
                              .arg(head, shownValue(after), shownValue(*c.meant)));
                continue;
            }
            if (!sameStored(after, before))
                fault(QStringLiteral("%1: stored %2 where the row held %3")
                          .arg(head, shownValue(after), shownValue(before)));
            bool named = false;
            for (const QString &text : script->texts())
                named = named || text.contains(rule.box());
            if (!named)
                fault(QStringLiteral("%1: no message names the box \"%2\" (shown: %3)")
                          .arg(head, rule.box(), script->texts().join(QStringLiteral(" | "))));
            if (!edit)
                fault(QStringLiteral("%1: the window went, and the text with it").arg(head));
            else if (edit->text() != c.typed)
                fault(QStringLiteral("%1: the box lost its text (now %2)")
                          .arg(head, quoted(edit->text())));
        }
        // A row holding what the box would not take from a person opens
        // showing it as the box itself shows that value, and a save that
        // leaves the box alone keeps it, with nothing typed and with another
        // field changed as a person changes it (a month, a date): a stored
        // value never stops the save of another field.
        for (const QVariant &outside : storedOutsideTheGate(rule)) {
            for (const bool otherChanged : {false, true}) {
                if (!storeIfHeld(box, outside))
                    break;
                const QVariant before = box.stored();
                const QString held =
                    QStringLiteral("%1, a row holding %2").arg(in, shownValue(before));
                edit = box.open();
                if (!edit) {
                    fault(QStringLiteral("%1: the window did not open").arg(held));
                    break;
                }
                if (!otherChanged) {
                    const QString shown = shownByTheBox(rule, before);
                    if (edit->text() != shown)
                        fault(QStringLiteral("%1 opens showing %2, not %3 as the box shows it")
                                  .arg(held, quoted(edit->text()), quoted(shown)));
                    else if (!NumberBox::unchanged(edit))
                        fault(QStringLiteral("%1 opens showing %2 put there past the box "
                                             "(NumberBox::show), so its save judges it as typed")
                                  .arg(held, quoted(edit->text())));
                }
                QString saved = QStringLiteral("nothing typed");
                if (otherChanged) {
                    const QString field = changeAnotherField(edit);
                    if (field.isEmpty()) {
                        fault(
                            QStringLiteral("%1: no other field of the window to change").arg(held));
                        break;
                    }
                    saved = QStringLiteral("only %1 changed").arg(field);
                }
                const ScopedMessageScript script;
                box.save();
                const QVariant after = box.stored();
                if (!sameStored(after, before))
                    fault(QStringLiteral("%1 saved with %2: stored %3")
                              .arg(held, saved, shownValue(after)));
                for (const QString &text : script->texts())
                    if (text.contains(rule.box()))
                        fault(QStringLiteral("%1 saved with %2: refused (%3)")
                                  .arg(held, saved, text));
            }
        }
    }
    return faults;
}

bool registerNumberSaves(const char *name, NumberSavesDriver drive)
{
    savesRegistered() << NumberSavesEntry{QString::fromLatin1(name), drive};
    return true;
}

const QList<NumberSavesEntry> &numberSavesRegistered()
{
    return savesRegistered();
}

} // namespace qelm::test
