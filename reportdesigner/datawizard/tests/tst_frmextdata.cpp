/*
 * Drives the wizard window frmExtData without a user: the tests fill its controls, click its
 * buttons or call its click slots, then check the step, lists, messages and files that follow. The
 * databases are real, either a scratch one filled by makeFixture or SQLite files in a temporary
 * folder. ScopedDialogRunner answers the connection dialog and ScopedMessageScript the messages
 * and file questions; scripted answers have to be queued before the call that asks, in the order
 * of the questions.
 */
#include "cnnwizard.h"
#include "frmconnection.h"
#include "frmextdata.h"

#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/usersql.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"
#include "scopeddialogrunner.h"

#include <memory>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// Finds a control by type and object name at any depth below the widget. A name that is not there
// ends the whole run through qFatal, so callers use the result without testing it for null.
template <typename T> T *child(const QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QPushButton *button(const QWidget &w, const char *name)
{
    return child<QPushButton>(w, name);
}

// Returns the texts in row order, so comparing them checks the order of the list as well as its
// content.
QStringList entries(const QWidget &w, const char *name)
{
    const auto *list = child<QListWidget>(w, name);
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList comboEntries(const QWidget &w, const char *name)
{
    const auto *combo = child<QComboBox>(w, name);
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Replaces the current selection. A text that is not in the list is passed over without a word, so
// a misspelt one shows up only in a later check. Several rows stay selected only if the list
// allows multiple selection.
void select(const QWidget &w, const char *name, const QStringList &texts)
{
    auto *list = child<QListWidget>(w, name);
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i) {
        if (texts.contains(list->item(i)->text()))
            list->item(i)->setSelected(true);
    }
}

// What a user's click on a combo entry does.
void choose(const QWidget &w, const char *name, const QString &text)
{
    auto *combo = child<QComboBox>(w, name);
    const int index = combo->findText(text);
    // In a helper QVERIFY2 returns from the helper alone: the test is marked as failed, but the
    // calling slot carries on.
    QVERIFY2(index >= 0, qPrintable(text));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand afterwards, when the index is already the new one.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Tables on both engines: two to link, the older engine's system table and
// one in small letters, a name that needs quoting, and a view that cannot be
// read.
void makeFixture(db::Connection &c)
{
    // The names are quoted so that PostgreSQL keeps their capitals; unquoted, it would fold tblA
    // to tbla and the expected lists would not match.
    c.execute(QStringLiteral("CREATE TABLE \"tblA\" (\"ID\" integer, \"Name\" text)"));
    c.execute(QStringLiteral("CREATE TABLE \"tblB\" (\"AID\" integer, \"Title\" text)"));
    c.execute(QStringLiteral("CREATE TABLE \"MSysObjects\" (\"x\" integer)"));
    c.execute(QStringLiteral("CREATE TABLE \"msysnotes\" (\"n\" integer)"));
    c.execute(QStringLiteral("CREATE TABLE \"my table\" (\"id\" integer, \"odd col\" text)"));
    c.execute(QStringLiteral("INSERT INTO \"tblA\" VALUES (1, 'Ann')"));
    // The engines need different broken views. SQLite lets a table be dropped while a view still
    // names it, so the view is left pointing at nothing. PostgreSQL would refuse that drop, so its
    // view divides by zero, which is accepted on creation and fails on reading.
    if (c.backend() == db::Backend::SQLite) {
        c.execute(QStringLiteral("CREATE TABLE \"tblGone\" (\"a\" integer)"));
        c.execute(QStringLiteral("CREATE VIEW \"vwBroken\" AS SELECT * FROM \"tblGone\""));
        c.execute(QStringLiteral("DROP TABLE \"tblGone\""));
    } else {
        c.execute(QStringLiteral("CREATE VIEW \"vwBroken\" AS SELECT 1 / 0 AS \"a\""));
    }
}

} // namespace

class TestExtData : public QObject
{
    Q_OBJECT

private slots:
    void cardWizard_data()
    {
        QTest::addColumn<int>("backend");
        QTest::newRow("SQLite") << int(db::Backend::SQLite);
        QTest::newRow("PostgreSQL") << int(db::Backend::PostgreSQL);
    }

    // Walks through the six steps in one go, on either engine, and then runs the statement it
    // produced. The parts build on one another: the tables picked at step 2 fill the boxes of step
    // 3, and the link, fields and parameter chosen later must all turn up in the statement and in
    // the file. A change to an early choice therefore alters the expectations further down.
    void cardWizard()
    {
        QFETCH(int, backend);
        if (backend == int(db::Backend::PostgreSQL))
            QELM_REQUIRE_POSTGRES();
        // Declared before the window, so it is destroyed after the window and the connection the
        // window holds.
        test::ScratchDatabases places{db::Backend(backend)};
        const QString location = places.location(QStringLiteral("ext"));
        const QString cnn = test::ScratchDatabases::connectionString(location);
        {
            // The block closes this connection before the wizard opens its own on the same
            // database.
            std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(location));
            makeFixture(*c);
        }

        QTemporaryDir dir;
        ScopedMessageScript script;
        frmExtData w(ExtDataOptions::cardApplication(dir.path(), dir.path(), false));
        // At the start there is no connection, so Next is disabled. Save is hidden here; it
        // belongs to the report generator's use of the window.
        QVERIFY(child<QLineEdit>(w, "txtcnnString")->text().isEmpty());
        QVERIFY(!button(w, "cmdNext")->isEnabled());
        QVERIFY(button(w, "cmdSave")->isHidden());
        QCOMPARE(w.WizardStep(), qint16(1));

        // "Create Connection String" starts on Tester.mdb and connects at once.
        QString seeded;
        {
            // Notes which file the dialog was offered, then puts the scratch database in its
            // place; returning true counts as OK.
            ScopedDialogRunner runner([&](frmConnection &dialog) {
                seeded = dialog.settings().file;
                dialog.setSettings(ConnectionSettings::fromString(cnn));
                return true;
            });
            w.cmdCreateCnnString_Click();
        }
        QCOMPARE(seeded, dir.filePath(QStringLiteral("Tester.mdb")));
        // The box is compared with the text rebuilt from the settings and not with cnn, since the
        // rebuilt form may be spelt differently.
        QCOMPARE(child<QLineEdit>(w, "txtcnnString")->text(),
                 ConnectionSettings::fromString(cnn).toString());
        QVERIFY(w.wizardConnection() && w.wizardConnection()->isOpen());
        QVERIFY(button(w, "cmdNext")->isEnabled());
        QVERIFY(script->texts().isEmpty());

        // Tables: no engine or MSys tables; msys in small letters stays.
        w.cmdNext_Click();
        QCOMPARE(w.WizardStep(), qint16(2));
        QCOMPARE(child<QTabWidget>(w, "tabData")->currentIndex(), 1);
        child<QTabWidget>(w, "tabData")->setCurrentIndex(4); // no way round the steps
        QCOMPARE(child<QTabWidget>(w, "tabData")->currentIndex(), 1);
        // The view is listed among the tables although it cannot be read; that matters only once
        // its fields are asked for.
        QCOMPARE(entries(w, "lstAvailable"),
                 QStringList({"msysnotes", "my table", "tblA", "tblB", "vwBroken"}));
        QVERIFY(!button(w, "cmdRemoveTable")->isEnabled());
        w.cmdNext_Click();
        // With nothing selected, Next puts up a message and stays on the step.
        QCOMPARE(script->lastText(),
                 QStringLiteral("At least one table must be selected before proceeding"));
        QCOMPARE(w.WizardStep(), qint16(2));

        // Back to the connection and forward again lists the tables afresh.
        select(w, "lstAvailable", {"tblA"});
        button(w, "cmdAddTable")->click();
        w.cmdBack_Click();
        QCOMPARE(w.WizardStep(), qint16(1));
        QVERIFY(button(w, "cmdBack")->isHidden());
        QVERIFY(!child<QWidget>(w, "fraConnection")->isHidden());
        w.cmdNext_Click();
        QVERIFY(entries(w, "lstSelected").isEmpty());

        // Three adjacent tables move at once.
        select(w, "lstAvailable", {"tblA", "tblB", "vwBroken"});
        button(w, "cmdAddTable")->click();
        select(w, "lstAvailable", {"my table"});
        button(w, "cmdAddTable")->click();
        // my table was added last but stands first, so the selected list follows name order and
        // not the order of the moves.
        QCOMPARE(entries(w, "lstSelected"), QStringList({"my table", "tblA", "tblB", "vwBroken"}));
        QCOMPARE(entries(w, "lstAvailable"), QStringList({"msysnotes"}));
        QVERIFY(button(w, "cmdRemoveTable")->isEnabled());

        // Links.
        w.cmdNext_Click();
        QCOMPARE(w.WizardStep(), qint16(3));
        QCOMPARE(comboEntries(w, "cmbTable0"), entries(w, "lstSelected"));
        // A field box stays disabled until a table with readable fields is chosen beside it.
        QVERIFY(!child<QComboBox>(w, "cmbField0")->isEnabled());
        choose(w, "cmbTable0", QStringLiteral("tblA"));
        QCOMPARE(comboEntries(w, "cmbField0"), QStringList({"ID", "Name"}));
        QVERIFY(child<QComboBox>(w, "cmbField0")->isEnabled());
        choose(w, "cmbTable1", QStringLiteral("vwBroken"));
        QVERIFY(!child<QComboBox>(w, "cmbField1")->isEnabled()); // unreadable: no fields
        // Choosing a readable table after the broken one must bring the field box back to life, as
        // the next choices need it.
        choose(w, "cmbTable1", QStringLiteral("tblB"));
        choose(w, "cmbField0", QStringLiteral("ID"));
        choose(w, "cmbField1", QStringLiteral("AID"));
        // Two tables and two fields are chosen by now; the link type is still open, and the button
        // waits for it.
        QVERIFY(!button(w, "cmdLinkFields")->isEnabled());
        choose(w, "cmbLinkType", QStringLiteral("="));
        QVERIFY(button(w, "cmdLinkFields")->isEnabled());
        button(w, "cmdLinkFields")->click();
        QVERIFY(button(w, "cmdRemoveLink")->isEnabled());
        // Removing the only link disables the remove button again. The boxes still hold their
        // choices, so one more click makes the same link anew, and the statement further down
        // relies on it.
        select(w, "lstLinks", {"tblA.ID = tblB.AID"});
        button(w, "cmdRemoveLink")->click();
        QVERIFY(!button(w, "cmdRemoveLink")->isEnabled());
        button(w, "cmdLinkFields")->click();
        QCOMPARE(entries(w, "lstLinks"), QStringList({"tblA.ID = tblB.AID"}));

        // Fields: the broken view is skipped, the others listed.
        w.cmdNext_Click();
        // These are plain table.field texts without brackets; the quoting comes later, in the
        // statement.
        QCOMPARE(entries(w, "lstAvailableFields"),
                 QStringList({"my table.id", "my table.odd col", "tblA.ID", "tblA.Name", "tblB.AID",
                              "tblB.Title"}));
        w.cmdNext_Click();
        QCOMPARE(script->lastText(),
                 QStringLiteral("At least one field must be selected before proceeding"));
        QCOMPARE(w.WizardStep(), qint16(4));
        // The order given here has no effect, because select goes down the list itself: my
        // table.odd col comes first in the file and in the statement.
        select(w, "lstAvailableFields", {"tblA.Name", "my table.odd col"});
        button(w, "cmdAddField")->click();

        // Parameters.
        w.cmdNext_Click();
        QCOMPARE(w.WizardStep(), qint16(5));
        // The box offers the fields of the chosen tables, not just the two fields selected, so a
        // condition can use a field that the result does not show.
        QCOMPARE(comboEntries(w, "cmbParamField"),
                 QStringList({"my table.id", "my table.odd col", "tblA.ID", "tblA.Name", "tblB.AID",
                              "tblB.Title"}));
        QVERIFY(!button(w, "cmdAddParam")->isEnabled());
        choose(w, "cmbParamField", QStringLiteral("tblA.Name"));
        choose(w, "cmbParamType", QStringLiteral("Like"));
        // Field and comparison are chosen, but the button also waits for a value.
        QVERIFY(!button(w, "cmdAddParam")->isEnabled());
        // The value goes into the condition as typed, so the quotes around the text are part of
        // the input.
        child<QLineEdit>(w, "txtParam")->setText(QStringLiteral("'A%'"));
        QVERIFY(button(w, "cmdAddParam")->isEnabled());
        button(w, "cmdAddParam")->click();
        QCOMPARE(entries(w, "lstParams"), QStringList({"tblA.Name Like 'A%'"}));

        // The statement, names quoted where they need it; it runs.
        w.cmdNext_Click();
        QCOMPARE(w.WizardStep(), qint16(6));
        QVERIFY(button(w, "cmdNext")->isHidden());
        QVERIFY(!button(w, "cmdFinish")->isHidden());
        // Brackets appear just where the space in a name calls for them. vwBroken stays in FROM
        // because it was selected, although none of its fields could be.
        const QString sql = QStringLiteral("SELECT [my table].[odd col], tblA.Name\r\n"
                                           "FROM [my table], tblA, tblB, vwBroken\r\n"
                                           "WHERE tblA.ID = tblB.AID and tblA.Name Like 'A%'");
        // QPlainTextEdit returns its text with bare line feeds, so a copy of the expected text is
        // converted for this comparison. ExtDataSQL is compared further down with CR LF intact.
        QCOMPARE(child<QPlainTextEdit>(w, "txtSQL")->toPlainText(),
                 QString(sql).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        // Back to the parameters and forward again.
        w.cmdBack_Click();
        QCOMPARE(w.WizardStep(), qint16(5));
        // Going back from the last step must swap the buttons again: Next returns and Finish goes.
        QVERIFY(!button(w, "cmdNext")->isHidden());
        QVERIFY(button(w, "cmdFinish")->isHidden());
        w.cmdNext_Click();

        // Finish: an existing file, No, another name, written.
        const QString existing = dir.filePath(QStringLiteral("old.qdx"));
        test::writeBytes(existing, "old");
        const QString fresh = dir.filePath(QStringLiteral("new"));
        // The answers are used in turn: a file that exists, No to replacing it, then another name.
        // No leads back to the file question, whereas cancel, tested in the next slot, ends the
        // attempt.
        script->addAnswers({existing, QStringLiteral("no"), fresh});
        w.cmdFinish_Click();
        QCOMPARE(w.outcome(), frmExtData::Finished);
        QCOMPARE(test::fileBytes(existing), QByteArray("old"));
        // The name was given without an extension, and the wizard added .qdx.
        const QByteArray qdx = test::fileBytes(fresh + QStringLiteral(".qdx"));
        // The connection text itself differs from engine to engine, so only the start of its line
        // is checked here.
        QVERIFY(qdx.startsWith("QelmDataConnectionFile\r\n###########\r\nCnnString="));
        QVERIFY(qdx.contains("\r\nSelTables=my table, tblA, tblB, vwBroken\r\n"
                             "SelFields=my table.odd col, tblA.Name\r\n"
                             "TableLinks=tblA.ID = tblB.AID\r\nParams=tblA.Name Like 'A%'\r\n"));
        QCOMPARE(w.ExtDataCnnString(), child<QLineEdit>(w, "txtcnnString")->text());
        QCOMPARE(w.ExtDataSQL(), sql);
        // It runs on the users' road (without the view that cannot be read).
        {
            // The statement names vwBroken and could not run while the view is broken. The view is
            // dropped here, and its name is cut from the FROM line below.
            std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(location));
            c->execute(QStringLiteral("DROP VIEW \"vwBroken\""));
        }
        db::UserSql road(w.ExtDataCnnString());
        const db::UserSqlResult r = road.run(QString(sql).remove(QStringLiteral(", vwBroken")));
        // The columns are the two chosen fields. tblB has no rows, so the link matches nothing and
        // there is no data to compare.
        QCOMPARE(r.columns.size(), 2);
    }

    // Finish is called on a new window without going through the steps, since the file question
    // and its answers are all that matters here.
    void finishCancelHandsNothingOver()
    {
        QTemporaryDir dir;
        ScopedMessageScript script;
        frmExtData w(ExtDataOptions::cardApplication(dir.path(), dir.path(), false));
        const QString existing = dir.filePath(QStringLiteral("old.qdx"));
        test::writeBytes(existing, "old");
        // Cancel is the answer to the question about replacing the file, not to the file question
        // before it.
        script->addAnswers({existing, QStringLiteral("cancel")});
        w.cmdFinish_Click();
        // After the cancel the window counts as closed, not finished, and a caller gets neither
        // connection text nor statement.
        QCOMPARE(w.outcome(), frmExtData::Closed);
        QVERIFY(w.ExtDataCnnString().isEmpty() && w.ExtDataSQL().isEmpty());
        QCOMPARE(test::fileBytes(existing), QByteArray("old"));
        QCOMPARE(script->shown().first().kind, QStringLiteral("SaveFile"));

        // Yes replaces it; unticked, no file is asked for.
        script->addAnswers({existing, QStringLiteral("yes")});
        // The same window can finish after an earlier cancel, so a cancelled attempt must leave
        // nothing behind that blocks the next.
        w.cmdFinish_Click();
        QCOMPARE(w.outcome(), frmExtData::Finished);
        QVERIFY(test::fileBytes(existing).startsWith("QelmDataConnectionFile"));
        // Empties the record of what was shown, so the check below speaks for the last Finish
        // alone.
        script->clear();
        child<QCheckBox>(w, "chkSaveDataConn")->setChecked(false);
        w.cmdFinish_Click();
        QVERIFY(script->shown().isEmpty());
        QCOMPARE(w.outcome(), frmExtData::Finished);
    }

    void reportGeneratorConnectionPage()
    {
        QTemporaryDir dir;
        const QString dbFile = dir.filePath(QStringLiteral("shared.mdb"));
        delete db::Connection::createSqliteFile(dbFile);
        const QString shared = db::ConnectionString::forFile(dbFile);
        // The folder Temp does not exist yet, which is what makes Save create it.
        const QString working = dir.filePath(QStringLiteral("Temp/Data.cnn"));
        ScopedMessageScript script;

        // The saved text is shown although the shared connection is another;
        // the wizard's own connection opened on the shared one.
        frmExtData w(ExtDataOptions::reportGenerator(shared, QStringLiteral("Saved"), dbFile,
                                                     working, false));
        QCOMPARE(child<QLineEdit>(w, "txtcnnString")->text(), QStringLiteral("Saved"));
        QVERIFY(w.wizardConnection() && w.wizardConnection()->isOpen());
        // In this use the window shows the connection page alone, with Save in place of Next and
        // the tabs.
        QVERIFY(child<QTabWidget>(w, "tabData")->isHidden());
        QVERIFY(button(w, "cmdNext")->isHidden());
        QVERIFY(!button(w, "cmdSave")->isHidden());

        // A cancelled dialog changes nothing.
        {
            QString seeded;
            // The box holds "Saved", yet the dialog starts on dbFile, the file handed over in the
            // options. Returning false counts as Cancel.
            ScopedDialogRunner runner([&](frmConnection &dialog) {
                seeded = dialog.settings().file;
                return false;
            });
            w.cmdCreateCnnString_Click();
            QCOMPARE(seeded, dbFile);
        }
        QCOMPARE(child<QLineEdit>(w, "txtcnnString")->text(), QStringLiteral("Saved"));

        // Save writes the working file (folder made when missing), no password.
        child<QLineEdit>(w, "txtcnnString")
            ->setText(QStringLiteral("Provider=PostgreSQL;Host=h;Password=pw;User ID=u"));
        w.cmdSave_Click();
        QCOMPARE(w.outcome(), frmExtData::Saved);
        // The password is cut out and the remaining parts close up; the rest of the text is
        // written as typed.
        QCOMPARE(test::fileBytes(working), QByteArray("Provider=PostgreSQL;Host=h;User ID=u"));
        QVERIFY(!w.DataCnnString().isEmpty());
        QVERIFY(script->texts().isEmpty());

        // Without a saved text the box is empty.
        frmExtData fresh(
            ExtDataOptions::reportGenerator(shared, QString(), dbFile, working, false));
        QVERIFY(child<QLineEdit>(fresh, "txtcnnString")->text().isEmpty());
    }

    void connectionFailures()
    {
        QTemporaryDir dir;
        // Forms the text for a file that was never created, so opening it has to fail.
        const QString missing =
            db::ConnectionString::forFile(dir.filePath(QStringLiteral("none.mdb")));
        ScopedMessageScript script;
        frmExtData w(
            ExtDataOptions::reportGenerator(missing, QString(), QString(), QString(), false));
        // The message is there before any click, because the window tries the shared connection
        // while it is being built.
        QCOMPARE(script->texts().size(), 1);
        QVERIFY(script->lastText().startsWith(QStringLiteral("Error ")));
        QVERIFY(script->lastText().endsWith(
            QStringLiteral("\r\n\r\nPlease check connection settings and try again.")));
        QVERIFY(!w.wizardConnection());

        // Development mode offers to go on; Yes enables Next all the same.
        script->clear();
        // The first answer closes the error message, the second says Yes to going on without a
        // connection.
        script->addAnswers({QStringLiteral("ok"), QStringLiteral("yes")});
        // The last argument is true here and false in the other tests; with it a failed connection
        // is followed by the development-mode question.
        frmExtData card(ExtDataOptions::cardApplication(dir.path(), dir.path(), true));
        ScopedDialogRunner runner([&](frmConnection &dialog) {
            dialog.setSettings(ConnectionSettings::fromString(missing));
            return true;
        });
        card.cmdCreateCnnString_Click();
        // Two things were shown, in this order: the error at index 0 and the question at index 1.
        QCOMPARE(script->shown().size(), 2);
        QCOMPARE(script->shown().at(1).text, QStringLiteral("Resume Next?"));
        QCOMPARE(script->shown().at(1).title, QStringLiteral("Development Mode Message"));
        QVERIFY(button(card, "cmdNext")->isEnabled());
        // Next with no connection lists nothing rather than failing.
        card.cmdNext_Click();
        QVERIFY(entries(card, "lstAvailable").isEmpty());
    }
};

QELM_TEST_MAIN(TestExtData)
#include "tst_frmextdata.moc"
