// The swipe status browser and editor, the raw data editor and the manual
// in/out window over a staff database on each backend.

#include "analysisfixture.h"
#include "testmain.h"

#include "frmdataeditor.h"
#include "frminout.h"
#include "frmswipestatusbrowser.h"
#include "frmswipestatuseditor.h"
#include "rawrostermodel.h"

#include "rtvpreferences.h"
#include "trackerstate.h"

#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/toolbox/controls/skcmd.h"
#include "platform/toolbox/controls/txt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace qelm;
using namespace analysistest;

namespace {

// Texts come in row order, so comparing with this list checks the order of the entries too.
QStringList listed(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Selects as a user's click would: setCurrentItem() does not emit itemClicked(), so the signal is
// sent by hand. An unknown name makes item null, and QVERIFY then leaves this helper alone; the
// calling test runs on with the failure recorded.
void select(QListWidget *list, const QString &name)
{
    QListWidgetItem *item = list->findItems(name, Qt::MatchExactly).value(0);
    QVERIFY(item);
    list->setCurrentItem(item);
    emit list->itemClicked(item);
}

// Must be called before the click that opens the window, because a modal window keeps that click
// from returning. The zero timer waits in the queue until the window's own event loop runs it, so
// act is captured by copy and whatever it refers to must live until then. If another kind of
// window, or none, is active by then, act is not run and the test has to notice by the result.
template <typename Window> void whenShown(const std::function<void(Window &)> &act)
{
    QTimer::singleShot(0, [act] {
        if (auto *window = qobject_cast<Window *>(QApplication::activeModalWidget()))
            act(*window);
    });
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot named after it, so statusTypes and
// dataEditor repeat per backend, while statusEditor and inOutWindow run once.
class TstEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void statusTypes_data() { backendRows(); }
    void statusTypes();
    void statusEditor();
    void dataEditor_data() { backendRows(); }
    void dataEditor();
    void inOutWindow();
};

void TstEditors::init()
{
    // Runs before each test and each data row. The tracker state is global, so the
    // CurrentCompanyID set by inOutWindow would otherwise stay for whatever runs next.
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"));
    trackerState() = TrackerState();
}

void TstEditors::statusTypes()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    db.openShared();
    // Pasted between quotes into a WHERE clause, this name would make the condition true for each
    // row, and the next would end the text at its apostrophe.
    const QString tricky = QStringLiteral("x' OR 'a'='a");
    const QString irish = QStringLiteral("O'Brien's break");
    for (const QString &name : {tricky, irish}) {
        // Both rows get code 5, so a removal that went by StatusCode would hide the two together.
        // It is also the largest code in the table, on which the 7 and 9 below rest.
        db.c().execute(QStringLiteral("INSERT INTO tblSwipeStatus (StatusCode, StatusName, "
                                      "StatusVisible, StatusInternal) VALUES (5, ?, 1, 1)"),
                       {name});
    }
    frmSwipeStatusBrowser browser;
    browser.show();
    QCOMPARE(listed(browser.lstStatus), (QStringList{"Lunch", "Break", tricky, irish}));
    QVERIFY(!browser.cmdModify->isEnabled());

    // Remove hides that type alone; its row stays.
    select(browser.lstStatus, tricky);
    QVERIFY(browser.cmdRemove->isEnabled());
    browser.cmdRemove->click();
    QCOMPARE(listed(browser.lstStatus), (QStringList{"Lunch", "Break", irish}));
    // Six rows are the two added above and four that were there before, of which the browser lists
    // Lunch and Break.
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM tblSwipeStatus")).toInt(), 6);
    QVERIFY(browser.cmdModify->isEnabled());

    // A name with apostrophes is found for editing.
    select(browser.lstStatus, irish);
    QString shownName;
    whenShown<frmSwipeStatusEditor>([&shownName](frmSwipeStatusEditor &editor) {
        shownName = editor.txtStatusName->text();
        editor.txtStatusLength->setText(QStringLiteral("20"));
        editor.cmdSave->click();
    });
    // The click returns once the editor has closed, so shownName is filled by the next line. Had
    // no editor opened, it would still be empty and the comparison would fail.
    browser.cmdModify->click();
    QCOMPARE(shownName, irish);
    QCOMPARE(db.value(QStringLiteral("SELECT StatusLength FROM tblSwipeStatus WHERE "
                                     "StatusName = ?"),
                      {irish})
                 .toInt(),
             20);

    // New types take the largest code plus two.
    for (const char *name : {"Smoke", "Errand"}) {
        whenShown<frmSwipeStatusEditor>([name](frmSwipeStatusEditor &editor) {
            editor.txtStatusName->setText(QLatin1String(name));
            editor.cmdSave->click();
        });
        browser.cmdAdd->click();
    }
    // The largest code is 5 at first, so Smoke gets 5 + 2 = 7; Errand is added with that row in
    // place and gets 7 + 2 = 9.
    QCOMPARE(db.value(QStringLiteral("SELECT StatusCode FROM tblSwipeStatus WHERE StatusName = "
                                     "'Smoke'"))
                 .toInt(),
             7);
    QCOMPARE(db.value(QStringLiteral("SELECT StatusCode FROM tblSwipeStatus WHERE StatusName = "
                                     "'Errand'"))
                 .toInt(),
             9);
    QVERIFY(listed(browser.lstStatus).contains(QStringLiteral("Errand")));
}

void TstEditors::statusEditor()
{
    StaffDatabase db;
    db.openShared();

    // Lunch shows its length and tolerance; 45 and 10 store a limit of 55.
    {
        frmSwipeStatusEditor editor;
        editor.EditorMode = frmSwipeStatusEditor::EditStatus;
        editor.tStatusName = QStringLiteral("Lunch");
        editor.show();
        QCOMPARE(editor.txtStatusLength->text(), QStringLiteral("60"));
        QCOMPARE(editor.txtStatusLimit->text(), QStringLiteral("5"));
        QCOMPARE(editor.txtStatusColor->Color(), 8438015u);
        // A colour picked stays when the window is shown again.
        editor.txtStatusColor->setColor(123456);
        editor.hide();
        editor.show();
        QCOMPARE(editor.txtStatusColor->Color(), 123456u);
        editor.txtStatusLength->setText(QStringLiteral("45"));
        editor.txtStatusLimit->setText(QStringLiteral("10"));
        editor.cmdSave->click();
    }
    QSqlQuery q = db.c().query(QStringLiteral("SELECT StatusLength, StatusLimit, StatusColor FROM "
                                              "tblSwipeStatus WHERE StatusName = 'Lunch'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 45);
    QCOMPARE(q.value(1).toInt(), 55);
    QCOMPARE(q.value(2).toString(), QStringLiteral("123456"));
    // The SELECT was not read to its end. Assigning an empty query lets go of it, since on SQLite
    // an open read can block a write through another connection.
    q = QSqlQuery();

    // A new type as proposed: 30 minutes, tolerance 5, not work time.
    {
        frmSwipeStatusEditor editor;
        editor.show();
        editor.txtStatusName->setText(QStringLiteral("Tea"));
        editor.cmdSave->click();
    }
    q = db.c().query(QStringLiteral("SELECT StatusCode, StatusLength, StatusLimit, StatusWork, "
                                    "StatusHasFinish, StatusVisible, StatusEditable, "
                                    "StatusInternal FROM tblSwipeStatus WHERE StatusName = 'Tea'"));
    QVERIFY(q.next());
    QStringList values;
    for (int i = 0; i < 8; ++i)
        values << q.value(i).toString();
    // The limit 35 is 30 + 5. Code 6 is the largest plus two, 4 + 2, as the rows with code 5
    // belong to statusTypes alone.
    QCOMPARE(values, (QStringList{"6", "30", "35", "0", "1", "1", "1", "1"}));
    q = QSqlQuery();

    // Length or tolerance that is no whole number: said, nothing stored.
    const int before = db.value(QStringLiteral("SELECT COUNT(*) FROM tblSwipeStatus")).toInt();
    // The first pair sets the element type for the whole list. The last case, -5, is a whole
    // number and is refused for its sign.
    for (const auto &[length, tolerance] :
         {std::pair{"7.5", "5"}, {"abc", "5"}, {"", "5"}, {"30", "five"}, {"30", "-5"}}) {
        ScopedMessageScript script;
        frmSwipeStatusEditor editor;
        editor.show();
        editor.txtStatusName->setText(QStringLiteral("Bad"));
        editor.txtStatusLength->setText(QLatin1String(length));
        editor.txtStatusLimit->setText(QLatin1String(tolerance));
        editor.cmdSave->click();
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(script->lastText().contains(QStringLiteral("whole number")));
        QVERIFY(editor.isVisible());
    }
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM tblSwipeStatus")).toInt(), before);
}

void TstEditors::dataEditor()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    const QString a = guidFor(1);
    const QString b = guidFor(2);
    // Two members share one name, so the UserID has to show whose rows the editor has loaded.
    db.addStaff(a, QStringLiteral("Ann"));
    db.addStaff(b, QStringLiteral("Ann"));
    db.addDay(a, QDate(2026, 3, 2), {QStringLiteral("08:00:00"), QStringLiteral("16:00:00")});
    db.addDay(b, QDate(2026, 3, 2), {QStringLiteral("09:00:00")});
    db.addDay(a, QDate(2026, 3, 9), {QStringLiteral("08:00:00")});
    RtvPreferences::setLastRtvDB(db.location());

    frmDataEditor editor;
    QCOMPARE(editor.cmbTable->currentText(), QStringLiteral("Extra Swipes"));
    QCOMPARE(editor.cmbUserID->currentText(), frmDataEditor::allUsers());
    // Three entries: all users at index 0, then the two Anns.
    QCOMPARE(editor.cmbUserID->count(), 3);

    ScopedMessageScript script;
    // Presses View and returns the first message shown, or an empty string if there was none.
    // Clearing first keeps the message of an earlier press out of the answer.
    const auto view = [&] {
        script->clear();
        emit editor.cmdView->Click(0);
        return script->texts().value(0);
    };
    // The checks come one after the other: From, To, their order, the table. Each step below mends
    // one entry so that the next check is reached.
    QCOMPARE(view(), QStringLiteral("Please select a 'From' date"));
    editor.dtpFrom->setDate(QDate(2026, 3, 2));
    QCOMPARE(view(), QStringLiteral("Please select a 'To' date"));
    editor.dtpTo->setDate(QDate(2026, 3, 1));
    QCOMPARE(view(), QStringLiteral("The 'From' date must be before the 'End' date!"));
    editor.dtpTo->setDate(QDate(2026, 3, 2));
    editor.cmbTable->setEditText(QStringLiteral("Holidays"));
    QCOMPARE(view(), QStringLiteral("Please select a table from the drop-down box"));
    editor.cmbTable->setCurrentIndex(1);
    QVERIFY(view().contains(QStringLiteral("no table")));
    QCOMPARE(editor.model()->rowCount(), 0);

    // The roster rows of the day, of everybody or of the second Ann alone.
    editor.cmbTable->setCurrentIndex(0);
    QCOMPARE(view(), QString());
    QCOMPARE(editor.model()->rowCount(), 2);
    editor.cmbUserID->setCurrentIndex(2);
    view();
    QCOMPARE(editor.model()->rowCount(), 1);
    QCOMPARE(editor.model()->data(editor.model()->index(0, 0)).toString(), b);

    // A change goes back to its row; a day that is no number is refused.
    QCOMPARE(editor.model()->columnName(2), QStringLiteral("SwipeTime1"));
    QVERIFY(editor.model()->setData(editor.model()->index(0, 2), QStringLiteral("09:15:00")));
    // b has a single roster row, so the UserID is enough to find it. The value is read from the
    // database, not from the model, to prove that it was written.
    QCOMPARE(db.value(QStringLiteral("SELECT SwipeTime1 FROM tblRoster WHERE UserID = ?"), {b})
                 .toString(),
             QStringLiteral("09:15:00"));
    QVERIFY(!editor.model()->setData(editor.model()->index(0, 1), QStringLiteral("Monday")));
    QVERIFY(script->lastText().contains(QStringLiteral("whole number")));
    // An empty text is stored as Null, not as 0 or an empty string.
    QVERIFY(editor.model()->setData(editor.model()->index(0, 3), QString()));
    QVERIFY(db.value(QStringLiteral("SELECT SwipeCode1 FROM tblRoster WHERE UserID = ?"), {b})
                .isNull());
    // A whole number read in the system's locale: its group separator in its
    // place, a fraction refused, never rounded.
    const QLocale before;
    // In German the point groups digits and the comma marks decimals, so 1.000 is a thousand. The
    // default locale holds for the whole process, so it is put back at the end.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const auto code = [&] {
        return db.value(QStringLiteral("SELECT SwipeCode1 FROM tblRoster WHERE UserID = ?"), {b});
    };
    QVERIFY(editor.model()->setData(editor.model()->index(0, 3), QStringLiteral("1.000")));
    QCOMPARE(code().toInt(), 1000);
    // 2,5 has a fraction, 1,000 is one with three decimals, 7x has a trailing letter and 1e3 an
    // exponent. Code 1000 is stored already, so for 1e3 the false return, not the unchanged code,
    // shows the refusal.
    for (const char *refused : {"2,5", "1,000", "7x", "1e3"}) {
        QVERIFY2(!editor.model()->setData(editor.model()->index(0, 3), QString::fromLatin1(refused)),
                 refused);
        QVERIFY2(script->lastText().startsWith(QStringLiteral("SwipeCode1 takes a whole number")),
                 qPrintable(script->lastText()));
        QCOMPARE(code().toInt(), 1000);
    }
    QLocale::setDefault(before);
}

void TstEditors::inOutWindow()
{
    StaffDatabase db;
    const QString acme = QStringLiteral("{C1000000-0000-0000-0000-000000000001}");
    const QString kitchen = QStringLiteral("{D1000000-0000-0000-0000-000000000001}");
    db.c().execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                  "DepartmentDeleted, CompanyID) VALUES (?, 'Kitchen', 0, ?)"),
                   {kitchen, acme});
    // Zoe's department belongs to the company and Adam has none, so Zoe alone may appear in the
    // window's list.
    db.addStaff(guidFor(1), QStringLiteral("Zoe"), QStringLiteral("Z1"), kitchen);
    db.addStaff(guidFor(2), QStringLiteral("Adam"), QStringLiteral("A2"), QString());
    db.openShared();
    trackerState().CurrentCompanyID = acme;
    ScopedClock clock(QDateTime(QDate(2026, 3, 2), QTime(17, 30, 0)));

    // Cancel writes nothing.
    {
        frmInOut window;
        window.cmdCancel->click();
        QVERIFY(window.CancelSave());
        QVERIFY(window.syncFile().isEmpty());
    }
    // Out for the one member of the company.
    frmInOut window;
    QCOMPARE(window.cmbUsers->count(), 1);
    QCOMPARE(window.chosenUserId(), guidFor(1));
    window.cmdOut->click();
    QVERIFY(!window.CancelSave());
    QFile file(window.syncFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The line holds the code given to addStaff, the day number, the time and 2 for out, closed by
    // CR LF. endsWith() leaves room for lines already in the file.
    QVERIFY(file.readAll().endsWith(
        QByteArray("Z1,") + QByteArray::number(dayNumber(QDate(2026, 3, 2))) + ",17:30:00,2\r\n"));
    file.remove();

    // A company without staff: nobody to book.
    trackerState().CurrentCompanyID = guidFor(77);
    frmInOut empty;
    QVERIFY(!empty.cmdIn->isEnabled());
    QVERIFY(!empty.cmdOut->isEnabled());
}

QELM_TEST_MAIN(TstEditors)
#include "tst_editors.moc"
