/*
 * Drives the report control the way a host would: it is created by ProgID, switched between modes,
 * saved to and opened from an archive, and rendered onto a recording surface and into a PDF. Rows
 * come from small in-memory sources handed out by a static factory, so no database is needed. The
 * factory, the quillet state and the current query state outlive a single control. init()
 * therefore resets the two states before each test, while the factory set in initTestCase() stays,
 * and a test that swaps it has to put it back.
 */
#include "control/quilletocx.h"
#include "layout/layoutarchive.h"
#include "query/reportquerystate.h"
#include "render/quilletstate.h"
#include "render/reportdatasource.h"
#include "platform/core/recordsetobject.h"

#include "platform/core/componentregistry.h"
#include "platform/printersurface.h"
#include "platform/recordingsurface.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/surfaceobject.h"
#include "testsupport.h"
#include "testmain.h"

#include <QProcess>
#include <QStandardPaths>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// Offers the statement Staff with two rows. fill() opens the same records whatever prepare() was
// given, so these tests judge the text drawn and not the query behind it.
class OneStatement : public ReportDataSource
{
public:
    QStringList statementNames() override { return {QStringLiteral("Staff")}; }
    QString prepare(const QString &statement) override
    {
        return QStringLiteral("SELECT Name FROM ") + statement;
    }
    void fill(Recordset &records) override
    {
        records.open({QStringLiteral("Name")},
                     {{QStringLiteral("Quillet Alpha")}, {QStringLiteral("Quillet Beta")}});
    }
};

// Cuts the data to a single row, because the renderer works out a formula only after a box that
// printed one row. With the two rows of the base class the division by zero below would never be
// reached.
class OneRow : public OneStatement
{
public:
    void fill(Recordset &records) override
    {
        records.open({QStringLiteral("Name")}, {{QStringLiteral("Only")}});
    }
};

ReportLayout exampleLayout()
{
    ReportLayout layout;
    // Not a whole number, so the archive test can tell rounding from truncation: Pageheight() has
    // to answer 16840 after the round trip, where cutting off the fraction would give 16839.
    layout.pageHeight = 16839.9;
    LayoutBox heading;
    heading.top = 500;
    heading.left = 500;
    heading.width = 4000;
    heading.height = 400;
    heading.caption = QStringLiteral("Staff list");
    heading.fontSize = 14;
    // Starts as a copy, so left, width and height are those of the heading and only the values set
    // below differ.
    LayoutBox data = heading;
    data.top = 1200;
    // Differs from the name in the tag, which lets the mode test see that ShowDesign() replaced it
    // with Staff.Name. When rendered, the box prints its rows and not this caption.
    data.caption = QStringLiteral("A=B");
    data.tag = QStringLiteral("DATA:Staff.Name");
    data.fontSize = 10;
    layout.labels << heading << data;
    LayoutPicture picture;
    picture.top = 3000;
    picture.left = 500;
    picture.image = QImage(10, 10, QImage::Format_RGB32);
    picture.image.fill(Qt::blue);
    layout.pictures << picture;
    return layout;
}

} // namespace

class TestQuilletOCX : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Hands out a new source on each call, and the unique_ptr passes its ownership to the
        // caller.
        QuilletOCX::setDataSourceFactory([] { return std::make_unique<OneStatement>(); });
    }

    void init()
    {
        // Both states are globals, so flags, SQL or parameters left by one test would otherwise
        // reach the next. The path has to be set after the reset, which would wipe it.
        quilletState() = QuilletState();
        ReportQueryState::current() = ReportQueryState();
        quilletState().appPath = m_app.path();
    }

    void createdByProgIdWithItsDefaults()
    {
        std::unique_ptr<QObject> ocx(CreateObject(QStringLiteral("Qelm_Quillet.QuilletOCX")));
        QVERIFY(ocx);
        QCOMPARE(CallByName(ocx.get(), QStringLiteral("PageWidth"), CallType::Get).toInt(), 11907);
        QCOMPARE(CallByName(ocx.get(), QStringLiteral("Pageheight"), CallType::Get).toInt(), 16840);
        QCOMPARE(CallByName(ocx.get(), QStringLiteral("GridSize"), CallType::Get).toInt(), 2);
        QCOMPARE(CallByName(ocx.get(), QStringLiteral("rdAppName"), CallType::Get).toString(),
                 QStringLiteral("Report Designer"));
        QCOMPARE(CallByName(ocx.get(), QStringLiteral("CurrentMode"), CallType::Get).toInt(), 1);
        QCOMPARE(CallByName(ocx.get(), QStringLiteral("OCXVersion"), CallType::Get).toString(),
                 QStringLiteral("1.0.0"));
        CallByName(ocx.get(), QStringLiteral("DevMode"), CallType::Let, {true});
        QVERIFY(quilletState().devMode);
        // The path written through the control lands in the shared state, from which the work file
        // is derived as Temp/SQL.lxr beneath it.
        CallByName(ocx.get(), QStringLiteral("rdAppPath"), CallType::Let, {QStringLiteral("/x")});
        QCOMPARE(quilletState().workingSqlFile(), QStringLiteral("/x/Temp/SQL.lxr"));
        // DevMode can be set but not read: 394 is the Visual Basic error for reading a write-only
        // property.
        QCOMPARE(test::errorNumber(
                     [&] { CallByName(ocx.get(), QStringLiteral("DevMode"), CallType::Get); }),
                 394);
        // In component mode the control keeps the icon's size.
        auto *widget = static_cast<QWidget *>(ocx.get());
        widget->show();
        widget->resize(500, 500);
        QCOMPARE(widget->size(), QSize(70, 70));
    }

    // ModeSwitch hands over the mode by reference before the switch is carried out, so what the
    // handler leaves there decides what happens. Preview is turned into 7 and nothing is drawn;
    // the later switch to Designer passes through unchanged and does its work.
    void flipModeRaisesModeSwitchFirstAndHonoursTheHandler()
    {
        QuilletOCX ocx;
        QList<qint32> seen;
        connect(&ocx, &QuilletOCX::ModeSwitch, &ocx, [&](qint32 &mode) {
            seen << mode;
            if (mode == QuilletOCX::Preview)
                mode = 7; // a mode that does nothing
        });
        ScopedMessageScript script;
        ocx.ShowPreview();
        QCOMPARE(seen, QList<qint32>{QuilletOCX::Preview});
        QVERIFY(ocx.pageVisible());
        // Rendering leaves the SQL of the prepared statement here, so an empty text shows that no
        // statement was run.
        QVERIFY(ReportQueryState::current().CurrentReportSQL.isEmpty()); // nothing was drawn

        ocx.layout().labels = exampleLayout().labels;
        ocx.ShowDesign();
        QCOMPARE(seen.last(), qint32(QuilletOCX::Designer));
        QCOMPARE(ocx.layout().labels.at(1).caption, QStringLiteral("Staff.Name"));
        QCOMPARE(script->shown().size(), 0);
    }

    void savedLayoutOpensWithOneModeSwitchThenProcessorSending()
    {
        ScopedMessageScript script;
        QDir().mkpath(quilletState().workingFolder());
        // The archive carries the work file along with the layout, so it must exist before
        // saveLayoutTo() is called.
        test::writeBytes(quilletState().workingFolder() + QStringLiteral("/SQL.lxr"),
                         "statements\r\n");
        const QString archive = m_app.filePath(QStringLiteral("example.kvz"));
        {
            QuilletOCX writer;
            writer.layout() = exampleLayout();
            QVERIFY(writer.saveLayoutTo(archive, false));
        }
        // Deleted so that the bytes compared after OpenLayout() can only have come out of the
        // archive.
        QFile::remove(quilletState().workingSqlFile());

        QuilletOCX ocx;
        QStringList events;
        connect(&ocx, &QuilletOCX::ModeSwitch, &ocx,
                [&](qint32 &mode) { events << QStringLiteral("ModeSwitch(%1)").arg(mode); });
        // Raised once the layout is loaded, so GenerateOutput() called from inside the handler
        // already prints the opened report. By default a failing check in this lambda returns from
        // the lambda alone: the test is marked as failed, but OpenLayout() still runs on.
        connect(&ocx, &QuilletOCX::ProcessorSending, &ocx, [&](QVariant &parameters) {
            events << QStringLiteral("ProcessorSending");
            QVERIFY(parameters.toList().isEmpty());
            // The host renders inside the event.
            RecordingSurface surface;
            SurfaceObject destination(&surface);
            QCOMPARE(ocx.GenerateOutput(&destination), QString());
            QCOMPARE(surface.texts(),
                     (QStringList{QStringLiteral("Staff list"), QStringLiteral("Quillet Alpha"),
                                  QStringLiteral("Quillet Beta")}));
        });
        ocx.OpenLayout(archive);
        QCOMPARE(events, (QStringList{QStringLiteral("ModeSwitch(1)"),
                                      QStringLiteral("ProcessorSending")}));
        QCOMPARE(ocx.curOpenFile(), archive);
        QCOMPARE(ocx.Pageheight(), 16840);
        QCOMPARE(ocx.layout().labels.size(), 2);
        QCOMPARE(ocx.layout().labels.at(1).tag, QStringLiteral("DATA:Staff.Name"));
        QCOMPARE(ocx.layout().pictures.size(), 1);
        QCOMPARE(test::fileBytes(quilletState().workingSqlFile()), QByteArray("statements\r\n"));
        // The work file names the report's tables and values: its owner's alone.
        QCOMPARE(test::fileMode(quilletState().workingSqlFile()) & 0777, 0600);
        QCOMPARE(script->shown().size(), 0);

        // A broken archive changes nothing and raises no event.
        events.clear();
        const QString broken = m_app.filePath(QStringLiteral("broken.kvz"));
        test::writeBytes(broken, "PK broken");
        ocx.OpenLayout(broken);
        QCOMPARE(events, QStringList());
        QCOMPARE(ocx.layout().labels.size(), 2);
        QCOMPARE(test::fileBytes(quilletState().workingSqlFile()), QByteArray("statements\r\n"));
        QCOMPARE(script->lastText(),
                 QStringLiteral("An error occurred while opening layout file.\r\n\r\n"
                                "Please check that it is a valid layout file and try again."));

        // A link in the working folder's place is refused with the reason:
        // nothing is written where it leads, and the open layout stays.
        const QString elsewhere = m_app.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        // The real folder has to go first, since QFile::link() does not replace something that
        // already stands at the link's name.
        QVERIFY(QDir(quilletState().workingFolder()).removeRecursively());
        QVERIFY(QFile::link(elsewhere, quilletState().workingFolder()));
        // Unlike the broken archive, which is answered with a message, this failure is raised to
        // the caller as a VbError.
        const VbError refused = test::raised([&] { ocx.OpenLayout(archive); });
        QCOMPARE(refused.number(), vberr::PathFileAccess);
        QVERIFY2(refused.description().contains(QStringLiteral("a symbolic link stands in its "
                                                               "place")),
                 qPrintable(refused.description()));
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList());
        QCOMPARE(ocx.layout().labels.size(), 2);
        QCOMPARE(ocx.curOpenFile(), archive);
        // Removes the link and not the folder it leads to. The application folder is shared by the
        // whole class, so a link left here would make later tests run into the same refusal.
        QVERIFY(QFile::remove(quilletState().workingFolder()));
    }

    // The list that the handler writes through the reference has to end up in the shared
    // reportParameters. The archive comes from a control that was given no layout, so an empty one
    // must save and open too.
    void aHandlerMayReplaceTheParameters()
    {
        ScopedMessageScript script;
        const QString archive = m_app.filePath(QStringLiteral("empty.kvz"));
        QuilletOCX ocx;
        QVERIFY(ocx.saveLayoutTo(archive, false));
        connect(&ocx, &QuilletOCX::ProcessorSending, &ocx,
                [](QVariant &parameters) { parameters = QVariantList{QStringLiteral("p")}; });
        ocx.OpenLayout(archive);
        QCOMPARE(quilletState().reportParameters, QVariantList{QStringLiteral("p")});
    }

    void printsAOnePagePdfThatReadsBack()
    {
        ScopedMessageScript script;
        const QString pdf = m_app.filePath(QStringLiteral("report.pdf"));
        QuilletOCX ocx;
        ocx.layout() = exampleLayout();
        SurfaceObject printer(PrinterSurface::forPdfFile(pdf, QStringLiteral("Report")));
        QCOMPARE(ocx.GenerateOutput(&printer), QString());
        QCOMPARE(script->shown().size(), 0);
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Skipped only after the file's existence and size were checked, so a machine without the
        // tool still covers the writing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Staff list")), qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("Quillet Beta")));
        // pdftotext ends each page with a form feed, so one of them means one page.
        QCOMPARE(out.count(QLatin1Char('\f')), 1);
    }

    // The data box prints its single row first, then the formula fails in the middle of the job.
    // The failure has to come back as number and description, be shown in one message, end the job
    // with KillDoc instead of EndDoc, and leave GeneratingOutput switched off.
    void aFailingRenderingAbandonsThePrinterJobAndSaysSo()
    {
        ScopedMessageScript script;
        QuilletOCX ocx;
        ReportLayout layout;
        LayoutBox data;
        data.tag = QStringLiteral("DATA:Staff.Name");
        LayoutBox formula;
        formula.caption = QStringLiteral("1/0");
        formula.tag = QStringLiteral("FORMULA:1/0");
        layout.labels << data << formula;
        ocx.layout() = layout;
        RecordingSurface surface(11906, 16838, true);
        SurfaceObject printer(&surface);
        QuilletOCX::setDataSourceFactory([] { return std::make_unique<OneRow>(); });
        // The host reads the failure in the answer; it is said once.
        QCOMPARE(ocx.GenerateOutput(&printer),
                 QStringLiteral("11 - Division by zero in the formula 1/0"));
        // The factory is static, so the two-row source is put back for the tests that follow.
        QuilletOCX::setDataSourceFactory([] { return std::make_unique<OneStatement>(); });
        QCOMPARE(surface.ops().last().kind, RecordingSurface::Op::KillDoc);
        QVERIFY(surface.ops(RecordingSurface::Op::EndDoc).isEmpty());
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(script->lastText().contains(QStringLiteral("Division by zero")));
        QVERIFY(!ReportQueryState::current().GeneratingOutput);
    }

private:
    // One folder for the whole class, removed with it. init() resets the state but not the folder,
    // so files made by one test are still there in the next.
    QTemporaryDir m_app;
};

QELM_TEST_MAIN(TestQuilletOCX)
#include "tst_quilletocx.moc"
