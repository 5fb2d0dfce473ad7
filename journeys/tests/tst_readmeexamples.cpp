// The README's own examples, taken from README.md and docs/ as they stand and run as a
// user runs them: the two report files of "Writing a report" from the
// tracker's tree, the rows the grid shows and the pages printed read back
// from the PDF, the layout they print compared with the one the document
// describes, and the qelm-sql commands of "SQL in the Jet dialect" in a
// shell, their rows checked against the site's staff. Beside them, the
// other output road a newcomer takes: a mail merge printed into a PDF
// folder that is not there yet.
#include "journey.h"
#include "sitefixture.h"
#include "trackerstart.h"

#include "platform/core/appfolder.h"
#include "platform/core/settings.h"
#include "platform/core/zipreader.h"
#include "platform/core/zipwriter.h"
#include "testsupport.h"
#include "tracker/reports/ctlreporter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include "testmain.h"

#include <algorithm>

using namespace qelm;
using namespace qelm::journeys;

namespace {

// The README and the documents of docs/ it links, beside the sources the test
// data comes from, as one text: the examples live in docs/reports.md.
QString readme()
{
    const QString root = test::dataFile(QStringLiteral("../../.."));
    QString text;
    QStringList files{QStringLiteral("README.md")};
    for (const QString &name : QDir(root + QStringLiteral("/docs"))
                                   .entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        files.append(QStringLiteral("docs/") + name);
    for (const QString &name : files) {
        QFile file(root + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    return text;
}

// The fenced blocks of a section of the README ("## Writing a report"), in
// their order, each without its fences.
QStringList blocksOf(const QString &text, const QString &heading)
{
    const qsizetype from = text.indexOf(QStringLiteral("\n") + heading + QLatin1Char('\n'));
    if (from < 0)
        return {};
    qsizetype to = text.indexOf(QStringLiteral("\n## "), from + heading.size() + 1);
    if (to < 0)
        to = text.size();
    const QString section = text.mid(from, to - from);
    QStringList blocks;
    static const QRegularExpression fence(QStringLiteral("\n```[a-z]*\n(.*?)\n```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (auto it = fence.globalMatch(section); it.hasNext();)
        blocks.append(it.next().captured(1));
    return blocks;
}

// The report folder of the tracker, holding the README's report files as
// written (lines ending LF, as an editor saves them) and the layout they name.
QString reportFolder(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("reports"));
}

// The report runner the tracker shows (its panel), null while none is shown.
QWidget *runnerOf(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "qelm::ctlReporter") == 0)
            return w;
    }
    return nullptr;
}

// A Word report beside the README's: letters to every member, from an ODT
// letter whose «UserRealName» the merge fills.
void writeLetterReport(const QString &folder)
{
    const QString letter = folder + QStringLiteral("/letter");
    QVERIFY(QDir().mkpath(letter + QStringLiteral("/META-INF")));
    test::writeBytes(letter + QStringLiteral("/mimetype"),
                     "application/vnd.oasis.opendocument.text");
    test::writeBytes(
        letter + QStringLiteral("/META-INF/manifest.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
        "manifest:full-path=\"content.xml\" "
        "manifest:media-type=\"text/xml\"/></manifest:manifest>");
    test::writeBytes(letter + QStringLiteral("/content.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                     "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                     "office:version=\"1.2\"><office:body><office:text>"
                     "<text:p>Dear «UserRealName»,</text:p></office:text></office:body>"
                     "</office:document-content>");
    {
        ZipWriter zip(folder + QStringLiteral("/Letters.odt"));
        zip.setBaseFolder(letter);
        zip.setKeepFolderNames(true);
        for (const char *name : {"mimetype", "META-INF/manifest.xml", "content.xml"})
            zip.addPath(letter + QLatin1Char('/') + QLatin1String(name));
        zip.write();
    }
    QVERIFY(QDir(letter).removeRecursively());
    test::writeBytes(folder + QStringLiteral("/Letters.rvr"),
                     "rtvlexavofile\nOutput=Word\nParameters=0\n\nLetters.odt\n1\n\n"
                     "tablename=Staff\nSELECT UserRealName FROM tblUsers ORDER BY UserRealName\n"
                     "tablename=endreport\n");
}

} // namespace

class tst_ReadmeExamples : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theLayoutIsTheOneDescribed();
    void gridReportFromTheTree();
    void outputReportFromTheTree();
    void qelmSqlCommands();
    void mailMergeIntoANewPdfFolder();

private:
    // Clicks the report in the first company's Reports; the runner's
    // parameter box of that name once the runner shows it, else null.
    QWidget *openReport(const QString &title, const QString &box);
    QString said() const { return (*m_tracker.script)->texts().join(QStringLiteral(" | ")); }

    QString m_readme;
    QStringList m_reportBlocks;
    TrackerJourney m_tracker;
};

void tst_ReadmeExamples::initTestCase()
{
    m_readme = readme();
    QVERIFY2(!m_readme.isEmpty(), "README.md was not found");
    m_reportBlocks = blocksOf(m_readme, QStringLiteral("## Writing a report"));
    QCOMPARE(m_reportBlocks.size(), 3);
    const QString folder = reportFolder(m_tracker.dir);
    QVERIFY(QDir().mkpath(folder));
    test::writeBytes(folder + QStringLiteral("/Staff By Name.rvr"), m_reportBlocks.at(0).toUtf8());
    test::writeBytes(folder + QStringLiteral("/Department Staff.rvr"),
                     m_reportBlocks.at(1).toUtf8());
    QVERIFY(QFile::copy(test::dataFile(QStringLiteral("Department Staff.kvz")),
                        folder + QStringLiteral("/Department Staff.kvz")));
    writeLetterReport(folder);
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("DefaultRVRPath"), folder);
    m_tracker.start();
}

void tst_ReadmeExamples::cleanupTestCase()
{
    m_tracker.end();
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                  QStringLiteral("DefaultRVRPath"));
}

QWidget *tst_ReadmeExamples::openReport(const QString &title, const QString &box)
{
    (*m_tracker.script)->clear();
    const SiteFixture::Company &company = m_tracker.site->companies().at(0);
    if (!clickPath(m_tracker.tree,
                   {QStringLiteral("Companies"), company.name, QStringLiteral("Reports"), title}))
        return nullptr;
    QWidget *found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            QWidget *runner = runnerOf(m_tracker.form.get());
            found = runner ? runner->findChild<QWidget *>(box) : nullptr;
            return found != nullptr;
        },
        10000);
    return shown ? found : nullptr;
}

// The sql.lxr the README shows is the one inside the example layout.
void tst_ReadmeExamples::theLayoutIsTheOneDescribed()
{
    QTemporaryDir out;
    ZipReader layout(test::dataFile(QStringLiteral("Department Staff.kvz")));
    layout.extract(out.path(), {QStringLiteral("sql.lxr")});
    QString inside = QString::fromUtf8(test::fileBytes(out.filePath(QStringLiteral("sql.lxr"))));
    inside.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(inside.trimmed(), m_reportBlocks.at(2).trimmed());
}

// "Staff whose name is like the one entered": typing "an" lists every
// member whose name holds it in any letter case, in name order, with the
// card number, and Print prints them.
void tst_ReadmeExamples::gridReportFromTheTree()
{
    Journey journey;
    journey.step(QStringLiteral("Reports > Staff By Name"));
    auto *name = qobject_cast<QLineEdit *>(
        openReport(QStringLiteral("Staff By Name"), QStringLiteral("txtParam1")));
    QVERIFY2(name, qPrintable(said()));
    QWidget *runner = runnerOf(m_tracker.form.get());

    journey.step(QStringLiteral("The name typed: an, Enter"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("an"));
    QTest::keyClick(name, Qt::Key_Return);
    QList<const SiteFixture::Member *> matching;
    for (const SiteFixture::Member &m : m_tracker.site->staff()) {
        if (m.name.contains(QStringLiteral("an"), Qt::CaseInsensitive))
            matching.append(&m);
    }
    std::sort(matching.begin(), matching.end(), [](const auto *a, const auto *b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    QStringList expected;
    for (const SiteFixture::Member *m : std::as_const(matching))
        expected.append(m->name + QStringLiteral(" | ") + m->card);
    QVERIFY(!expected.isEmpty());
    QVERIFY(expected.size() < m_tracker.site->staff().size());
    // What the grid on the window shows, row by row: the name and the card.
    auto *grid = runner->findChild<QTableView *>(QStringLiteral("grdReport"));
    QVERIFY(grid && grid->model());
    QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), int(expected.size()), 10000);
    QStringList listed;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        listed.append(grid->model()->index(row, 0).data().toString() + QStringLiteral(" | ")
                      + grid->model()->index(row, 1).data().toString());
    QCOMPARE(listed, expected);
    QVERIFY2((*m_tracker.script)->shown().isEmpty(), qPrintable(said()));

    journey.step(QStringLiteral("Print"));
    const QStringList before = pdfFiles(m_tracker.printed);
    QAbstractButton *print = button(runner, QStringLiteral("Print"));
    QVERIFY(print);
    print->click();
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size(), 30000);
    const QString text = pdfText(pdfFiles(m_tracker.printed).last());
    for (const SiteFixture::Member *m : std::as_const(matching))
        QVERIFY2(text.contains(m->name), qPrintable(m->name + QStringLiteral(" not in:\n") + text));
    for (const SiteFixture::Member &m : m_tracker.site->staff()) {
        if (!m.name.contains(QStringLiteral("an"), Qt::CaseInsensitive))
            QVERIFY2(!text.contains(m.name), qPrintable(m.name + QStringLiteral(" printed")));
    }
}

// The output report with its layout: the department chosen in the runner
// selects the staff the printed page lists, and nobody else.
void tst_ReadmeExamples::outputReportFromTheTree()
{
    Journey journey;
    const SiteFixture &site = *m_tracker.site;
    // A department whose name no other department has.
    QString departmentId;
    QString department;
    QStringList names;
    for (const SiteFixture::Company &company : site.companies()) {
        for (const QString &n : company.departmentNames)
            names.append(n);
    }
    for (const SiteFixture::Company &company : site.companies()) {
        for (qsizetype i = 0; i < company.departmentNames.size() && departmentId.isEmpty(); ++i) {
            if (names.count(company.departmentNames.at(i)) == 1) {
                bool staffed = false;
                for (const SiteFixture::Member &m : site.staff())
                    staffed = staffed || m.departmentId == company.departmentIds.at(i);
                if (staffed) {
                    departmentId = company.departmentIds.at(i);
                    department = company.departmentNames.at(i);
                }
            }
        }
    }
    QVERIFY(!departmentId.isEmpty());
    QStringList expected;
    for (const SiteFixture::Member &m : site.staff()) {
        if (m.departmentId == departmentId)
            expected.append(m.name);
    }

    journey.step(QStringLiteral("Reports > Department Staff"));
    auto *choice = qobject_cast<QComboBox *>(
        openReport(QStringLiteral("Department Staff"), QStringLiteral("cmbParam1")));
    QVERIFY2(choice, qPrintable(said()));
    QWidget *runner = runnerOf(m_tracker.form.get());

    journey.step(QStringLiteral("Department: ") + department + QStringLiteral(", Print Report"));
    const int at = choice->findText(department);
    QVERIFY(at >= 0);
    choice->setCurrentIndex(at);
    const QStringList before = pdfFiles(m_tracker.printed);
    QAbstractButton *print = button(runner, QStringLiteral("Print Report"));
    QVERIFY(print);
    print->click();
    QTRY_VERIFY_WITH_TIMEOUT(pdfFiles(m_tracker.printed).size() > before.size()
                                 || !(*m_tracker.script)->shown().isEmpty(),
                             60000);
    QVERIFY2((*m_tracker.script)->shown().isEmpty(), qPrintable(said()));
    // A job named after the report: the department's name looked up in the
    // staff database, then its staff from the report's own table, in name
    // order, and nobody else.
    const QString pdf = pdfFiles(m_tracker.printed).last();
    QVERIFY2(QFileInfo(pdf).fileName().startsWith(QStringLiteral("Department Staff-")),
             qPrintable(pdf));
    const QString text = pdfText(pdf);
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    qsizetype from = text.indexOf(department);
    QVERIFY2(from >= 0, qPrintable(department + QStringLiteral(" not in:\n") + text));
    for (const QString &member : std::as_const(expected)) {
        const qsizetype next = text.indexOf(member, from);
        QVERIFY2(next > from, qPrintable(member + QStringLiteral(" not in order in:\n") + text));
        from = next;
    }
    for (const SiteFixture::Member &m : site.staff()) {
        if (!expected.contains(m.name))
            QVERIFY2(!text.contains(m.name), qPrintable(m.name + QStringLiteral(" printed")));
    }
}

// The shell commands, run by sh as written, with qelm-sql where the suite
// installs it and the user's default database the site's.
void tst_ReadmeExamples::qelmSqlCommands()
{
    Journey journey;
    journey.step(QStringLiteral("The qelm-sql commands of the README"));
    const QStringList blocks = blocksOf(m_readme, QStringLiteral("## SQL in the Jet dialect"));
    QCOMPARE(blocks.size(), 1);
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".local/share"))));
    QVERIFY(QFile::link(appFolder(), home.filePath(QStringLiteral(".local/share/Qelm"))));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral(".local/share/Qelm/qelm_kdl.mdb"))));
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("PATH"),
                       QFileInfo(suiteProgram(QStringLiteral("qelm-sql"))).absolutePath()
                           + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-e"), QStringLiteral("-c"), blocks.first()});
    QVERIFY(shell.waitForFinished(60000));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    QVERIFY2(shell.exitCode() == 0, qPrintable(shell.readAllStandardError()));
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The translation of the first, then the header and rows of the second.
    QVERIFY2(!lines.isEmpty() && lines.first().startsWith(QStringLiteral("SELECT ")),
             qPrintable(out));
    QStringList expected{QStringLiteral("UserRealName")};
    for (const SiteFixture::Member &m : m_tracker.site->staff()) {
        if (m.name.contains(QStringLiteral("O'N"), Qt::CaseInsensitive))
            expected.append(m.name);
    }
    QVERIFY(expected.size() > 1);
    QCOMPARE(lines.mid(1), expected);
}

// A Word report printed while the PDF folder named is not there yet: the
// folder is made and the merged letters are its job, one per member.
void tst_ReadmeExamples::mailMergeIntoANewPdfFolder()
{
    Journey journey;
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("LibreOffice is not installed");
    const QString newFolder = m_tracker.printed + QStringLiteral("/letters/new");
    QVERIFY(!QFileInfo::exists(newFolder));
    qputenv("QELM_PRINT_PDF", QFile::encodeName(newFolder));
    const auto restore =
        qScopeGuard([&] { qputenv("QELM_PRINT_PDF", QFile::encodeName(m_tracker.printed)); });

    journey.step(QStringLiteral("Reports > Letters, Print Report, not viewed"));
    (*m_tracker.script)->clear();
    const SiteFixture::Company &company = m_tracker.site->companies().at(0);
    QVERIFY(clickPath(m_tracker.tree, {QStringLiteral("Companies"), company.name,
                                       QStringLiteral("Reports"), QStringLiteral("Letters")}));
    ctlReporter *runner = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((runner = static_cast<ctlReporter *>(runnerOf(m_tracker.form.get())))
                                 && runner->ReportTitle() == QLatin1String("Letters"),
                             10000);
    QAbstractButton *print = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((print = button(runner, QStringLiteral("Print Report"))), 10000);
    m_tracker.script->service().addAnswers({QStringLiteral("no")});
    print->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        !pdfFiles(newFolder).isEmpty() || (*m_tracker.script)->shown().size() > 1, 120000);
    QCOMPARE((*m_tracker.script)->shown().size(), 1); // whether to view them, and nothing else
    QCOMPARE(pdfFiles(newFolder).size(), 1);
    QCOMPARE(QFileInfo(pdfFiles(newFolder).first()).fileName(), QStringLiteral("Letters-1.pdf"));
    const QString text = pdfText(pdfFiles(newFolder).first());
    for (const SiteFixture::Member &m : m_tracker.site->staff())
        QVERIFY2(text.contains(QStringLiteral("Dear ") + m.name + QLatin1Char(',')),
                 qPrintable(m.name + QStringLiteral(" not in:\n") + text));
}

QELM_TEST_MAIN(tst_ReadmeExamples)

#include "tst_readmeexamples.moc"
