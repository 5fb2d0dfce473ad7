/*
 * Checks how a report definition travels between an SqlReport in memory and its text file. The
 * report holds a parameter model and a list of named statements; ReportFile turns it into text and
 * back, and TnrImport reads an older layout into the same structure. exampleReport() and
 * exampleBytes describe one report in both forms, so a change to one needs the same change in the
 * other. Failures come back as a status: a failed load leaves the report as it was, while a failed
 * import leaves it empty.
 */
#include "query/parametermodel.h"
#include "query/reportfile.h"
#include "query/sqlreport.h"
#include "query/tnrimport.h"

#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::quillet;

namespace {

// The file's own example: a date parameter StartDate and a basic lookup
// Person on tblPeople, with two statements.
SqlReport exampleReport()
{
    SqlReport r;
    r.parameters.add(QStringLiteral("StartDate"), ParamKind::Date);
    // The setup lists the mode, a field, the return field and the query, in the order in which
    // they follow the name on the parameter's line in the file.
    r.parameters.add(QStringLiteral("Person"), ParamKind::Lookup,
                     LookupSetup{1, QStringLiteral("FullName"), QStringLiteral("PersonNo"),
                                 QStringLiteral("SELECT * FROM tblPeople")});
    r.AddStatement(
        QStringLiteral("Staff"),
        QStringLiteral("SELECT Hours FROM tblStaff\r\nWHERE PersonNo = Person(Lookup)\r\n"));
    // Has no line end, unlike the first statement. Saving adds one and loading keeps it, so this
    // text comes back with a CRLF and a reloaded report has to be compared part by part.
    r.AddStatement(QStringLiteral("Totals"), QStringLiteral("SELECT Count(*) AS N FROM tblStaff"));
    return r;
}

// A first line that identifies the file, the parameter count, one p line for each parameter, a row
// of number signs, the statement count and the statements, each under its tablename line. A p line
// starts with the kind (0 date, 1 number, 2 string, 3 lookup) and the name; a lookup adds its
// mode, two fields and query. The end mark tablename=endreport closes the file without a line end.
const QByteArray exampleBytes = "vantrellexavofile\r\n"
                                "noofparams=2\r\n"
                                "p1=0,StartDate\r\n"
                                "p2=3,Person,1,FullName,PersonNo,SELECT * FROM tblPeople\r\n"
                                "##########\r\n"
                                "2\r\n"
                                "tablename=Staff\r\n"
                                "SELECT Hours FROM tblStaff\r\n"
                                "WHERE PersonNo = Person(Lookup)\r\n"
                                "tablename=Totals\r\n"
                                "SELECT Count(*) AS N FROM tblStaff\r\n"
                                "tablename=endreport";

} // namespace

class TestReportFile : public QObject
{
    Q_OBJECT

private slots:
    void parameterKeysAndLabels()
    {
        ParameterModel m;
        QCOMPARE(m.add(QStringLiteral("Start"), ParamKind::Date), QStringLiteral("Key1"));
        QCOMPARE(m.entries().first().label, QStringLiteral("Start(Date)"));
        QCOMPARE(m.add(QStringLiteral("End"), ParamKind::Date), QStringLiteral("Key2"));
        QVERIFY(m.remove(QStringLiteral("Key1")));
        // One parameter is left at this point, yet the new key is Key3: a removed number is not
        // given out again, so an old key cannot come to mean another parameter.
        QCOMPARE(m.add(QStringLiteral("Other"), ParamKind::String), QStringLiteral("Key3"));
        // Only lookups have a detail row; for other kinds the search answers -1.
        QCOMPARE(m.FindLookupDetailRow(QStringLiteral("Key3")), -1);
        QCOMPARE(ParameterLabel::ParameterKindFromLabel(QStringLiteral("A(Number)")),
                 ParamKind::Number);
        // The name ends at the first bracket, so a name that holds a bracket itself does not come
        // back whole from its label.
        QCOMPARE(ParameterLabel::ParameterNameFromLabel(QStringLiteral("A(B(Number)")),
                 QStringLiteral("A"));
        // The objects for a host: the lookup fields only on the lookup.
        SqlReport r = exampleReport();
        const QList<clsParameter *> objects = r.parameters.makeReportParameters(this);
        QCOMPARE(objects.size(), 2);
        QCOMPARE(objects.at(0)->property("ParamType").toInt(), 0);
        QCOMPARE(objects.at(0)->property("SQL").toString(), QString());
        QCOMPARE(objects.at(1)->property("ParameterName").toString(), QStringLiteral("Person"));
        QCOMPARE(objects.at(1)->property("ReturnField").toString(), QStringLiteral("PersonNo"));
        QCOMPARE(objects.at(1)->property("Mode").toInt(), 1);
        qDeleteAll(objects);
    }

    void writesTheExampleBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SQL.lxr"));
        QVERIFY(ReportFile::save(exampleReport(), path, false));
        QCOMPARE(test::fileBytes(path), exampleBytes);

        // Read back into an emptied report: the same parameters and
        // statements; written again, the same bytes.
        SqlReport back;
        QCOMPARE(ReportFile::load(path, back), ReportFile::Status::Loaded);
        QCOMPARE(back.parameters.entries(), exampleReport().parameters.entries());
        QCOMPARE(back.parameters.lookupRows(), exampleReport().parameters.lookupRows());
        QCOMPARE(back.parameters.reportParameters(), exampleReport().parameters.reportParameters());
        QCOMPARE(back.statementNames(), (QStringList{"Staff", "Totals"}));
        QCOMPARE(back.statements.at(1).text,
                 QStringLiteral("SELECT Count(*) AS N FROM tblStaff\r\n"));
        QVERIFY(ReportFile::save(back, path, false));
        QCOMPARE(test::fileBytes(path), exampleBytes);
        // Reads the names straight from the file, with no report to load into; the end mark is not
        // among them.
        QCOMPARE(ReportFile::statementNames(path), (QStringList{"Staff", "Totals"}));
    }

    // With nothing to hold, the text still has both counts, the row of number signs and the end
    // mark, and the parser takes it as a valid report.
    void emptyReport()
    {
        QString text;
        QVERIFY(ReportFile::toText(SqlReport(), &text));
        QCOMPARE(text, QStringLiteral("vantrellexavofile\r\nnoofparams=0\r\n##########\r\n0\r\n"
                                      "tablename=endreport"));
        SqlReport r;
        QCOMPARE(ReportFile::parse(text, r), ReportFile::Status::Loaded);
        QVERIFY(r.statements.isEmpty());
    }

    void readsWhatTheLayoutAllows()
    {
        QString text = QStringLiteral("vantrellexavofile\r\nnoofparams=10\r\n");
        // Nine string parameters bring the next one to p10, a line number of two digits. It has to
        // stay the tenth entry, with Key10 and the kind Number.
        for (int i = 1; i <= 9; ++i)
            text += QStringLiteral("p%1=2,S%1\r\n").arg(i);
        text += QStringLiteral("p10=1,Total\r\n"
                               "##########\r\n"
                               "5\r\n"
                               "tablename=A\r\nSELECT 1\r\nFROM x\r\n"
                               "tablename=endreport");
        SqlReport r;
        QCOMPARE(ReportFile::parse(text, r), ReportFile::Status::Loaded);
        QCOMPARE(r.parameters.entries().at(9).label, QStringLiteral("Total(Number)"));
        QCOMPARE(r.parameters.entries().at(9).key, QStringLiteral("Key10"));
        QCOMPARE(r.parameters.reportParameters().at(9).ParamType, 1);
        // A count above the sections stops at the end mark.
        QCOMPARE(r.statements.size(), 1);
        QCOMPARE(r.statements.at(0).text, QStringLiteral("SELECT 1\r\nFROM x\r\n"));

        // A lookup query with commas reads back whole; two lookups stay apart.
        const QString lookups = QStringLiteral(
            "vantrellexavofile\r\nnoofparams=2\r\n"
            "p1=3,Who,2,FullName,PersonNo,SELECT PersonNo, FullName FROM tblPeople ORDER BY "
            "FullName, PersonNo\r\n"
            "p2=3,Dept,1,Name,DeptNo,SELECT * FROM tblDept\r\n"
            "##########\r\n1\r\ntablename=A\r\nSELECT 1\r\ntablename=B\r\nSELECT 2\r\n"
            "tablename=endreport");
        SqlReport l;
        QCOMPARE(ReportFile::parse(lookups, l), ReportFile::Status::Loaded);
        // Only the first five commas of a lookup line separate its parts. The query comes last, so
        // the commas inside it belong to it.
        QCOMPARE(
            l.parameters.reportParameters().at(0).SQL,
            QStringLiteral("SELECT PersonNo, FullName FROM tblPeople ORDER BY FullName, PersonNo"));
        QCOMPARE(l.parameters.reportParameters().at(0).Mode, qint16(2));
        // The first column ties the row to the second parameter. Mode, query and the two fields
        // follow, in another order than on the file's line.
        QCOMPARE(l.parameters.lookupRows().at(1),
                 (LookupDetailRow{"2", "1", "SELECT * FROM tblDept", "Name", "DeptNo"}));
        // A smaller count leaves the other sections unread.
        QCOMPARE(l.statementNames(), QStringList{"A"});
    }

    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const int notValid = int(ReportFile::Status::NotValid);
        const int malformed = int(ReportFile::Status::Malformed);
        const QString valid = ReportFile::NotValidText;
        // The first line is compared with its case. A file without the right one is NotValid and
        // gets the plain message; a file that has it but breaks off or cannot be read further on
        // is Malformed, and the message gives the reason.
        QTest::newRow("magic case") << "VantrelLexavoFile\r\nnoofparams=0" << notValid << valid;
        QTest::newRow("empty") << "" << notValid << valid;
        QTest::newRow("count not a number")
            << "vantrellexavofile\r\nnoofparams=x\r\n##########\r\n0\r\ntablename=endreport"
            << malformed << valid + ": the file is damaged or cut short.";
        // Announces two parameters but ends after the first.
        QTest::newRow("cut in the parameters")
            << "vantrellexavofile\r\nnoofparams=2\r\np1=0,A" << malformed
            << valid + ": the file is damaged or cut short.";
        QTest::newRow("kind not a digit")
            << "vantrellexavofile\r\nnoofparams=1\r\np1=x,A\r\n##########\r\n0\r\ntablename="
               "endreport"
            << malformed << valid + ": the file is damaged or cut short.";
        // A lookup needs its mode, two fields and a query after the name; this line stops after
        // the mode.
        QTest::newRow("lookup short") << "vantrellexavofile\r\nnoofparams=1\r\np1=3,A,1\r\n########"
                                         "##\r\n0\r\ntablename=endreport"
                                      << malformed << valid + ": the file is damaged or cut short.";
        QTest::newRow("statement count missing")
            << "vantrellexavofile\r\nnoofparams=0\r\n##########" << malformed
            << valid + ": the file is damaged or cut short.";
    }

    void badFilesChangeNothing()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.lxr"));
        test::writeBytes(path, text.toUtf8());
        // Filled beforehand, so a loader that stored part of what it had read before failing would
        // show up in the last comparison.
        SqlReport r = exampleReport();
        ScopedMessageScript script;
        QCOMPARE(int(ReportFile::load(path, r)), status);
        QCOMPARE(script->texts(), QStringList{message});
        QVERIFY(r == exampleReport());
    }

    // A lookup's detail row belongs to its key. It outlives a change to another kind, is rewritten
    // when the parameter becomes a lookup again, and goes only when the parameter is removed.
    void modifyKeepsOneDetailRow()
    {
        SqlReport r;
        const QString key = r.parameters.add(QStringLiteral("P"), ParamKind::Lookup,
                                             LookupSetup{1, "A", "B", "SELECT * FROM T"});
        // Made a String, the row stays but is not saved.
        QVERIFY(r.parameters.modify(key, QStringLiteral("P"), ParamKind::String));
        QString text;
        QVERIFY(ReportFile::toText(r, &text));
        QVERIFY(text.contains(QStringLiteral("p1=2,P\r\n")));
        // A lookup again: the row is rewritten, not doubled.
        QVERIFY(r.parameters.modify(key, QStringLiteral("P"), ParamKind::Lookup,
                                    LookupSetup{2, "C", "D", "SELECT C, D FROM U"}));
        QCOMPARE(r.parameters.lookupRows().size(), 1);
        QVERIFY(ReportFile::toText(r, &text));
        QVERIFY(text.contains(QStringLiteral("p1=3,P,2,C,D,SELECT C, D FROM U\r\n")));
        QVERIFY(r.parameters.remove(key));
        QVERIFY(r.parameters.lookupRows().isEmpty());
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir dir;
        ScopedMessageScript script;
        QVERIFY(!ReportFile::save(exampleReport(), dir.filePath(QStringLiteral("no/such/SQL.lxr")),
                                  false));
        QCOMPARE(script->shown().size(), 1);
        // The folders in the path do not exist, and 76 is the Visual Basic number for a path not
        // found.
        QVERIFY(
            script->lastText().startsWith(QStringLiteral("Unable to save the report file: 76")));
    }

    void importsOlderFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.tnr"));
        // In the older layout a lookup names a table where the newer one has a query, so
        // tblChildren is imported as SELECT * FROM tblChildren with mode 1. Statements refer to
        // parameters by number, as in %V#P1% or %v#p2%, in either case; the import puts the
        // parameter's label there, such as From(Date).
        test::writeBytes(path, "tndmlexavofile\r\n"
                               "version=2\r\n"
                               "noofparams=2\r\n"
                               "p1=0,From\r\n"
                               "p2=3,Child,ChildName,ChildNo,tblChildren\r\n"
                               "unused\r\n"
                               "unused\r\n"
                               "2\r\n"
                               "unused\r\n"
                               "tablename=Attendance\r\n"
                               "SELECT * FROM tblDays WHERE Day >= %V#P1%\r\n"
                               "AND ChildNo = %v#p2%\r\n"
                               "tablename=Rest\r\n"
                               "SELECT 1");
        // Starts out filled, so the check of the names also shows that an import replaces the old
        // statements and does not add to them.
        SqlReport r = exampleReport();
        QCOMPARE(TnrImport::import(path, r), ReportFile::Status::Loaded);
        QCOMPARE(r.statementNames(), (QStringList{"Attendance", "Rest"}));
        QCOMPARE(r.statements.at(0).text,
                 QStringLiteral("SELECT * FROM tblDays WHERE Day >= From(Date)\r\n"
                                "AND ChildNo = Child(Lookup)\r\n"));
        // Runs to the end of the file without an end mark.
        QCOMPARE(r.statements.at(1).text, QStringLiteral("SELECT 1\r\n"));
        QCOMPARE(r.parameters.reportParameters().size(), 2);
        QString text;
        // Once imported, the report is written in the current layout like any other.
        QVERIFY(ReportFile::toText(r, &text));
        QVERIFY(text.contains(
            QStringLiteral("p2=3,Child,1,ChildName,ChildNo,SELECT * FROM tblChildren\r\n")));

        // S empty: one statement, named ReportDetails without a section line.
        test::writeBytes(path, "tndmlexavofile\r\nversion=\r\nnoofparams=0\r\nunused\r\n"
                               "SELECT Name\r\nFROM tblChildren");
        QCOMPARE(TnrImport::import(path, r), ReportFile::Status::Loaded);
        QCOMPARE(r.statementNames(), QStringList{"ReportDetails"});
        QCOMPARE(r.statements.at(0).text, QStringLiteral("SELECT Name\r\nFROM tblChildren\r\n"));

        ScopedMessageScript script;
        // The importer does not accept the first line of the current layout, just as each format
        // is known by its own.
        test::writeBytes(path, "vantrellexavofile\r\n");
        QCOMPARE(TnrImport::import(path, r), ReportFile::Status::NotValid);
        QCOMPARE(script->lastText(), QStringLiteral("This is not a valid Tindral Report"));
        // The report held ReportDetails from the import before, so a failed import empties it,
        // whereas ReportFile::load() leaves it alone.
        QVERIFY(r == SqlReport());
        test::writeBytes(path, "tndmlexavofile\r\nv=1\r\nnoofparams=abc\r\n");
        QCOMPARE(TnrImport::import(path, r), ReportFile::Status::Malformed);
        QVERIFY(r == SqlReport());
    }
};

QELM_TEST_MAIN(TestReportFile)
#include "tst_reportfile.moc"
