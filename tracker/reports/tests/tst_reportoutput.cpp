/*
 * Runs reports against a small staff database and checks what each kind of output leaves behind:
 * calls on a report engine, printed PDFs, a filled HTML page or merged letters. Each case starts
 * from init's three staff and a new runner, writes a report file that names its output and
 * document, and loads it; the run follows from a click once the filter is typed, or from values
 * passed in the load itself. The engine factory, window hook and document opener are set through
 * static calls, so they would outlast a case if cleanup did not empty them. The merge functions
 * are also tried alone on short fragments, which needs neither a report nor LibreOffice.
 */
#include "ctlreporter.h"
#include "frmreportpreview.h"
#include "reportdatabase.h"
#include "reportengine.h"
#include "reportmailmerge.h"
#include "reportsfixture.h"
#include "reportwindows.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/zipwriter.h"
#include "platform/toolbox/processfolder.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include "testmain.h"

#include <sys/stat.h>

using namespace qelm;
using namespace reportstest;

namespace {

// Makes the parent folders first, so a caller can name src + "/META-INF/manifest.xml" before that
// folder exists. The text goes out as UTF-8 and the file is not opened in text mode, so "\r\n"
// lands exactly as joined by the caller. An existing file is replaced. The path comes back so that
// a call can be nested in another.
QString write(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A fixture that cannot be written ends the whole test program here, instead of showing up
    // later as a puzzling failure in some case.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text.toUtf8());
    return path;
}

// The record lives in a function static because the factory hands each FakeEngine away and the
// case keeps no pointer to it. The list can therefore still be read after the engine is gone.
QStringList &engineCalls()
{
    static QStringList calls;
    return calls;
}

// Does no reporting: its setters and actions append one text to engineCalls() in the order they
// arrive, so a case can compare the whole conversation as a list of strings. A change in the order
// of the runner's calls fails that comparison just as a missing call does.
class FakeEngine : public ReportEngine
{
public:
    void reset() override { engineCalls() << QStringLiteral("112"); }
    void setReportFileName(const QString &p) override { engineCalls() << "3=" + p; }
    void discardSavedData() override { engineCalls() << QStringLiteral("102"); }
    void setSubreportToChange(const QString &n) override { engineCalls() << "108=" + n; }
    // Keeps the file name without its folder, so the expected text does not depend on where the
    // report database was put: index 0 with ".../repDB.mdb" is recorded as "32(0)=repDB.mdb".
    void setDataFile(qint16 i, const QString &p) override
    {
        engineCalls() << QStringLiteral("32(%1)=").arg(i) + QFileInfo(p).fileName();
    }
    // Two subreports, sub0 and sub1, are enough to show that the data file is set again for each
    // of them and not just once for the report.
    qint16 subreportCount() override { return 2; }
    QString subreportName(qint16 j) override { return QStringLiteral("sub%1").arg(j); }
    void setWindowControls(bool on) override { engineCalls() << QStringLiteral("34=%1").arg(on); }
    void setDestination(qint32 d) override { engineCalls() << QStringLiteral("24=%1").arg(d); }
    void setPrintFileType(qint32 t) override { engineCalls() << QStringLiteral("67=%1").arg(t); }
    void setAction(qint16 a) override { engineCalls() << QStringLiteral("17=%1").arg(a); }
    // Joins names and values by position into one line, such as "Name=%o%", so that a single
    // comparison covers the connection, the job name and the pairs.
    void setRunnerData(const QString &connection, const QStringList &fields,
                       const QVariantList &values, const QString &jobName) override
    {
        QStringList given;
        // value(i) gives an empty variant past the end, so a values list shorter than the names is
        // recorded as "Name=" and shows up in the comparison without reading out of range.
        for (qsizetype i = 0; i < fields.size(); ++i)
            given << fields.at(i) + QLatin1Char('=') + values.value(i).toString();
        engineCalls()
            << QStringLiteral("runner %1 (%2): %3").arg(connection, jobName, given.join(", "));
    }
};

// A zip made of the files under a folder, in the order given.
void zipFolder(const QString &folder, const QStringList &names, const QString &archive)
{
    // Both letter formats find their parts by path inside the package, so entries have to be named
    // relative to the folder: "META-INF/manifest.xml", neither "manifest.xml" nor an absolute
    // path.
    ZipWriter writer(archive);
    writer.setBaseFolder(folder);
    writer.setKeepFolderNames(true);
    for (const QString &name : names)
        writer.addPath(QDir(folder).filePath(name));
    writer.write();
}

// Builds a minimal OpenDocument letter holding both kinds of place a merge has to fill: a
// database-display field for UserRealName and a plain «UserCardIdentifier» marker in running text.
// The parts are written to an "odt" folder under dir and then zipped.
QString odtLetter(const QString &dir)
{
    const QString src = QDir(dir).filePath(QStringLiteral("odt"));
    // This part has to hold the bare media type with nothing after it; write adds no line end.
    write(src + "/mimetype", QStringLiteral("application/vnd.oasis.opendocument.text"));
    write(src + "/META-INF/manifest.xml",
          QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                         "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                         "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
                         "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                         "<manifest:file-entry manifest:full-path=\"content.xml\" "
                         "manifest:media-type=\"text/xml\"/></manifest:manifest>"));
    write(src + "/content.xml",
          QStringLiteral(
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
              "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
              "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
              "office:version=\"1.2\"><office:body><office:text>"
              "<text:p>Dear <text:database-display text:table-name=\"q\" "
              "text:table-type=\"query\" text:database-name=\"d\" "
              "text:column-name=\"UserRealName\">&lt;UserRealName&gt;</text:database-display>,"
              "</text:p><text:p>Card «UserCardIdentifier» is ready.</text:p>"
              "</office:text></office:body></office:document-content>"));
    // The letter goes into dir itself, beside the report file that outputReport writes there,
    // because the report names its document by file name alone.
    const QString letter = QDir(dir).filePath(QStringLiteral("Letter.odt"));
    // The mimetype entry is listed first because OpenDocument expects it at the start of the
    // package, where the file type can be recognised without unpacking. Sorting this list would
    // lose that.
    zipFolder(src,
              {QStringLiteral("mimetype"), QStringLiteral("META-INF/manifest.xml"),
               QStringLiteral("content.xml")},
              letter);
    return letter;
}

// The Word counterpart of odtLetter, with the two ways Word stores a merge field: a complex field
// made of begin, separate and end runs, and a fldSimple element that carries its instruction in an
// attribute.
QString docxLetter(const QString &dir)
{
    const QString src = QDir(dir).filePath(QStringLiteral("docx"));
    // The general rule for xml parts is not enough for the body: the Override is what declares
    // word/document.xml to be the main document.
    write(
        src + "/[Content_Types].xml",
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                       "</Types>"));
    // The package relationship leads a reader from the archive to word/document.xml. Without it
    // the body would be just a part that nothing points at.
    write(src + "/_rels/.rels",
          QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                         "officeDocument/2006/relationships/officeDocument\" "
                         "Target=\"word/document.xml\"/></Relationships>"));
    // The first field's instruction is split over two runs, " MERGE" and "FIELD UserRealName ", as
    // Word may do. A search of the raw XML for "MERGEFIELD UserRealName" finds nothing here, so
    // the merge has to join the runs before it reads the name.
    write(src + "/word/document.xml",
          QStringLiteral(
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
              "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
              "<w:p><w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
              "<w:r><w:instrText xml:space=\"preserve\"> MERGE</w:instrText></w:r>"
              "<w:r><w:instrText xml:space=\"preserve\">FIELD UserRealName </w:instrText></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
              "<w:r><w:t>«UserRealName»</w:t></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
              "<w:p><w:fldSimple w:instr=\" MERGEFIELD UserCardIdentifier \"><w:r><w:t>x</w:t>"
              "</w:r></w:fldSimple></w:p>"
              "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"));
    const QString letter = QDir(dir).filePath(QStringLiteral("Letter.docx"));
    zipFolder(src,
              {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
               QStringLiteral("word/document.xml")},
              letter);
    return letter;
}

} // namespace

// Holds the database and runner that init rebuilds for each case and a folder that all cases
// share. Cases reuse names in that folder, such as "Staff List.rvr" and "page.html", so each one
// has to write its own files before loading and must not count on what an earlier case left.
class TstReportOutput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Qt Test runs the slots in the order declared here. Moving this one below a case that loads
    // the generator would break its first check.
    void engineNotInTheBuildIsSaid();
    void engineOutputUsesTheReportDatabase();
    void layoutReadsTheReportTablesWithTheStaffLookUpsBeside_data();
    void layoutReadsTheReportTablesWithTheStaffLookUpsBeside();
    void htmlPageFillsItsMarksAndExports();
    void htmlTemplateLineIsQuotedSpelledOut();
    void mergeFillsFieldsAndMarkers();
    void mergedLettersReadByLibreOffice_data();
    void mergedLettersReadByLibreOffice();

private:
    QString outputReport(const QString &output, const QString &document);
    // Declared before the runner so that, should cleanup not have run, the runner is still
    // destroyed before the database it works on.
    std::unique_ptr<StaffDatabase> m_db;
    std::unique_ptr<ctlReporter> m_runner;
    QTemporaryDir m_dir;
};

// The names are chosen for the checks: the apostrophe in "Bob O'Neil" has to survive SQL quoting,
// and the brackets in "Cat <Jones>" have to be escaped in XML and come out again as typed in a
// PDF. Several cases expect a total of exactly three, so adding staff here changes their results.
void TstReportOutput::init()
{
    m_db = std::make_unique<StaffDatabase>();
    m_db->addStaff(guidFor(1), QStringLiteral("Ann Smith"));
    m_db->addStaff(guidFor(2), QStringLiteral("Bob O'Neil"));
    m_db->addStaff(guidFor(3), QStringLiteral("Cat <Jones>"));
    m_db->openShared();
    m_runner = std::make_unique<ctlReporter>();
    m_runner->setConnectionString(m_db->connectionString());
    // Emptied last, so that the first entry a case reads comes from its own run.
    engineCalls().clear();
}

// Qt Test calls this after a failed or skipped case too. The hook and the opener may hold
// references to locals of the case that has just ended, so they have to go before the next case
// can trigger them. The runner is dropped before its database.
void TstReportOutput::cleanup()
{
    ReportEngine::setFactory({});
    ReportWindows::setHook({});
    ReportMailMerge::setOpener({});
    m_runner.reset();
    m_db.reset();
}

// Writes a report with two tables: "staff", filtered by the first parameter, and "leave", a count
// over all users that ignores the filter. The file's base name becomes the report's title, which
// cases meet again as the job name, the preview's ReportName and the PDF's name. A second call
// replaces the file of the first.
QString TstReportOutput::outputReport(const QString &output, const QString &document)
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("Staff List.rvr"));
    // %v#p1% marks where the text of parameter box 1 goes: typing %o% gives LIKE '%o%'. The quotes
    // belong to this statement, while other reports here write the mark without them. The document
    // line is a bare file name, looked for beside the report.
    write(path,
          QStringList{QStringLiteral("rtvlexavofile"), QStringLiteral("Output=") + output,
                      QStringLiteral("Parameters=1"),
                      QStringLiteral("p1=1,Name,UserRealName,,tblUsers"), QString(), document,
                      QStringLiteral("2"), QString(), QStringLiteral("tablename=staff"),
                      QStringLiteral("SELECT UserRealName, UserCardIdentifier FROM tblUsers"),
                      QStringLiteral("WHERE UserRealName LIKE '%v#p1%' ORDER BY UserRealName"),
                      QStringLiteral("tablename=leave"),
                      QStringLiteral("SELECT COUNT(*) AS Total FROM tblUsers"),
                      QStringLiteral("tablename=endreport")}
              .join(QStringLiteral("\r\n")));
    return path;
}

// Swaps in the recording engine, runs the report once, and then checks both sides: what the engine
// was told, and what the report database on disk holds for it to read.
void TstReportOutput::engineOutputUsesTheReportDatabase()
{
    // Has to be in place before the click, which is when the runner asks for an engine.
    ReportEngine::setFactory([] { return std::make_unique<FakeEngine>(); });
    ScopedMessageScript script;
    QVERIFY(
        m_runner->LoadReport(outputReport(QStringLiteral("Crystal"), QStringLiteral("staff.kvz"))));
    qobject_cast<QLineEdit *>(m_runner->parameterBox(1))->setText(QStringLiteral("%o%"));
    m_runner->cmdDoCRXClick();
    QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
    // The folder and name are joined with nothing between them, so ReportFolder() has to end in a
    // separator for the expected path to match.
    const QString reportFile = m_runner->ReportFolder() + QStringLiteral("staff.kvz");
    // The engine is told the runner's staff database (for its look-ups), the
    // values entered by name and the report's title (the job's name).
    QCOMPARE(engineCalls().value(0),
             QStringLiteral("runner %1 (Staff List): Name=%o%").arg(m_db->connectionString()));
    // Checked on its own above because it carries the connection string; taking it off leaves a
    // plain sequence to compare.
    engineCalls().removeFirst();
    // The data file is set three times: under an empty subreport name first, then under sub0 and
    // sub1, each time right after the name is given, since the setting applies to the subreport
    // last named. The call recorded as 17 has to come last, after the settings it acts on.
    QCOMPARE(engineCalls(), (QStringList{"112", "3=" + reportFile, "102", "108=", "32(0)=repDB.mdb",
                                         "108=sub0", "32(0)=repDB.mdb", "108=sub1",
                                         "32(0)=repDB.mdb", "34=1", "24=0", "67=0", "17=1"}));
    // Opens the database file through a connection of its own, so the counts below come from what
    // the run stored and not from anything the runner still holds.
    std::unique_ptr<db::Connection> c(db::Connection::open(
        db::ConnectionString::forFile(ReportDatabase::pathFor(m_runner->ReportFolder()))));
    // Of the three names, "Bob O'Neil" and "Cat <Jones>" contain an o and "Ann Smith" does not,
    // which leaves two rows.
    QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM staff")).toInt(), 2);
    // scalar reads the first row, which is Bob because the report's statement sorts by name.
    QCOMPARE(c->scalar(QStringLiteral("SELECT UserRealName FROM staff")).toString(),
             QStringLiteral("Bob O'Neil"));
    // This table has no WHERE clause, so it counts all three staff although the other one was
    // filtered down to two.
    QCOMPARE(c->scalar(QStringLiteral("SELECT Total FROM leave")).toInt(), 3);
}

// The generator itself, from a host's call with values: the layout prints
// the report's own filtered table and a look-up in the staff database beside
// it, as a PDF named after the report; a layout whose query cannot run
// prints nothing and the run answers false after the failure box. Each
// layout has a list parameter, so the second run meets none of the first
// run's parameter objects.
void TstReportOutput::layoutReadsTheReportTablesWithTheStaffLookUpsBeside_data()
{
    QTest::addColumn<db::Backend>("backend");
    QTest::newRow("SQLite") << db::Backend::SQLite;
    QTest::newRow("PostgreSQL") << db::Backend::PostgreSQL;
}

// Makes two layout packages that differ just in the query behind one label, and two reports that
// use them. The good one runs first and the failing one second, so the second run also shows that
// the files and the PDF of the first are neither repeated nor disturbed.
void TstReportOutput::layoutReadsTheReportTablesWithTheStaffLookUpsBeside()
{
    QFETCH(db::Backend, backend);
    if (!ComponentRegistry::instance().metaObject(QLatin1String(QuilletReportEngine::ProgId)))
        QSKIP("the report generator is not in this build");
    if (backend == db::Backend::PostgreSQL) {
        QELM_REQUIRE_POSTGRES();
        // init has already built a SQLite pair. The runner is released before its database is
        // replaced, and the same three staff are added again so that both rows can share every
        // check below.
        m_runner.reset();
        m_db = std::make_unique<StaffDatabase>(db::Backend::PostgreSQL);
        m_db->addStaff(guidFor(1), QStringLiteral("Ann Smith"));
        m_db->addStaff(guidFor(2), QStringLiteral("Bob O'Neil"));
        m_db->addStaff(guidFor(3), QStringLiteral("Cat <Jones>"));
        m_runner = std::make_unique<ctlReporter>();
        m_runner->setConnectionString(m_db->connectionString());
    }
    // Stays in place for both runs, so a count that is still one at the end proves that the
    // failing run printed nothing.
    test::PdfFolder pdfs;
    const QString folder = m_dir.filePath(QStringLiteral("engine"));
    // Writes a layout and its SQL file under folder/name and zips the pair as folder/name.kvz.
    // Just the "Chosen" query varies between calls.
    const auto layout = [&](const QString &name, const QString &staffQuery) {
        const QString src = QDir(folder).filePath(name);
        QStringList lines{QStringLiteral("QelmLayoutFile"),   QStringLiteral("###########"),
                          QStringLiteral("NumberOfLabels=2"), QStringLiteral("NumberOfPictures=0"),
                          QStringLiteral("PageHeight=16839"), QStringLiteral("PageWidth=11907")};
        // Label 1 shows the look-up over everyone and label 2 the report's own filtered table.
        // Labels are numbered from 1 and this list from 0, hence tags.at(i - 1).
        const QStringList tags{QStringLiteral("DATA:Everyone.Total"),
                               QStringLiteral("DATA:Chosen.UserRealName")};
        for (int i = 1; i <= 2; ++i) {
            const QString l = QStringLiteral("Label(%1).").arg(i);
            // Tops of 600 and 1200 with a height of 300 keep the two labels apart, so their texts
            // do not overlap in the PDF that is read back.
            lines << l + QStringLiteral("Top=%1").arg(i * 600) << l + QStringLiteral("Left=500")
                  << l + QStringLiteral("Height=300") << l + QStringLiteral("Width=5000")
                  << l + QStringLiteral("Caption=") << l + QStringLiteral("FontName=Arial")
                  << l + QStringLiteral("FontSize=10") << l + QStringLiteral("FontBold=False")
                  << l + QStringLiteral("FontItalic=False")
                  << l + QStringLiteral("FontUnderline=False")
                  << l + QStringLiteral("FontStrikeThru=False") << l + QStringLiteral("ForeColor=0")
                  << l + QStringLiteral("BackColor=16777215") << l + QStringLiteral("Alignment=0")
                  << l + QStringLiteral("Border=0") << l + QStringLiteral("Tag=") + tags.at(i - 1);
        }
        write(src + QStringLiteral("/Layout.qelm"), lines.join(QStringLiteral("\r\n")));
        // "Everyone" reads tblUsers, which belongs to the staff database, while "Chosen" gets its
        // query from the caller and reads a table the report makes. With three staff the first
        // gives "everyone: 3". Both have to work in one run, which is the point of the case.
        write(src + QStringLiteral("/sql.lxr"),
              QStringList{QStringLiteral("vantrellexavofile"), QStringLiteral("noofparams=1"),
                          QStringLiteral("p1=3,Person,1,UserRealName,UserID,SELECT UserID, "
                                         "UserRealName FROM tblUsers ORDER BY UserRealName"),
                          QStringLiteral("##########"), QStringLiteral("2"),
                          QStringLiteral("tablename=Everyone"),
                          QStringLiteral("SELECT 'everyone: ' & COUNT(*) AS Total FROM tblUsers"),
                          QStringLiteral("tablename=Chosen"), staffQuery,
                          QStringLiteral("tablename=endreport")}
                  .join(QStringLiteral("\r\n")));
        zipFolder(src, {QStringLiteral("Layout.qelm"), QStringLiteral("sql.lxr")},
                  QDir(folder).filePath(name + QStringLiteral(".kvz")));
    };
    layout(QStringLiteral("filtered"),
           QStringLiteral("SELECT UserRealName FROM staff ORDER BY UserRealName"));
    // No table called nowhere exists among the report's tables or the staff tables, so this query
    // fails while "Everyone" in the same layout is still valid.
    layout(QStringLiteral("broken"), QStringLiteral("SELECT UserRealName FROM nowhere"));
    // Declares no parameters, yet its filter uses %v#p2%: the value comes from the second of the
    // values passed to LoadReport, with no box on screen. The mark stands without quotes here, so
    // they have to be supplied when the value is put in.
    const auto reportFile = [&](const QString &title, const QString &kvz) {
        const QString path = QDir(folder).filePath(title + QStringLiteral(".rvr"));
        write(path, QStringList{QStringLiteral("rtvlexavofile"), QStringLiteral("Output=Quillet"),
                                QStringLiteral("Parameters=0"), QString(), kvz, QStringLiteral("2"),
                                QString(), QStringLiteral("tablename=staff"),
                                QStringLiteral("SELECT UserRealName FROM tblUsers"),
                                QStringLiteral("WHERE UserRealName LIKE %v#p2%"),
                                QStringLiteral("tablename=leave"),
                                QStringLiteral("SELECT COUNT(*) AS Total FROM tblUsers"),
                                QStringLiteral("tablename=endreport")}
                        .join(QStringLiteral("\r\n")));
        return path;
    };

    ScopedMessageScript script;
    // The run happens inside LoadReport, without a click. The first value is left empty and the
    // second, %a%, fills %v#p2%. "Ann Smith" has just a capital A, so the match has to ignore case
    // on both databases to select her along with "Cat <Jones>".
    QVERIFY(m_runner->LoadReport(
        reportFile(QStringLiteral("Staff Chosen"), QStringLiteral("filtered.kvz")), false, true,
        QString(), QStringLiteral("%a%")));
    QVERIFY2(script->shown().isEmpty(), qPrintable(script->texts().join(" | ")));
    // Named after the report; the filtered rows and the look-up beside them.
    QCOMPARE(pdfs.pdfs().size(), 1);
    QCOMPARE(QFileInfo(pdfs.pdfs().first()).fileName(), QStringLiteral("Staff Chosen-1.pdf"));
    const QString text = test::PdfFolder::text(pdfs.pdfs().first());
    // All three staff are counted although two were chosen, so this text came from the staff
    // database and not from the filtered table.
    QVERIFY2(text.contains(QStringLiteral("everyone: 3")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Ann Smith")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Cat <Jones>")), qPrintable(text));
    // Bob has no a in his name; finding him here would mean the filter had not reached the
    // layout's query.
    QVERIFY2(!text.contains(QStringLiteral("Bob O'Neil")), qPrintable(text));

    // The copy of the look-ups went with the run, and so did the layout's
    // working SQL file in the application folder's Temp.
    QVERIFY(QDir(ProcessFolder::path())
                .entryList({QStringLiteral("lookups*")}, QDir::AllEntries | QDir::NoDotAndDotDot)
                .isEmpty());
    const QString working = joinPath(appFolder(), QStringLiteral("Temp"));
    // Listing a folder that does not exist also gives an empty list, so the next check would prove
    // nothing without this one.
    QVERIFY(QFileInfo(working).isDir());
    QCOMPARE(QDir(working).entryList(QDir::Files), QStringList());
    // The tables named are whole words of the SQL, in any case.
    QCOMPARE(QuilletReportEngine::namedTables(
                 QStringLiteral("SELECT a FROM tblUsersOld, [tblDepartment] d, TBLUSERS u"),
                 {QStringLiteral("tblUsers"), QStringLiteral("tblDepartment"),
                  QStringLiteral("tblRoster"), QStringLiteral("tblUsersOld")}),
             (QStringList{QStringLiteral("tblUsers"), QStringLiteral("tblDepartment"),
                          QStringLiteral("tblUsersOld")}));

    // One answer for each box expected: "ok" closes the failure message and "no" declines the
    // offer to try again, which ends the run.
    ScopedMessageScript failing({QStringLiteral("ok"), QStringLiteral("no")});
    QVERIFY(!m_runner->LoadReport(
        reportFile(QStringLiteral("Staff Broken"), QStringLiteral("broken.kvz")), false, true,
        QString(), QStringLiteral("%a%")));
    QCOMPARE(failing->texts().size(), 2);
    QVERIFY2(failing->texts().at(0).startsWith(QStringLiteral(
                 "Unable to run report. Please contact Vantrel for more information.\r\n\r\n")),
             qPrintable(failing->texts().at(0)));
    // The message has to name the query that failed, so that whoever wrote the layout can find it
    // among several.
    QVERIFY2(failing->texts().at(0).contains(QStringLiteral("Report query 'Chosen' failed")),
             qPrintable(failing->texts().at(0)));
    QCOMPARE(failing->texts().at(1), QStringLiteral("Try again"));
    // Still the one PDF from the good run.
    QCOMPARE(pdfs.pdfs().size(), 1);
    // The working SQL file has to go after a failure as well as after a success.
    QCOMPARE(QDir(working).entryList(QDir::Files), QStringList());
}

void TstReportOutput::engineNotInTheBuildIsSaid()
{
    // A build without the generator: no component library where the
    // registry looks. It runs first, before any case loads the generator.
    QTemporaryDir noLibraries;
    QVERIFY(noLibraries.isValid());
    // Kept so that the guard below can put it back. Later cases look for the generator along this
    // path.
    const QByteArray libraryPath = qgetenv("QELM_LIBRARY_PATH");
    qputenv("QELM_LIBRARY_PATH", QFile::encodeName(noLibraries.path()));
    // A failing QVERIFY returns from the function at once, so the path is restored by a guard and
    // not by a last statement that might not be reached.
    const auto restore = qScopeGuard([&] { qputenv("QELM_LIBRARY_PATH", libraryPath); });
    // Checks the premise of the case: if the component is already registered, the empty folder set
    // above no longer shows what a build without it does.
    QVERIFY2(
        !ComponentRegistry::instance().isRegistered(QLatin1String(QuilletReportEngine::ProgId)),
        "the report generator was loaded before this case");
    ScopedMessageScript script({QStringLiteral("ok"), QStringLiteral("no")});
    // Loading still succeeds. The missing engine is noticed when the report is run, which is why
    // the message is looked for after the click.
    QVERIFY(
        m_runner->LoadReport(outputReport(QStringLiteral("Crystal"), QStringLiteral("staff.kvz"))));
    m_runner->cmdDoCRXClick();
    // value(0) gives an empty string when nothing was shown, so a missing message fails this check
    // instead of stopping the program on a bad index.
    QVERIFY(script->texts().value(0).startsWith(QStringLiteral(
        "Unable to run report. Please contact Vantrel for more information.\r\n\r\n429 : ")));
    QVERIFY(script->texts().value(0).contains(QStringLiteral("not in this build")));
    QCOMPARE(script->texts().value(1), QStringLiteral("Try again"));
}

// Fills one template from two tables, staff for the name and card and leave for the total, then
// follows the page through preview, export, a second run with awkward text, and closing.
void TstReportOutput::htmlPageFillsItsMarksAndExports()
{
    write(QDir(m_dir.path()).filePath(QStringLiteral("page.html")),
          QStringLiteral("<html><body><p><*UserRealName*> has card <*UserCardIdentifier*>"
                         "</p>\n<p><*Total*> staff</p></body></html>"));
    frmReportPreview *shown = nullptr;
    // Catches the preview as the runner hands it over, which gives the case a pointer to the
    // window it has to inspect.
    ReportWindows::setHook([&](QWidget *w, bool) { shown = qobject_cast<frmReportPreview *>(w); });
    ScopedMessageScript script;
    QVERIFY(
        m_runner->LoadReport(outputReport(QStringLiteral("html"), QStringLiteral("page.html"))));
    qobject_cast<QLineEdit *>(m_runner->parameterBox(1))->setText(QStringLiteral("Ann%"));
    m_runner->cmdDoCRXClick();
    QVERIFY2(script->shown().isEmpty(), qPrintable(script->lastText()));
    QVERIFY(shown);
    QCOMPARE(shown->ReportName, QStringLiteral("Staff List"));
    const QString page = QString::fromUtf8(test::fileBytes(shown->ReportPath));
    // The expected card number is the last group of the person's GUID. In the braced form the
    // groups before it take 1+8+1+4+1+4+1+4+1 = 25 characters, so it starts at index 25 and is 12
    // long.
    QVERIFY(page.contains(QStringLiteral("<p>Ann Smith has card ") + guidFor(1).mid(25, 12)));
    // The filter picked one person, but the total comes from the unfiltered table and stays at
    // three.
    QVERIFY(page.contains(QStringLiteral("<p>3 staff</p>")));
    QVERIFY(shown->browser()->toPlainText().contains(QStringLiteral("Ann Smith")));

    // A new, empty folder, so the first export meets no existing file and has nothing to ask.
    QTemporaryDir out;
    QVERIFY(shown->exportTo(out.path()));
    QVERIFY(QFile::exists(QDir(out.path()).filePath(QStringLiteral("Staff List.html"))));
    // Exporting again asks before overwriting; No stops.
    ScopedMessageScript again({QStringLiteral("no")});
    QVERIFY(!shown->exportTo(out.path()));
    QCOMPARE(again->texts().last(), QStringLiteral("Export Aborted"));
    // A cancelled folder choice exports nothing.
    ScopedMessageScript cancel({QStringLiteral("cancel")});
    shown->cmdExportClick();
    QCOMPARE(cancel->shown().size(), 1);

    // A value is text in the page, never markup; the template's own stays.
    m_db->c().execute(QStringLiteral("UPDATE tblUsers SET UserRealName = ? WHERE UserID = ?"),
                      {QStringLiteral("Ann <script>x</script> & \"Co\""), guidFor(1)});
    // The changed name still starts with "Ann", so the filter left in the parameter box selects
    // the same person again.
    m_runner->cmdDoCRXClick();
    const QString escaped = QString::fromUtf8(test::fileBytes(shown->ReportPath));
    // The ampersand, quotes and angle brackets of the value all arrive as entities, while the <p>
    // from the template is untouched. Escaping the finished page instead of each value would break
    // the second half of that.
    QVERIFY2(escaped.contains(QStringLiteral("<p>Ann &lt;script&gt;x&lt;/script&gt; &amp; "
                                             "&quot;Co&quot; has card ")),
             qPrintable(escaped));
    QVERIFY(!escaped.contains(QStringLiteral("<script>")));
    // Closing the preview removes the run's temporary page.
    const QString temporary = shown->ReportPath;
    QVERIFY(QFile::exists(temporary));
    shown->show();
    shown->close();
    QVERIFY(!QFile::exists(temporary));
}

// A template line whose mark has no end is quoted in the message with what
// would set a terminal's title or turn the text round spelled out.
void TstReportOutput::htmlTemplateLineIsQuotedSpelledOut()
{
    // The line holds an escape character, a bell and a right-to-left override, and then a mark
    // that opens with <* but has no *> to end it.
    write(QDir(m_dir.path()).filePath(QStringLiteral("page.html")),
          QStringLiteral("<p>") + QChar(0x1b) + QStringLiteral("]0;owned") + QChar(7)
              + QChar(0x202E) + QStringLiteral(" <*UserRealName</p>"));
    ReportWindows::setHook([](QWidget *, bool) {});
    ScopedMessageScript script;
    QVERIFY(
        m_runner->LoadReport(outputReport(QStringLiteral("html"), QStringLiteral("page.html"))));
    qobject_cast<QLineEdit *>(m_runner->parameterBox(1))->setText(QStringLiteral("Ann%"));
    m_runner->cmdDoCRXClick();
    const QString said = script->texts().join(QLatin1Char('\n'));
    QVERIFY2(said.contains(QStringLiteral("A mark without its end in the template: "
                                          "<p>\\x1b]0;owned\\x07\\u202e <*UserRealName</p>")),
             qPrintable(said));
    // Looks through all messages of the run, so a raw character slipping into a second one would
    // be found too.
    for (const QChar raw : {QChar(0x1b), QChar(7), QChar(0x202E)})
        QVERIFY(!said.contains(raw));
}

void TstReportOutput::mergeFillsFieldsAndMarkers()
{
    // Names and values pair up by position: the card column is second, so its value is "C1".
    const QStringList columns{QStringLiteral("UserRealName"), QStringLiteral("UserCardIdentifier")};
    const QVariantList row{QStringLiteral("Cat <Jones>"), QStringLiteral("C1")};
    // The whole field element goes, with the "x" shown inside it, and plain text takes its place;
    // the «» marker is filled in the same pass. The value is escaped, since a raw <Jones> would be
    // read as a tag and break the document.
    const QString odt = ReportMailMerge::fillOdt(
        QStringLiteral("<text:p>Dear <text:database-display text:column-name=\"UserRealName\">"
                       "x</text:database-display> «UserCardIdentifier»</text:p>"),
        columns, row);
    QCOMPARE(odt, QStringLiteral("<text:p>Dear Cat &lt;Jones&gt; C1</text:p>"));
    // Five parts collapse into one run: the begin, separate and end marks, the split instruction
    // and the old result "old" all disappear. Leaving any of the marks behind would give Word an
    // unbalanced field.
    const QString docx = ReportMailMerge::fillDocx(
        QStringLiteral("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>"
                       " MERGE</w:instrText></w:r><w:r><w:instrText>FIELD UserCardIdentifier "
                       "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                       "<w:r><w:t>old</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
                       "</w:p>"),
        columns, row);
    QCOMPARE(docx, QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">C1</w:t></w:r></w:p>"));
}

void TstReportOutput::mergedLettersReadByLibreOffice_data()
{
    QTest::addColumn<bool>("docx");
    QTest::newRow("odt") << false;
    QTest::newRow("docx") << true;
}

// Takes a letter through a full merge and print, and reads the resulting PDF back as text. It
// depends on two outside programs, LibreOffice and pdftotext, and is skipped if either is absent.
void TstReportOutput::mergedLettersReadByLibreOffice()
{
    QFETCH(bool, docx);
    if (ReportMailMerge::sofficePath().isEmpty())
        QSKIP("LibreOffice is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString letter = docx ? docxLetter(m_dir.path()) : odtLetter(m_dir.path());
    // A PDF folder that is not there yet is made, as for every other job.
    QTemporaryDir root;
    // Neither "new" nor "letters" exists yet, so the run has to make both levels.
    const QString pdfs = root.filePath(QStringLiteral("new/letters"));
    qputenv("QELM_PRINT_PDF", pdfs.toLocal8Bit());
    ScopedMessageScript script({QStringLiteral("no")});
    QVERIFY(
        m_runner->LoadReport(outputReport(QStringLiteral("Word"), QFileInfo(letter).fileName())));
    // A lone % matches every name, so there is one letter for each of the three staff.
    qobject_cast<QLineEdit *>(m_runner->parameterBox(1))->setText(QStringLiteral("%"));
    // Names and card numbers: the merged letters and their PDF beside the
    // letter are their owner's alone, whatever the umask.
    const mode_t umask = ::umask(0);
    // With the umask at zero, a file created with ordinary permissions would be open to everyone,
    // so the 0600 checked below can come only from the merge setting it. The old mask is put back
    // straight after the click because it applies to the whole process.
    m_runner->cmdDoCRXClick();
    ::umask(umask);
    // Cleared before the checks that follow, since a failing one returns at once and would leave
    // the variable set for later cases.
    qunsetenv("QELM_PRINT_PDF");
    const QFileInfo letterInfo(letter);
    // For Letter.odt this gives "Letter_Merged.", to which the letter's own suffix or "pdf" is
    // added.
    const QString merged = letterInfo.dir().filePath(letterInfo.completeBaseName()
                                                     + QStringLiteral("_Merged."));
    QCOMPARE(test::fileMode(merged + letterInfo.suffix()), 0600);
    QCOMPARE(test::fileMode(merged + QStringLiteral("pdf")), 0600);
    QCOMPARE(script->shown().size(), 1); // the view question alone
    QVERIFY(!QFile::exists(letter + QStringLiteral("_Data.doc")));
    const QStringList files = QDir(pdfs).entryList(QDir::Files);
    // The print is named after the report, not after the letter file.
    QCOMPARE(files, QStringList{QStringLiteral("Staff List-1.pdf")});
    QProcess p;
    // The "-" sends the extracted text to standard output, where it can be read without another
    // file.
    p.start(QStringLiteral("pdftotext"), {QDir(pdfs).filePath(files.first()), QStringLiteral("-")});
    // Also false when the program could not be started, so the reads below are not reached in that
    // case.
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Dear Ann Smith")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Dear Bob O'Neil")));
    QVERIFY(text.contains(QStringLiteral("Dear Cat <Jones>")));
    // pdftotext ends every page with a form feed, so three letters of one page each give three.
    QCOMPARE(text.count(QLatin1Char('\f')), 3); // a page per letter

    // Yes opens the merged document instead.
    QString opened;
    // Stands in for the desktop: it notes the path and reports success, so no program is started
    // on the merged file.
    ReportMailMerge::setOpener([&](const QString &path) {
        opened = path;
        return true;
    });
    ScopedMessageScript yes({QStringLiteral("yes")});
    // Runs the same merge again; the parameter box still holds %, and the answer to the question
    // is now yes.
    m_runner->cmdDoCRXClick();
    QVERIFY(opened.contains(QStringLiteral("_Merged.")));
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
QELM_TEST_MAIN(TstReportOutput)
#include "tst_reportoutput.moc"
