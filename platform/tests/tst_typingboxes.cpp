// The check of the boxes a person types into (numberboxcheck.h), on small
// windows: which boxes it finds and names, the table it types into a number
// box, the number boxes it fails, and the saves it compares on each backend.

#include "numberboxcheck.h"
#include "ratewindow.h"

#include "platform/core/messages.h"
#include "platform/core/typednumber.h"
#include "platform/numberbox.h"
#include "platform/optionaldateedit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include "testmain.h"
#include "testsupport.h"

#include <memory>

using qelm::NumberBox;
using qelm::TypedNumber;

namespace {

// The expected lines in the tests below are worked out from these bounds: 168.01 is one step of
// two places past the top, -0.01 one step under the bottom, and 12.251 has a place too many. A
// change here means working those lines out again.
TypedNumber hoursGate()
{
    return TypedNumber(QStringLiteral("Weekly Hours"), QStringLiteral("a number of hours"), 0, 168,
                       2, 37.5);
}

// The parent owns the box. The object name has to be set because the fault lines begin with it and
// the tests look for it there.
QLineEdit *boxIn(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The boxes the check names as neither a number box nor declared text.
QStringList undeclaredNames(QWidget *window)
{
    // A fault line begins with the object name and a space, as in "spnWeeks (QSpinBox): ...", so
    // the text before the first space is the name. The names given to boxes here must therefore
    // hold no space.
    QStringList names;
    for (const QString &line : qelm::test::typingBoxFaults(window))
        if (line.endsWith(QLatin1String("neither a number box nor declared text")))
            names << line.section(QLatin1Char(' '), 0, 0);
    // Sorted so that the expected list does not depend on the order in which the check goes
    // through the window.
    names.sort();
    return names;
}

using platformtests::RateWindow;

} // namespace

// The tests compare fault lines with text written out by hand, so the wording of a fault is part
// of what is tested. The class has no members, so nothing carries over from one test to the next.
// A slot ending in _data fills the rows for the slot of the same name without that ending.
class TstTypingBoxes : public QObject
{
    Q_OBJECT
private slots:
    void findsEveryBoxNeitherBoundNorDeclared();
    void tableOfAGate();
    void soundNumberBoxesPass();
    void faultyNumberBoxesFail_data();
    void faultyNumberBoxesFail();
    void savesAreCompared_data();
    void savesAreCompared();
    void settingTexts_data();
    void settingTexts();
};

// Puts boxes that must be named and boxes that must be passed over into one window, and compares
// the names found with the five that are neither bound nor declared.
void TstTypingBoxes::findsEveryBoxNeitherBoundNorDeclared()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *caption = new QLabel(QStringLiteral("&Name"), &window);
    QLineEdit *name = boxIn(&window, "txtName");
    // The buddy link is what ties the caption to the box; boxName is expected to give it as
    // "Name", without the ampersand that marks the shortcut key.
    caption->setBuddy(name);
    layout->addWidget(caption);
    layout->addWidget(name);
    QLineEdit *declared = boxIn(&window, "txtNote");
    qelm::declareTextBox(declared);
    layout->addWidget(declared);
    QLineEdit *bound = boxIn(&window, "txtHours");
    NumberBox::bind(bound, hoursGate());
    layout->addWidget(bound);
    // Nobody can type into a read-only box, so it needs neither a gate nor a declaration and must
    // stay out of the list.
    QLineEdit *readOnly = boxIn(&window, "txtShown");
    readOnly->setReadOnly(true);
    layout->addWidget(readOnly);
    QLineEdit *hidden = boxIn(&window, "txtHidden");
    layout->addWidget(hidden);
    // Hidden by its own call, so it stays hidden when the window is shown. This differs from the
    // box on the second tab, which is out of sight only until its page is chosen and must be
    // found.
    hidden->hide();
    // An editable combo box takes typed text and must be named; cboChosen below only offers a
    // choice and must not be.
    auto *kind = new QComboBox(&window);
    kind->setObjectName(QStringLiteral("cboKind"));
    kind->setEditable(true);
    layout->addWidget(kind);
    auto *chosen = new QComboBox(&window);
    chosen->setObjectName(QStringLiteral("cboChosen"));
    layout->addWidget(chosen);
    auto *declaredCombo = new QComboBox(&window);
    declaredCombo->setEditable(true);
    qelm::declareTextBox(declaredCombo);
    layout->addWidget(declaredCombo);
    auto *days = new QSpinBox(&window);
    days->setObjectName(QStringLiteral("spnDays"));
    layout->addWidget(days);
    // Declaring a spin box as text does not excuse it. It gets a fault line with another ending,
    // so undeclaredNames leaves it out and the line is looked for separately below.
    auto *weeks = new QSpinBox(&window);
    weeks->setObjectName(QStringLiteral("spnWeeks"));
    qelm::declareTextBox(weeks);
    layout->addWidget(weeks);
    auto *note = new QTextEdit(&window);
    note->setObjectName(QStringLiteral("txtMemo"));
    layout->addWidget(note);
    auto *log = new QPlainTextEdit(&window);
    log->setReadOnly(true);
    layout->addWidget(log);
    // The two date boxes are not expected in the list, although a date edit has a line edit of its
    // own inside it.
    layout->addWidget(new QDateEdit(&window));
    layout->addWidget(new qelm::OptionalDateEdit(&window));
    // A box on a page not in front is found all the same.
    auto *tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget, QStringLiteral("First"));
    auto *second = new QWidget;
    // The pages have no layout, so positions are set by hand. The label on the first page spans x
    // 10 to 110 and this box starts at x 120 on the same height, which would make the label its
    // caption if the page were left out of account.
    boxIn(second, "txtOnSecondPage")->setGeometry(120, 10, 100, 24);
    // A caption on another page, where the box's would be, is not its caption.
    (new QLabel(QStringLiteral("Elsewhere"), tabs->widget(0)))->setGeometry(10, 10, 100, 24);
    tabs->addTab(second, QStringLiteral("Second"));
    layout->addWidget(tabs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // txtNote is declared, txtHours is bound, and txtShown and txtHidden cannot be typed into, so
    // those four are missing from the expected names.
    QCOMPARE(undeclaredNames(&window),
             QStringList({QStringLiteral("cboKind"), QStringLiteral("spnDays"),
                          QStringLiteral("txtMemo"), QStringLiteral("txtName"),
                          QStringLiteral("txtOnSecondPage")}));
    // A fault line names the box, its class and its caption.
    QVERIFY(qelm::test::typingBoxFaults(&window).contains(
        QStringLiteral("spnWeeks (QSpinBox): a spin box declared text (a number is typed into a "
                       "line edit bound to its gate)")));
    QCOMPARE(qelm::test::boxName(name), QStringLiteral("txtName (QLineEdit, \"Name\")"));
    QCOMPARE(qelm::test::boxName(second->findChild<QLineEdit *>()),
             QStringLiteral("txtOnSecondPage (QLineEdit)"));
}

// Checks the table itself, without a window: each text to type, and the value the gate should read
// from it or its refusal, in two locales and for two gates.
void TstTypingBoxes::tableOfAGate()
{
    // Worked by hand from the gate: 0 to 168 hours with two places.
    const auto texts = [](const QLocale &locale) {
        // One line for each case, such as "12.25 = 12.25" or "abc refused". The case of an empty
        // box has no typed text, so its line starts with the blank: " refused".
        QStringList lines;
        for (const qelm::test::TypedCase &c : qelm::test::typedCases(hoursGate(), false, locale))
            lines << c.typed
                         + (c.meant ? QStringLiteral(" = ") + c.meant->toString()
                                    : QStringLiteral(" refused"));
        return lines;
    };
    // In British English the comma groups thousands, so "12,25" and "12,34.25" have groups of the
    // wrong length and are refused rather than read as 1225 or 1234.25.
    QCOMPARE(texts(QLocale(QLocale::English, QLocale::UnitedKingdom)),
             QStringList({"12.25 = 12.25", "12,25 refused", "12,34.25 refused", "abc refused",
                          "12.25x refused", "-12.25 refused", "+12.25 = 12.25", "12.25- refused",
                          "12e2 refused", "12.251 refused", "168.01 refused", "-0.01 refused",
                          " refused"}));
    // The same cases with comma and point changing places. The values after the equals sign keep
    // the point, because QVariant turns a number into text without regard to the locale.
    QCOMPARE(texts(QLocale(QLocale::German, QLocale::Germany)),
             QStringList({"12,25 = 12.25", "12.25 refused", "12.34,25 refused", "abc refused",
                          "12,25x refused", "-12,25 refused", "+12,25 = 12.25", "12,25- refused",
                          "12e2 refused", "12,251 refused", "168,01 refused", "-0,01 refused",
                          " refused"}));
    // A whole number box of a signed range that takes an empty box: a sign
    // is read, a group separator in its place too, and empty is Null.
    const TypedNumber change(QStringLiteral("Change"), QStringLiteral("a number of days"), -5000,
                             5000, 0);
    // The type name is added to show that a gate of no places gives a qlonglong and not a double.
    // Whether there is a value at all has to be asked first, since Null is a value here and
    // differs from a refusal.
    QStringList lines;
    for (const qelm::test::TypedCase &c :
         qelm::test::typedCases(change, true, QLocale(QLocale::English, QLocale::UnitedKingdom)))
        lines << c.typed
                     + (!c.meant ? QStringLiteral(" refused")
                        : c.meant->isNull()
                            ? QStringLiteral(" = Null")
                            : QStringLiteral(" = ") + c.meant->toString() + QLatin1Char(' ')
                                  + QString::fromLatin1(c.meant->typeName()));
    // "1,234" is a proper group and reads as 1234, while "12,5" and "12,34" are not and are
    // refused. 5001 and -5001 are one past either end of the range.
    QCOMPARE(lines,
             QStringList({"12 = 12 qlonglong", "1,234 = 1234 qlonglong", "12,5 refused",
                          "12,34 refused", "abc refused", "12x refused", "-12 = -12 qlonglong",
                          "+12 = 12 qlonglong", "12- refused", "12e2 refused", "12.5 refused",
                          "5001 refused", "-5001 refused", " = Null"}));
}

// Three boxes without a fault must give no fault line. As the check types into them, the test also
// holds it to leaving the text, the disabled state and the default locale as it found them.
void TstTypingBoxes::soundNumberBoxesPass()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QLineEdit *hours = boxIn(&window, "txtHours");
    NumberBox::bind(hours, hoursGate());
    // The box is bound first, because show needs a gate to go by. The same "37.5" must be in the
    // box after the check has typed its table there.
    NumberBox::show(hours, QVariant(37.5));
    layout->addWidget(hours);
    QLineEdit *days = boxIn(&window, "txtDays");
    // With Empty::Null an empty box is an answer, read as Null, where the other two boxes are to
    // refuse it.
    NumberBox::bind(
        days,
        TypedNumber(QStringLiteral("Days"), QStringLiteral("a number of days"), -5000, 5000, 0),
        NumberBox::Empty::Null);
    days->setEnabled(false); // typed into all the same, and left disabled
    layout->addWidget(days);
    // A box on a tab not in front is typed into as well.
    auto *tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget, QStringLiteral("First"));
    auto *second = new QWidget;
    QLineEdit *rate = boxIn(second, "txtRate");
    NumberBox::bind(rate, TypedNumber(QStringLiteral("Rate"), QStringLiteral("a rate"), 0, 99, 1));
    tabs->addTab(second, QStringLiteral("Second"));
    layout->addWidget(tabs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The fault lines speak of en_GB and de_DE, so the check works under more than one locale; the
    // default must be back in place afterwards or later tests would read numbers differently.
    const QLocale before = QLocale();

    QCOMPARE(qelm::test::typingBoxFaults(&window), QStringList());
    QCOMPARE(hours->text(), QStringLiteral("37.5"));
    QVERIFY(!days->isEnabled());
    QCOMPARE(QLocale(), before);
}

// Each row names a fault to build into the box and a piece of text that must turn up among the
// fault lines.
void TstTypingBoxes::faultyNumberBoxesFail_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("seen");
    // The validator drops the letter as it is typed, so a slip such as "12.25x" would pass as
    // 12.25 instead of being refused.
    QTest::newRow("validator") << "validator"
                               << "en_GB, a trailing letter '12.25x': the box shows '12.25'";
    // With room for four characters "12.25" loses its last digit, and 12.2 is a number within the
    // range that nobody meant.
    QTest::newRow("length") << "length"
                            << "en_GB, the number meant '12.25': the box shows '12.2'";
    QTest::newRow("rewrites the separator")
        << "rewrites"
        << "en_GB, the other separator '12,25': the box shows '12.25'";
    // Nothing is typed here: the value is already cut when it is shown, so 12.253 would be lost by
    // a save that never touched the box.
    QTest::newRow("rounds what it shows")
        << "rounds"
        << "en_GB, stored 12.253 (double) shown as '12.25' and left alone: read as 12.25";
    QTest::newRow("gate names no box") << "nameless"
                                       << "its gate names no box";
    QTest::newRow("a whole number read as a double")
        << "places"
        << "en_GB, the number meant '12': read as 12 (double), not 12 (qlonglong)";
}

// Starts from a box bound to the sound gate and spoils it in one way, so that the faults found
// come from that one change.
void TstTypingBoxes::faultyNumberBoxesFail()
{
    QFETCH(QString, fault);
    QFETCH(QString, seen);
    QWidget window;
    new QVBoxLayout(&window);
    QLineEdit *box = boxIn(&window, "txtHours");
    window.layout()->addWidget(box);
    NumberBox::bind(box, hoursGate());
    if (fault == QLatin1String("validator")) {
        // The box is the validator's parent and deletes it; setValidator alone does not take
        // ownership.
        box->setValidator(new QDoubleValidator(0, 168, 2, box));
    } else if (fault == QLatin1String("length")) {
        box->setMaxLength(4);
    } else if (fault == QLatin1String("rewrites")) {
        // textEdited is sent for typing but not for setText, so the handler does not call itself.
        QObject::connect(box, &QLineEdit::textEdited, box, [box](QString text) {
            box->setText(text.replace(QLatin1Char(','), QLatin1Char('.')));
        });
    } else if (fault == QLatin1String("rounds")) {
        // textChanged is sent for setText as well, so this also cuts a stored value as it is
        // shown. The length test ends the recursion: "12.253" is longer than "12.25" and is
        // replaced, and the second call finds equal lengths and stops.
        QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
            bool ok = false;
            const double number = QLocale().toDouble(text, &ok);
            const QString rounded = QLocale().toString(number, 'f', 2);
            if (ok && text.size() > rounded.size())
                box->setText(rounded);
        });
    } else if (fault == QLatin1String("nameless")) {
        NumberBox::bind(box,
                        TypedNumber(QString(), QStringLiteral("a number of hours"), 0, 168, 2));
    } else if (fault == QLatin1String("places")) {
        // A whole number box the program reads as a fraction: a gate of no
        // places gives a whole number, so one of two places is no stand-in.
        NumberBox::bind(box, TypedNumber(QStringLiteral("Days"), QStringLiteral("a number of days"),
                                         0, 100, 0));
        // The box starts with a gate of no places, and the first typed character swaps it for one
        // of two places, which reads "12" as a double.
        QObject::connect(box, &QLineEdit::textEdited, box, [box] {
            // The program binds the box again with places it should not take.
            NumberBox::bind(box, TypedNumber(QStringLiteral("Days"),
                                             QStringLiteral("a number of days"), 0, 100, 2));
        });
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Other fault lines may come along with the expected one, so the lines are joined and
    // searched. The loop after it makes sure that each of them speaks of this box.
    const QStringList faults = qelm::test::typingBoxFaults(&window);
    QVERIFY2(faults.join(QLatin1Char('\n')).contains(seen),
             qPrintable(faults.join(QStringLiteral("\n    "))));
    for (const QString &line : faults)
        QVERIFY2(line.startsWith(QLatin1String("txtHours (QLineEdit)")), qPrintable(line));
}

void TstTypingBoxes::savesAreCompared_data()
{
    // Each save runs on each backend. The names are matched by text in savesAreCompared, so a new
    // one needs a branch of its own there; one without a branch runs as the unnamed refusal.
    qelm::test::backendCaseRows("save",
                                {"through the gate", "by QLocale", "rounded", "Null as nought",
                                 "refused unnamed", "shown by text", "shown again by the note"});
}

// Makes a scratch database with rates, opens a window that saves in the given way, and looks for
// the faults that this way of saving must bring out. The sound way must bring out none.
void TstTypingBoxes::savesAreCompared()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, save);
    // Declared before the connection and the window so that it is destroyed after them; the
    // databases must not go while something still holds them open.
    qelm::test::ScratchDatabases places{qelm::db::Backend(backend)};
    std::unique_ptr<qelm::db::Connection> db(
        qelm::test::ScratchDatabases::open(places.location(QStringLiteral("rates"))));
    platformtests::makeRates(*db);
    const RateWindow::Save how =
        save == QLatin1String("through the gate")          ? RateWindow::Save::ThroughTheGate
        : save == QLatin1String("by QLocale")              ? RateWindow::Save::ByQLocale
        : save == QLatin1String("rounded")                 ? RateWindow::Save::RoundedToItsPlaces
        : save == QLatin1String("Null as nought")          ? RateWindow::Save::NullAsNought
        : save == QLatin1String("shown by text")           ? RateWindow::Save::ShownByText
        : save == QLatin1String("shown again by the note") ? RateWindow::Save::ShownAgainByTheNote
                                                           : RateWindow::Save::Unnamed;
    // Passed on empty for savedRateBox. As it is declared after the connection, the window goes
    // first.
    std::unique_ptr<RateWindow> window;
    const qelm::test::SavedNumberBox box = platformtests::savedRateBox(*db, window, how);

    const QStringList faults = qelm::test::savedNumberBoxFaults(box);
    const QString all = faults.join(QStringLiteral("\n    "));
    if (how == RateWindow::Save::ThroughTheGate) {
        QVERIFY2(faults.isEmpty(), qPrintable(all));
    } else if (how == RateWindow::Save::ByQLocale) {
        // QLocale gives 0 for text it cannot read, so a save that does not look at the result
        // stores 0 for "12.25x" and tells the person nothing.
        QVERIFY2(all.contains(QLatin1String("en_GB, a trailing letter '12.25x': stored 0")),
                 qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("no message names the box \"Payment Rate\"")),
                 qPrintable(all));
    } else if (how == RateWindow::Save::RoundedToItsPlaces) {
        // The gate takes at most two places, so rounding changes no typed number. It shows only
        // when a stored rate with more places is saved untouched.
        QVERIFY2(all.contains(QLatin1String("saved with nothing typed: stored 12.25")),
                 qPrintable(all));
    } else if (how == RateWindow::Save::Unnamed) {
        // The save is refused as it should be, but "Not saved." does not tell which box is wrong.
        QVERIFY2(all.contains(QLatin1String("de_DE, letters 'abc': no message names the box "
                                            "\"Payment Rate\" (shown: Not saved.)")),
                 qPrintable(all));
    } else if (how == RateWindow::Save::ShownByText) {
        // Beyond the range, the text the window made is refused at a save
        // that typed nothing; within it, the rate is rounded to the text.
        for (const char *seen :
             {"en_GB, a row holding 1000 (", "opens showing '1,000.00', not '1000' as the box",
              "de_DE, a row holding -1 (", "opens showing '-1,00', not '-1' as the box",
              "saved with nothing typed: refused (Payment Rate takes a rate from 0 to 999.99 "
              "with at most 2 decimal places (such as 12.5), not '1,000.00'.)",
              "en_GB, a row holding 12.253 (double) saved with nothing typed: stored 12.25"})
            QVERIFY2(all.contains(QLatin1String(seen)), qPrintable(seen + ("\n    " + all)));
    } else if (how == RateWindow::Save::ShownAgainByTheNote) {
        // Shown as the box shows it, kept while nothing is typed: only the
        // save after the note was changed finds the rate shown again.
        QVERIFY2(!all.contains(QLatin1String("opens showing")), qPrintable(all));
        QVERIFY2(!all.contains(QLatin1String("nothing typed")), qPrintable(all));
        // 1000 is past the top of 999.99, so the text "1,000.00" that the window writes for it is
        // one its own gate refuses.
        QVERIFY2(all.contains(QLatin1String("en_GB, a row holding 1000 (")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String(
                     "saved with only txtNote (QLineEdit, \"Note\") changed: refused (Payment "
                     "Rate takes a rate from 0 to 999.99 with at most 2 decimal places (such as "
                     "12.5), not '1,000.00'.)")),
                 qPrintable(all));
    } else {
        // Nought and Null must stay apart both ways: when the person empties the box, and when a
        // row holding Null is saved untouched.
        QVERIFY2(all.contains(QLatin1String("en_GB, empty '': stored 0")), qPrintable(all));
        QVERIFY2(
            all.contains(QLatin1String("a row holding Null saved with nothing typed: stored 0")),
            qPrintable(all));
    }
}

// A whole number that settings keep as text (a port, a recorder's number):
// what was typed as plain digits, a stored text kept while untouched.
void TstTypingBoxes::settingTexts_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typed"); // empty: the box left as shown
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("stored port untouched") << QVariant(QStringLiteral("4370")) << QString()
                                           << QStringLiteral("4370");
    // Blanks and places that are all noughts are dropped, so the text comes back as plain digits.
    QTest::newRow("stored as the program writes numbers")
        << QVariant(QStringLiteral(" 4370.0000 ")) << QString() << QStringLiteral("4370");
    // Text that is no number at all is kept while the box is untouched, with only the blanks
    // around it taken off.
    QTest::newRow("stored text no box takes, kept")
        << QVariant(QStringLiteral(" COM-A ")) << QString() << QStringLiteral("COM-A");
    QTest::newRow("typed with a sign") << QVariant(QStringLiteral("4370")) << QStringLiteral("+80")
                                       << QStringLiteral("80");
    QTest::newRow("typed fraction refused")
        << QVariant(QStringLiteral("4370")) << QStringLiteral("80.5") << QString();
    // 65536 is one past the top of the gate's range.
    QTest::newRow("typed past the range refused")
        << QVariant(QStringLiteral("4370")) << QStringLiteral("65536") << QString();
}

// Binds a box to a gate for 1 to 65535, shows the stored text, types if the row says so, and
// compares what would go back into the settings.
void TstTypingBoxes::settingTexts()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QLineEdit box;
    NumberBox::bind(&box, TypedNumber(QStringLiteral("Port"), QStringLiteral("a port number"), 1,
                                      65535, 0));
    NumberBox::show(&box, stored);
    // An empty cell means that nothing is typed, so this table cannot describe a box that was
    // cleared.
    if (!typed.isEmpty())
        box.setText(typed);
    QString refusal;
    // An empty result is a refusal, with its message in the second argument; the message has to
    // name the box by its gate.
    const std::optional<QString> text = NumberBox::settingText(&box, &refusal);
    if (expected.isEmpty()) {
        QVERIFY(!text);
        QVERIFY2(refusal.contains(QLatin1String("Port")), qPrintable(refusal));
    } else {
        QVERIFY2(text, qPrintable(refusal));
        QCOMPARE(*text, expected);
    }
}

// Unlike a test without a GUI, this one opens windows. The class is declared in a source file, so
// the moc output has to be included after it.
QELM_TEST_MAIN(TstTypingBoxes)
#include "tst_typingboxes.moc"
