// The absence editor's payment rate and day count and the bonus editor's
// amount typed as a person types them, saved with the window's own Save, on
// both backends in en_GB and de_DE: the number meant is stored, or the box's
// message is shown and nothing is stored. The payroll window then pays what
// was stored, its figures worked by hand (docs/hours.md): member B works 40
// hours over 5 shifts, 8 hours a day, at 10.00 an hour on 18,000 a year.

#include "adminfixture.h"
#include "caretclick.h"

#include "frmabsenceedit.h"
#include "frmbonusedit.h"
#include "frmpayrollbrowser.h"
#include "payrollgrid.h"
#include "trackerstate.h"

#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace admintest;

namespace {

const QString Bee = guidFor(22);

// A text typed into a box and what its column holds afterwards: a number, or
// nothing stored when the box refuses it (an invalid QVariant).
struct Typed
{
    const char *text;
    QVariant stored;
    bool paste = false;
};

const QVariant Refused;

void fill(StaffDatabase &db)
{
    db.addCompany(Acme, QStringLiteral("Acme Ltd"));
    db.addDepartment(guidFor(11), QStringLiteral("Sales"), Acme);
    db.addStaff(Bee, QStringLiteral("B"), guidFor(11), dayNumber(QDate(2006, 1, 1)));
    db.addShift(Bee, QDate(2006, 1, 1), QDate(2006, 12, 31), 18000, 10);
}

// Selects the box's text and types over it with real key events, or pastes.
void typeInto(QLineEdit *box, const Typed &typed)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (typed.paste) {
        test::pasteWithKey(QString::fromUtf8(typed.text));
    } else if (*typed.text) {
        QTest::keyClicks(box, QString::fromUtf8(typed.text));
    } else {
        QTest::keyClick(box, Qt::Key_Delete);
    }
    QCOMPARE(box->text(), QString::fromUtf8(typed.text));
}

// What an editor's Save did with a text typed into one of its boxes: the
// rows of its table, what it said, whether it stayed open and what the box
// then shows.
struct SaveRun
{
    qint64 rows = -1;
    QStringList said;
    bool open = false;
    QString shown;
};

// Opens a new editor, readies it (`prepare`), types the text into its box
// and presses Save. `table` is one of the editors' own tables.
template <typename Editor>
SaveRun typeAndSave(StaffDatabase &db, const QString &table, QLineEdit *Editor::*box,
                    const Typed &typed, void (*prepare)(Editor &) = nullptr)
{
    SaveRun run;
    Editor editor;
    if (!editor.Load()) {
        run.said << QStringLiteral("the editor did not load");
        return run;
    }
    editor.show();
    if (!QTest::qWaitForWindowActive(&editor)) {
        run.said << QStringLiteral("the editor did not come up");
        return run;
    }
    if (prepare)
        prepare(editor);
    typeInto(editor.*box, typed);
    ScopedMessageScript script;
    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    run.rows = db.value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    run.said = script->texts();
    run.open = editor.isVisible();
    run.shown = (editor.*box)->text();
    return run;
}

// The payroll window's March 2006 row of B: the cells of one column.
QString payrollCell(int column)
{
    trackerState().CurrentCompanyID = Acme;
    frmPayrollBrowser window;
    window.cmbMonths->setCurrentIndex(2);
    window.cmbYears->setCurrentIndex(window.cmbYears->findText(QStringLiteral("2006")));
    QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
    if (window.grdPayroll->Rows() != 2)
        return QStringLiteral("rows: %1").arg(window.grdPayroll->Rows());
    return window.grdPayroll->TextMatrix(1, column);
}

constexpr int SickColumn = 9;
constexpr int BonusColumn = 11;
constexpr int GrossColumn = 12;

} // namespace

class TstPayBoxes : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void rateTyped_data() { test::backendCaseRows("locale", {"en_GB", "de_DE"}); }
    void rateTyped();
    void daysTyped_data() { test::backendCaseRows("locale", {"en_GB", "de_DE"}); }
    void daysTyped();
    void storedRateKept_data() { backendRows(); }
    void storedRateKept();
    void bonusTyped_data() { test::backendCaseRows("locale", {"en_GB", "de_DE"}); }
    void bonusTyped();
    void storedBonusKept_data() { backendRows(); }
    void storedBonusKept();
};

// The column keeps whole percentages: 37.5 is refused, never rounded. Sick
// pay on 13/03/2006 at 50 % is 8 hours x 10.00 x 0.5 = 40.00 taken back
// from the basic 1,500.00 (18,000 / 12): 1,460.00 gross.
void TstPayBoxes::rateTyped()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, locale);
    const bool german = locale == QLatin1String("de_DE");
    QLocale::setDefault(QLocale(locale));
    StaffDatabase db{Backend(backend)};
    fill(db);
    ScopedClock clock(QDateTime(QDate(2006, 3, 13), QTime(10, 0)));
    QList<Typed> cases{
        {"37.5", Refused}, {"37,5", Refused}, {"abc", Refused},  {"50x", Refused},
        {"", Refused},     {"-1", Refused},   {"1e3", Refused},  {"1001", Refused},
        {" 80 ", 80},      {"0", 0},          {"150", 150, true}, {"37.5", Refused, true},
    };
    // The group separator in its place is read as the locale writes it.
    cases += german ? QList<Typed>{{"1.000", 1000}, {"1,000", Refused}}
                    : QList<Typed>{{"1,000", 1000}, {"1.000", Refused}};
    cases += Typed{"50", 50}; // kept for the payroll
    for (const Typed &typed : cases) {
        const QString text = QString::fromUtf8(typed.text);
        const SaveRun run = typeAndSave(db, QStringLiteral("tblAbsences"),
                                        &frmAbsenceEdit::txtRate, typed);
        if (!typed.stored.isValid()) {
            QCOMPARE(run.rows, 0);
            QCOMPARE(run.said,
                     QStringList{QStringLiteral("Payment Rate takes a whole percentage from 0 "
                                                "to 1000, not '%1'.")
                                     .arg(text.trimmed())});
            QVERIFY2(run.open, typed.text);
            QCOMPARE(run.shown, text);
            continue;
        }
        QVERIFY2(run.said.isEmpty(), qPrintable(run.said.join(u'|')));
        QCOMPARE(run.rows, 1);
        QCOMPARE(db.value(QStringLiteral("SELECT PaymentPercentage FROM tblAbsences"))
                     .toLongLong(),
                 typed.stored.toLongLong());
        if (&typed != &cases.constLast())
            db.c().execute(QStringLiteral("DELETE FROM tblAbsences"));
    }
    const QString sign = german ? QStringLiteral("€") : QStringLiteral("£");
    QCOMPARE(payrollCell(SickColumn), sign + (german ? "40,00" : "40.00"));
    QCOMPARE(payrollCell(GrossColumn), sign + (german ? "1.460,00" : "1,460.00"));
}

// A run of days takes its count typed, a whole number from 1 to 366; a
// count refused stores no absence.
void TstPayBoxes::daysTyped()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    StaffDatabase db{Backend(backend)};
    fill(db);
    ScopedClock clock(QDateTime(QDate(2006, 3, 13), QTime(10, 0)));
    const QList<Typed> cases{
        {"2,5", Refused}, {"2.5", Refused}, {"0", Refused},  {"367", Refused},
        {"", Refused},    {"3d", Refused},  {"3", 3},        {"10", 10, true},
    };
    for (const Typed &typed : cases) {
        const SaveRun run =
            typeAndSave<frmAbsenceEdit>(db, QStringLiteral("tblAbsences"),
                                        &frmAbsenceEdit::txtDays, typed,
                                        [](frmAbsenceEdit &e) { e.chkSingleDay->click(); });
        if (!typed.stored.isValid()) {
            QCOMPARE(run.rows, 0);
            QCOMPARE(run.said.size(), 1);
            QVERIFY2(run.said.constFirst().startsWith(
                         QStringLiteral("Days takes a whole number of days from 1 to 366")),
                     qPrintable(run.said.constFirst()));
            continue;
        }
        QVERIFY2(run.said.isEmpty(), qPrintable(run.said.join(u'|')));
        QCOMPARE(run.rows, 1);
        QCOMPARE(db.value(QStringLiteral("SELECT EndDate - StartDate FROM tblAbsences"))
                     .toLongLong(),
                 typed.stored.toLongLong());
        db.c().execute(QStringLiteral("DELETE FROM tblAbsences"));
    }

    // The arrows step the count typed beside them, and take no typing.
    frmAbsenceEdit editor;
    QVERIFY(editor.Load());
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.chkSingleDay->click();
    typeInto(editor.txtDays, {"3", 3});
    QVERIFY(editor.UpDownDays->isReadOnly());
    QStyleOptionSpinBox option;
    option.initFrom(editor.UpDownDays);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = editor.UpDownDays->style()->subControlRect(
        QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, editor.UpDownDays);
    QTest::mouseClick(editor.UpDownDays, Qt::LeftButton, {}, up.center());
    QCOMPARE(editor.txtDays->text(), QStringLiteral("4"));
    QCOMPARE(editor.DTEnd->date(), QDate(2006, 3, 17));
    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    QCOMPARE(db.value(QStringLiteral("SELECT EndDate - StartDate FROM tblAbsences")).toLongLong(),
             qint64(4));
}

// A rate the box would not take from a person (none, or beyond its range)
// is kept by a Save that leaves the box alone, and its label names no rate
// it cannot read.
void TstPayBoxes::storedRateKept()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    fill(db);
    for (const QVariant &stored : {QVariant(QMetaType::fromType<int>()), QVariant(2500)}) {
        db.c().execute(QStringLiteral("DELETE FROM tblAbsences"));
        db.c().execute(QStringLiteral("INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, "
                                      "EndDate, AbsentCode, Deleted, StartTime, EndTime, "
                                      "WorkingHours, PaymentPercentage) VALUES (1, ?, 9568, "
                                      "9568, 1, 0, '09:00:00', '17:00:00', 0, ?)"),
                       {Bee, stored});
        frmAbsenceEdit editor;
        editor.EditMode = 2;
        editor.AbsenceID = 1;
        QVERIFY(editor.Load());
        QCOMPARE(editor.txtRate->text(), stored.isNull() ? QString() : QStringLiteral("2500"));
        QCOMPARE(editor.lblPaymentRate->text(),
                 stored.isNull() ? QString() : QStringLiteral("Increased Rate"));
        ScopedMessageScript script;
        click(editor, QStringLiteral("cmdSave"));
        QVERIFY(script->texts().isEmpty());
        const QVariant back = db.value(QStringLiteral("SELECT PaymentPercentage FROM "
                                                      "tblAbsences WHERE AbsenceID = 1"));
        QCOMPARE(back.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(back.toInt(), 2500);
    }
}

// Pence in the locale's separators; a separator out of its place, a currency
// sign (the box shows none) and more places than pence are refused. The
// payroll pays 37.50 typed in either locale: 1,500.00 + 37.50 = 1,537.50.
void TstPayBoxes::bonusTyped()
{
    QELM_FETCH_BACKEND();
    QFETCH(QString, locale);
    const bool german = locale == QLatin1String("de_DE");
    QLocale::setDefault(QLocale(locale));
    StaffDatabase db{Backend(backend)};
    fill(db);
    ScopedClock clock(QDateTime(QDate(2006, 3, 13), QTime(10, 0)));
    const QList<Typed> english{
        {"10,50", Refused},   {"37,5", Refused},     {"1,0000", Refused}, {"10.505", Refused},
        {"£10", Refused},     {"10 GBP", Refused},   {"1e3", Refused},    {"-5", Refused},
        {"", Refused},        {"1000000", Refused},  {"1,000.5", 1000.5}, {"0", 0.0},
        {"1250", 1250.0},     {"999,999.99", 999999.99, true},            {"37.50", 37.5},
    };
    const QList<Typed> german_{
        {"10.50", Refused},   {"1,000.5", Refused},  {"37.5", Refused},   {"10,505", Refused},
        {"€10", Refused, true}, {"abc", Refused},     {"1e3", Refused},    {"-5", Refused},
        {"", Refused},        {"1.000,5", 1000.5},   {"20.800", 20800.0, true},
        {"37,50", 37.5},
    };
    const QList<Typed> &cases = german ? german_ : english;
    for (const Typed &typed : cases) {
        const QString text = QString::fromUtf8(typed.text);
        const SaveRun run =
            typeAndSave(db, QStringLiteral("tblBonus"), &frmBonusEdit::txtAmount, typed);
        if (!typed.stored.isValid()) {
            QCOMPARE(run.rows, 0);
            QCOMPARE(run.said,
                     QStringList{QStringLiteral("Bonus Amount takes an amount of money from 0 "
                                                "to %1 with at most 2 decimal places (such as "
                                                "%2), not '%3'.")
                                     .arg(german ? "999999,99" : "999999.99",
                                          german ? "1250,5" : "1250.5", text.trimmed())});
            QVERIFY2(run.open, typed.text);
            QCOMPARE(run.shown, text);
            continue;
        }
        QVERIFY2(run.said.isEmpty(), qPrintable(run.said.join(u'|')));
        QCOMPARE(run.rows, 1);
        QCOMPARE(db.value(QStringLiteral("SELECT BonusAmount FROM tblBonus")).toDouble(),
                 typed.stored.toDouble());
        if (&typed != &cases.constLast())
            db.c().execute(QStringLiteral("DELETE FROM tblBonus"));
    }
    const QString sign = german ? QStringLiteral("€") : QStringLiteral("£");
    QCOMPARE(payrollCell(BonusColumn), sign + (german ? "37,50" : "37.50"));
    QCOMPARE(payrollCell(GrossColumn), sign + (german ? "1.537,50" : "1,537.50"));
}

// A stored amount the box would not take typed (none, more places than
// pence, beyond its range, negative) opens as the box shows numbers, and a
// Save that leaves the box alone keeps it as stored: with nothing changed,
// and with the month alone changed, which is then stored.
void TstPayBoxes::storedBonusKept()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    fill(db);
    const auto held = [&db](const char *column) {
        return db.value(QStringLiteral("SELECT %1 FROM tblBonus WHERE BonusID = '1'")
                            .arg(QLatin1String(column)));
    };
    const auto open = [](frmBonusEdit &editor) {
        editor.EditMode = 2;
        editor.BonusID = QStringLiteral("1");
        return editor.Load();
    };
    struct Stored
    {
        QVariant amount;
        const char *shown;
    };
    for (const Stored &stored :
         {Stored{QVariant(QMetaType::fromType<double>()), ""}, Stored{10.125, "10.125"},
          Stored{1250.5, "1250.5"}, Stored{QStringLiteral("1000000.00"), "1000000"},
          Stored{-50.0, "-50"}}) {
        for (const bool monthChanged : {false, true}) {
            const QString what = stored.amount.toString() + (monthChanged ? " month" : "");
            db.c().execute(QStringLiteral("DELETE FROM tblBonus"));
            db.c().execute(QStringLiteral("INSERT INTO tblBonus (BonusID, UserID, BonusMonth, "
                                          "BonusYear, BonusType, BonusAmount, Deleted) VALUES "
                                          "('1', ?, 3, 2006, 1, ?, 0)"),
                           {Bee, stored.amount});
            frmBonusEdit editor;
            QVERIFY(open(editor));
            QCOMPARE(editor.txtAmount->text(), QString::fromUtf8(stored.shown));
            if (monthChanged)
                editor.cmbMonths->setCurrentIndex(4);
            ScopedMessageScript script;
            click(editor, QStringLiteral("cmdSave"));
            QVERIFY2(script->texts().isEmpty(),
                     qPrintable(what + ": " + script->texts().join(u'|')));
            QCOMPARE(held("BonusMonth").toInt(), monthChanged ? 5 : 3);
            const QVariant back = held("BonusAmount");
            QCOMPARE(back.isNull(), stored.amount.isNull());
            if (!stored.amount.isNull())
                QCOMPARE(back.toDouble(), stored.amount.toDouble());
        }
    }
    // What is typed over it is judged by the box: out of its range, refused
    // with its message, and the row keeps what it held.
    frmBonusEdit editor;
    QVERIFY(open(editor));
    editor.txtAmount->setFocus();
    QTest::keyClick(editor.txtAmount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor.txtAmount, QStringLiteral("-5"));
    editor.cmbMonths->setCurrentIndex(6);
    ScopedMessageScript script;
    click(editor, QStringLiteral("cmdSave"));
    QCOMPARE(script->texts(),
             QStringList{QStringLiteral("Bonus Amount takes an amount of money from 0 to "
                                        "999999.99 with at most 2 decimal places (such as "
                                        "1250.5), not '-5'.")});
    QCOMPARE(held("BonusMonth").toInt(), 5);
    QCOMPARE(held("BonusAmount").toDouble(), -50.0);
}

QELM_TEST_MAIN(TstPayBoxes)
#include "tst_payboxes.moc"
