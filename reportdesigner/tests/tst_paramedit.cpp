/*
 * Tests how report parameters are added, changed and removed, and how a lookup parameter gets its
 * query and its two fields. ParameterEditing asks for a kind, a name and, for lookups, a set-up,
 * and writes the answers to a ParameterModel; Hands gives those answers without any window.
 * LookupSetupState is tried against a scratch database that it reaches through LookupRoad. The
 * last test joins the two halves with the real panel and windows, and for that it lends its
 * connection to the shared clsData, which must be given back before the connection goes.
 */
#include "options/designermodal.h"
#include "paramedit/frmaddreportparameter.h"
#include "paramedit/frmlookupsetup.h"
#include "paramedit/lookupdata.h"
#include "paramedit/lookupsetupstate.h"
#include "paramedit/parameterediting.h"
#include "paramedit/parameterpanel.h"
#include "query/reportdatacontext.h"
#include "render/quilletstate.h"

#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/usersql.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTest>
#include "testmain.h"
#include "scopedrunner.h"

#include <memory>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// The lookup set-up's database on a real road.
class LookupRoad : public LookupData
{
public:
    // The statements run on the caller's connection, which must outlive this object; the tests
    // therefore declare the connection first.
    explicit LookupRoad(db::Connection &c) : road(c) {}
    QStringList tableNames() override
    {
        QStringList names;
        for (const db::CatalogueTable &t : road.tables())
            names.append(t.name);
        return usableTables(names);
    }
    db::UserSqlResult open(const QString &sql, const QVariantList &params) override
    {
        // Noted before it is run, so a statement that fails is listed too.
        opened.append(sql);
        return road.run(sql, params);
    }
    db::UserSql road;
    QStringList opened;
};

// Each table is there for a case: tblStaff is the ordinary one with a single row, "Staff Data" has
// a space and works only when quoted, MSysObjects must be filtered out as a system table, and
// tblEmpty has columns but no row to try a field on.
std::unique_ptr<db::Connection> makeLookupDatabase(test::ScratchDatabases &places)
{
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(places.location("lookups")));
    c->execute(
        QStringLiteral("CREATE TABLE tblStaff (PersonNo integer, Surname text, Hours integer)"));
    c->execute(QStringLiteral("INSERT INTO tblStaff VALUES (1, 'Ann', 10)"));
    c->execute(QStringLiteral("CREATE TABLE \"Staff Data\" (ID integer, Name text)"));
    c->execute(QStringLiteral("INSERT INTO \"Staff Data\" VALUES (7, 'Bo')"));
    c->execute(QStringLiteral("CREATE TABLE \"MSysObjects\" (Id integer)"));
    c->execute(QStringLiteral("CREATE TABLE tblEmpty (A integer, B text)"));
    return c;
}

// Scripted kind dialog and set-up window for the editing commands.
struct Hands
{
    // What the kind dialog answers; an empty optional stands for a dialog closed without a choice.
    // The set-up answer below works the same way.
    std::optional<ParamKind> kind = ParamKind::Date;
    std::optional<LookupSetup> lookup;
    // What each dialog was opened with, in order, so tests can check the starting values as well
    // as the results.
    QList<ParamKind> kindShown;
    QList<std::optional<LookupSetup>> lookupShown;

    // The callbacks capture this object by address and read kind and lookup when they are called.
    // A test can thus change the answers between two commands, but the Hands must stay where it is
    // for as long as the returned editing is used.
    ParameterEditing over(ParameterModel &model)
    {
        return ParameterEditing(
            model,
            [this](ParamKind initial) {
                kindShown.append(initial);
                return kind;
            },
            [this](const std::optional<LookupSetup> &initial) {
                lookupShown.append(initial);
                return lookup;
            });
    }
};

LookupSetup basicStaff()
{
    return LookupSetup{1, QStringLiteral("Surname"), QStringLiteral("PersonNo"),
                       QStringLiteral("SELECT * FROM [tblStaff]")};
}

} // namespace

class TestParamEdit : public QObject
{
    Q_OBJECT

private slots:
    // The name loop, traced with the first script: the empty name brings up the message, Retry
    // asks again, and Start is taken as Key1.
    void addAsksUntilANameIsAccepted()
    {
        ParameterModel model;
        Hands hands;
        ParameterEditing editing = hands.over(model);
        {
            ScopedMessageScript script({"", "retry", "Start"});
            QCOMPARE(editing.Add(), QStringLiteral("Key1"));
            QCOMPARE(script->texts(), QStringList{ParameterEditing::EmptyNameText});
            // Entry 0 is the first name prompt and entry 1 the message about the empty name. The
            // low three bits of a message style hold the button set, so the mask leaves any icon
            // out of the comparison.
            QCOMPARE(script->shown().at(1).style & 7, int(vbRetryCancel));
        }
        QCOMPARE(model.entries().first().label, QStringLiteral("Start(Date)"));

        // Names the file and the label could not read back are refused;
        // Cancel leaves everything as it was.
        hands.kind = ParamKind::Number;
        for (const QString &bad :
             {QStringLiteral("A,B"), QStringLiteral("A(B"), QStringLiteral("A\r\nB"), QString()}) {
            // One bad name, one message, then Cancel: the refusal has to come from the name
            // itself, and leaving at that point must return an empty key.
            ScopedMessageScript script({bad, "cancel"});
            QVERIFY(editing.Add().isEmpty());
            QCOMPARE(script->texts().size(), 1);
        }
        {
            ScopedMessageScript script({"cancel"});
            QVERIFY(editing.Add().isEmpty());
        }
        QCOMPARE(model.entries().size(), 1);
        // Five cancelled attempts have used up no number, which is why the next parameter becomes
        // Key2.
        QCOMPARE(model.lastParameterNumber(), qint16(1));
        // The kind dialog opens again with the kind chosen before the cancel.
        QCOMPARE(hands.kindShown.last(), ParamKind::Number);
        {
            ScopedMessageScript script({"Count"});
            QCOMPARE(editing.Add(), QStringLiteral("Key2"));
        }
        QCOMPARE(model.entries().at(1).label, QStringLiteral("Count(Number)"));
        // Closing the kind dialog adds nothing.
        hands.kind.reset();
        QVERIFY(editing.Add().isEmpty());
        QCOMPARE(model.reportParameters().size(), 2);
        // After a completed Add the dialog starts from Date again; the chosen kind is carried over
        // only from an attempt that was cancelled.
        QCOMPARE(hands.kindShown.last(), ParamKind::Date);
    }

    void keysAndLookupRows()
    {
        ParameterModel model;
        Hands hands;
        ParameterEditing editing = hands.over(model);
        // Answers for the whole test in order: names A and B, yes to the removal, name C for the
        // lookup, and D for the last Add, whose set-up window is closed.
        ScopedMessageScript script({"A", "B", "yes", "C", "D"});
        QCOMPARE(editing.Add(), QStringLiteral("Key1"));
        QCOMPARE(editing.Add(), QStringLiteral("Key2"));
        QVERIFY(editing.Remove(QStringLiteral("Key1")));
        hands.kind = ParamKind::Lookup;
        hands.lookup = basicStaff();
        // Removing Key1 does not free its number: the count goes on to 3, so an old key can never
        // point at a new parameter.
        QCOMPARE(editing.Add(), QStringLiteral("Key3"));
        // The row is tied to its parameter by the number out of the key, 3 from Key3, though it is
        // the first row in the list. After it come mode, query, display field and return field.
        QCOMPARE(model.lookupRows(), (QList<LookupDetailRow>{{"3", "1", "SELECT * FROM [tblStaff]",
                                                              "Surname", "PersonNo"}}));
        QCOMPARE(hands.lookupShown.size(), 1);
        // A new lookup has no earlier set-up, so the window is opened with none.
        QVERIFY(!hands.lookupShown.first());
        QCOMPARE(model.reportParameters().last().SQL, QStringLiteral("SELECT * FROM [tblStaff]"));
        // A set-up window closed without OK adds nothing.
        hands.lookup.reset();
        QVERIFY(editing.Add().isEmpty());
        QCOMPARE(model.entries().size(), 2);
        QCOMPARE(model.lookupRows().size(), 1);
    }

    void modifyBetweenKinds()
    {
        ParameterModel model;
        model.add(QStringLiteral("Count"), ParamKind::Number);
        Hands hands;
        ParameterEditing editing = hands.over(model);
        editing.setDevMode(true);

        // Number into Lookup: the notice, a fresh window, a row for the key.
        hands.kind = ParamKind::Lookup;
        hands.lookup = basicStaff();
        {
            ScopedMessageScript script({"Who"});
            QVERIFY(editing.Modify(QStringLiteral("Key1")));
            // texts() lists messages only, while shown() has the prompts too; that is why the
            // notice stands alone here and the name prompt is still the first thing shown.
            QCOMPARE(script->texts(), QStringList{ParameterEditing::LookupNotFoundText});
            QCOMPARE(script->shown().first().text, ParameterEditing::NamePrompt);
        }
        // The kind dialog opens on the kind the parameter has now, not on the Date that a fresh
        // Add would offer.
        QCOMPARE(hands.kindShown.last(), ParamKind::Number);
        QCOMPARE(model.entries().first().label, QStringLiteral("Who(Lookup)"));
        QCOMPARE(model.FindLookupDetailRow(QStringLiteral("Key1")), 0);

        // Lookup into Date keeps the row; back into Lookup the window is
        // filled from it, and an advanced answer rewrites it.
        hands.kind = ParamKind::Date;
        {
            ScopedMessageScript script({"Who"});
            QVERIFY(editing.Modify(QStringLiteral("Key1")));
        }
        QCOMPARE(model.entries().first().label, QStringLiteral("Who(Date)"));
        QCOMPARE(model.lookupRows().size(), 1);
        hands.kind = ParamKind::Lookup;
        hands.lookup = LookupSetup{2, QStringLiteral("N"), QStringLiteral("I"),
                                   QStringLiteral("SELECT Name AS N, ID AS I FROM [Staff Data]")};
        {
            ScopedMessageScript script({"Who"});
            QVERIFY(editing.Modify(QStringLiteral("Key1")));
            QCOMPARE(script->texts().size(), 0); // no notice: the row was found
        }
        // The window was opened with the row as it stood before the rewrite, even though the
        // parameter was a Date in between.
        QCOMPARE(hands.lookupShown.last()->sql, QStringLiteral("SELECT * FROM [tblStaff]"));
        QCOMPARE(hands.lookupShown.last()->displayField, QStringLiteral("Surname"));
        QCOMPARE(model.lookupRows().first().lstMode, QStringLiteral("2"));
        QCOMPARE(model.lookupRows().first().lstDisplayField, QStringLiteral("N"));

        // Cancel at the prompt, a closed window or no selection change nothing.
        const ParameterModel before = model;
        {
            ScopedMessageScript script({"cancel"});
            QVERIFY(!editing.Modify(QStringLiteral("Key1")));
        }
        hands.lookup.reset();
        {
            // The name Other is given and the set-up window is then closed. Name and kind may be
            // written only when every step has been answered, or the parameter would be left half
            // changed.
            ScopedMessageScript script({"Other"});
            QVERIFY(!editing.Modify(QStringLiteral("Key1")));
        }
        QVERIFY(!editing.Modify(QString()));
        // Compares the complete model, so a change to a label, a row or the key counter would show
        // as well.
        QVERIFY(model == before);
    }

    void removeKeepsTheOtherRowsTogether()
    {
        ParameterModel model;
        // Fields and query are derived from the name, A giving Ad, Ar and [A], so a row that got
        // mixed with its neighbour is visible at once.
        for (const QString &name :
             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            model.add(name, ParamKind::Lookup,
                      LookupSetup{1, name + QStringLiteral("d"), name + QStringLiteral("r"),
                                  QStringLiteral("SELECT * FROM [") + name + QStringLiteral("]")});
        }
        Hands hands;
        ParameterEditing editing = hands.over(model);
        {
            ScopedMessageScript script({"no"});
            QVERIFY(!editing.Remove(QStringLiteral("Key2")));
            QCOMPARE(script->shown().first().style, int(vbYesNo | vbInformation));
        }
        ScopedMessageScript script({"yes", "yes"});
        QVERIFY(editing.Remove(QStringLiteral("Key2")));
        // With no key there is nothing to remove, and the result is false even though a second yes
        // stands ready.
        QVERIFY(!editing.Remove(QString()));
        // The rows left over keep their own numbers and fields; row 3 is not renumbered to 2, as
        // Key3 still refers to it.
        QCOMPARE(model.lookupRows(),
                 (QList<LookupDetailRow>{{"1", "1", "SELECT * FROM [A]", "Ad", "Ar"},
                                         {"3", "1", "SELECT * FROM [C]", "Cd", "Cr"}}));
        // Still 3 after the removal, as the counter records the last number given out and not how
        // many parameters there are.
        QCOMPARE(model.lastParameterNumber(), qint16(3));
    }

    void systemTablesAreNotListed()
    {
        // The MSys prefix is matched with its case, so msysnotes stays. A name with a closing
        // bracket is dropped because table names are put in square brackets in the query, and the
        // bracket would end the name early.
        QCOMPARE(LookupData::usableTables({"MSysObjects", "msysnotes", "sqlite_sequence", "pg_stat",
                                           "Staff", "bad]name", "Staff Data"}),
                 (QStringList{"msysnotes", "Staff", "Staff Data"}));
        test::ScratchDatabases places;
        auto c = makeLookupDatabase(places);
        LookupRoad data(*c);
        // The order matters to the tests below: they choose by position, where 0 is Staff Data and
        // 2 is tblStaff.
        QCOMPARE(data.tableNames(), (QStringList{"Staff Data", "tblEmpty", "tblStaff"}));
    }

    void lookupSetupOnPostgres()
    {
        QELM_REQUIRE_POSTGRES();
        test::ScratchDatabases places(db::Backend::PostgreSQL);
        auto c = makeLookupDatabase(places);
        LookupRoad data(*c);
        const QStringList names = data.tableNames();
        QCOMPARE(names.size(), 3);
        QVERIFY(names.contains(QStringLiteral("Staff Data")));
        // PostgreSQL folds unquoted names to lower case, so tblStaff comes back as tblstaff and
        // the list cannot be compared with the one above. Only the quoted Staff Data is looked for
        // by its exact spelling.
        for (const QString &name : names)
            QVERIFY2(!name.startsWith(QLatin1String("pg_"))
                         && !name.contains(QLatin1String("MSys")),
                     qPrintable(name));
        LookupSetupState s(data);
        QVERIFY(s.open());
        QCOMPARE(s.tableText, QStringLiteral("Staff Data"));
        // Lowered before comparing for the same reason: ID was created unquoted and is reported as
        // id.
        QCOMPARE(s.fields.join(QLatin1Char(',')).toLower(), QStringLiteral("id,name"));
        s.setMode(2);
        s.setSQL(QStringLiteral("SELECT * FROM Nope"));
        s.setDisplayField(QStringLiteral("A"));
        s.setReturnField(QStringLiteral("B"));
        ScopedMessageScript script;
        QVERIFY(!s.ok());
        QCOMPARE(
            script->lastText().toLower(),
            QStringLiteral(
                "unable to find the table 'nope'. please ensure that it is spelled correctly."));
    }

    void basicSetupQuotesTheTable()
    {
        test::ScratchDatabases places;
        auto c = makeLookupDatabase(places);
        LookupRoad data(*c);
        LookupSetupState s(data);
        // open() starts in mode 1, the basic one, takes the first table, reads its columns with
        // the bracketed query and preselects the first column. The boxes of the advanced mode stay
        // empty.
        QVERIFY(s.open());
        QCOMPARE(s.Mode(), qint16(1));
        QCOMPARE(s.tableText, QStringLiteral("Staff Data"));
        QCOMPARE(s.fields, (QStringList{"ID", "Name"}));
        QCOMPARE(data.opened.last(), QStringLiteral("SELECT * FROM [Staff Data]"));
        QCOMPARE(s.displayText, QStringLiteral("ID"));
        QVERIFY(s.rtfSQL.isEmpty() && s.txtDisplayField.isEmpty());

        QVERIFY(s.chooseTable(2));
        s.displayText = QStringLiteral("Surname");
        s.returnText = QStringLiteral("PersonNo");
        ScopedMessageScript script;
        // In basic mode ok() builds the statement from the chosen table and hands out the two
        // chosen columns; nothing has to be written as SQL.
        QVERIFY(s.ok());
        QCOMPARE(s.Mode(), qint16(1));
        QCOMPARE(s.SQL(), QStringLiteral("SELECT * FROM [tblStaff]"));
        QCOMPARE(s.DisplayField(), QStringLiteral("Surname"));
        QCOMPARE(s.ReturnField(), QStringLiteral("PersonNo"));
        QCOMPARE(script->shown().size(), 0);

        // A typed table name is quoted too, so it cannot change the statement.
        s.tableText = QStringLiteral("tblStaff; DROP TABLE tblStaff");
        // Inside the brackets the whole text is one table name, and no such table exists. The
        // statement fails as a single query, and the count below shows tblStaff still there with
        // its row.
        QVERIFY(!s.ok());
        QCOMPARE(script->shown().last().title, QStringLiteral("SQL Error"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblStaff")).toInt(), 1);
    }

    void okFailuresKeepTheWindow_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("ret");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // A and B are real columns of tblEmpty, so the names are not at fault: with no row there
        // is no value to evaluate, and the display field is the first to be reported.
        QTest::newRow("no rows") << "SELECT * FROM tblEmpty"
                                 << "A"
                                 << "B"
                                 << ""
                                 << "There was a problem evaluating the Display Field. Please "
                                    "review this field and try again.";
        // Surname can be read, so the check passes the display field and stops at the return
        // field.
        QTest::newRow("bad return") << "SELECT * FROM tblStaff"
                                    << "Surname"
                                    << "Nope"
                                    << ""
                                    << "There was a problem evaluating the Return Field. Please "
                                       "review this field and try again.";
        QTest::newRow("no table")
            << "SELECT * FROM Nope"
            << "A"
            << "B"
            << "SQL Error"
            << "Unable to find the table 'Nope'. Please ensure that it is spelled correctly.";
        // Refused for its characters, with a message other than the one for a field that cannot be
        // evaluated.
        QTest::newRow("line break") << "SELECT * FROM tblStaff"
                                    << "Sur\nname"
                                    << "PersonNo"
                                    << ""
                                    << "The Display Field may not contain a comma or a line break.";
        QTest::newRow("comma") << "SELECT * FROM tblStaff"
                               << "Surname"
                               << "A,B"
                               << ""
                               << "The Return Field may not contain a comma or a line break.";
    }

    void okFailuresKeepTheWindow()
    {
        QFETCH(QString, sql);
        QFETCH(QString, display);
        QFETCH(QString, ret);
        QFETCH(QString, title);
        QFETCH(QString, message);
        test::ScratchDatabases places;
        auto c = makeLookupDatabase(places);
        LookupRoad data(*c);
        LookupSetupState s(data);
        s.open();
        // The mode is set before the fields because the setters follow it: in mode 2 they fill the
        // advanced boxes, in mode 1 they choose among the basic lists.
        s.setMode(2);
        s.setSQL(sql);
        s.setDisplayField(display);
        s.setReturnField(ret);
        ScopedMessageScript script;
        QVERIFY(!s.ok());
        QCOMPARE(script->lastText(), message);
        QCOMPARE(script->shown().last().title, title);
        QCOMPARE(script->shown().last().style, int(vbInformation));
        // The refused text is still there to be corrected.
        QCOMPARE(s.DisplayField(), display);
    }

    void advancedSqlIsKeptOnOneLine()
    {
        test::ScratchDatabases places;
        auto c = makeLookupDatabase(places);
        LookupRoad data(*c);
        LookupSetupState s(data);
        s.open();
        s.setMode(2);
        s.setSQL(QStringLiteral("SELECT Surname, PersonNo\r\nFROM tblStaff"));
        s.setDisplayField(QStringLiteral("Surname"));
        s.setReturnField(QStringLiteral("PersonNo"));
        QVERIFY(s.ok());
        // Carriage return and line feed together become one space, so the statement neither gains
        // a double space nor runs PersonNo into FROM.
        QCOMPARE(s.SQL(), QStringLiteral("SELECT Surname, PersonNo FROM tblStaff"));
    }

    void settersFollowTheBasicQuery()
    {
        test::ScratchDatabases places;
        auto c = makeLookupDatabase(places);
        LookupRoad data(*c);
        LookupSetupState s(data);
        s.open();
        // Older files name the table bare; ours bracket it.
        for (const QString &sql : {QStringLiteral("SELECT * FROM tblStaff"),
                                   QStringLiteral("SELECT * FROM [tblStaff]")}) {
            // Back to Staff Data before each pass; otherwise the second one would find tblStaff
            // already chosen by the first and prove nothing.
            s.chooseTable(0);
            s.setSQL(sql);
            // Switching to mode 1 is what reads the table name out of the query and chooses that
            // table.
            s.setMode(1);
            QCOMPARE(s.tableText, QStringLiteral("tblStaff"));
            s.setReturnField(QStringLiteral("Surname"));
            QCOMPARE(s.returnText, QStringLiteral("Surname"));
        }
        s.setSQL(QStringLiteral("select * from [Staff Data]"));
        s.setMode(1);
        // In lower case the query is not recognised as the basic form, so the table chosen before
        // stays, here tblStaff.
        QCOMPARE(s.tableText, QStringLiteral("tblStaff"));
        s.setMode(2);
        s.setDisplayField(QStringLiteral("NotAColumn"));
        QCOMPARE(s.DisplayField(), QStringLiteral("NotAColumn"));
        // The advanced box took the unknown name, while the basic choice stayed on PersonNo, the
        // first column of tblStaff. Each mode keeps its own fields, and DisplayField() answers for
        // the current one.
        QCOMPARE(s.displayText, QStringLiteral("PersonNo"));
    }

    void panelRunsTheWindows()
    {
        test::ScratchDatabases places;
        auto c = makeLookupDatabase(places);
        // The set-up window gets its data through this shared object, which is given a plain
        // pointer; the test still owns the connection.
        clsData::shared().setRDDataConnection(c.get());
        ParameterModel model;
        ParameterPanel panel(model);
        QCOMPARE(panel.lvwParameters->objectName(), QStringLiteral("lvwParameters"));
        int lookupWindows = 0;
        // Called once for each modal window, the kind dialog first and the set-up window after it.
        // The counter tells the Add pass from the Modify pass.
        ScopedRunner runner([&](QWidget *w) {
            if (auto *kind = qobject_cast<frmAddReportParameter *>(w)) {
                QCOMPARE(kind->windowTitle(), QStringLiteral("Add Report Parameter"));
                // Option 3 is the lookup kind, as the label Who(Lookup) below confirms.
                kind->optParameterType[3]->setChecked(true);
                kind->cmdOK->click();
            } else if (auto *setup = qobject_cast<frmLookupSetup *>(w)) {
                ++lookupWindows;
                if (lookupWindows == 1) {
                    QVERIFY(setup->fraAdvanced->isHidden());
                    // Position 2 is tblStaff. Its columns are listed in table order, so index 1 is
                    // Surname and index 0 is PersonNo.
                    setup->cmbTable_Click(2);
                    setup->cmbDisplayField->setCurrentIndex(1);
                    setup->cmbReturnField->setCurrentIndex(0);
                } else {
                    // Filled from the row: the table and both fields chosen.
                    QCOMPARE(setup->cmbTable->currentText(), QStringLiteral("tblStaff"));
                    QCOMPARE(setup->cmbDisplayField->currentText(), QStringLiteral("Surname"));
                    setup->tabSetup->setCurrentIndex(1);
                    QVERIFY(setup->fraBasic->isHidden());
                    // Changing to the advanced tab carries the basic query over, so the user goes
                    // on from it instead of from an empty box.
                    QCOMPARE(setup->rtfSQL->toPlainText(),
                             QStringLiteral("SELECT * FROM [tblStaff]"));
                    setup->rtfSQL->setPlainText(
                        QStringLiteral("SELECT Surname AS S, Hours FROM tblStaff"));
                    // The field has to be named as the query returns it, hence the alias S and not
                    // the column Surname.
                    setup->txtDisplayField->setText(QStringLiteral("S"));
                    setup->txtReturnField->setText(QStringLiteral("Hours"));
                }
                setup->cmdOK->click();
            }
        });
        // Only the two name prompts are scripted, one for Add and one for Modify; the windows
        // themselves go to the runner.
        ScopedMessageScript script({"Who", "Whom"});
        panel.cmdAddParameter->click();
        QCOMPARE(panel.lvwParameters->count(), 1);
        QCOMPARE(panel.lvwParameters->item(0)->text(), QStringLiteral("Who(Lookup)"));
        QCOMPARE(model.lookupRows(), (QList<LookupDetailRow>{{"1", "1", "SELECT * FROM [tblStaff]",
                                                              "Surname", "PersonNo"}}));
        // Modify works on the selected row, so one has to be current before the click.
        panel.lvwParameters->setCurrentRow(0);
        panel.cmdModifyParameter->click();
        QCOMPARE(panel.lvwParameters->item(0)->text(), QStringLiteral("Whom(Lookup)"));
        // The row keeps number 1 and is rewritten in place with mode 2 and the new query; no
        // second row appears.
        QCOMPARE(model.lookupRows(),
                 (QList<LookupDetailRow>{
                     {"1", "2", "SELECT Surname AS S, Hours FROM tblStaff", "S", "Hours"}}));
        QCOMPARE(script->texts(), QStringList{});
        // The shared object outlives this test while the connection is closed when c goes out of
        // scope, so the pointer is cleared first.
        clsData::shared().setRDDataConnection(nullptr);
    }
};

QELM_TEST_MAIN(TestParamEdit)
#include "tst_paramedit.moc"
