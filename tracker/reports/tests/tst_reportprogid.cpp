// The report roads as a host drives them: the time sheet created by its
// ProgID and called late bound, and a grid report run with argument values
// in a run nobody watches.

#include "ctlreporter.h"
#include "reportsfixture.h"
#include "rtvpreferences.h"

#include "platform/core/componentregistry.h"
#include "platform/core/programlog.h"
#include "platform/core/unattendedmessageservice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace reportstest;

namespace reportprogid {

// Monday to Friday of one week, inside the shift that init sets up for the whole of 2006.
const QDate SheetFrom(2006, 3, 6);
const QDate SheetTo(2006, 3, 10);

// Calls a member by its name at run time, as a host without the class's declaration would. A
// renamed method therefore still compiles here and fails when the case runs.
QVariant late(QObject *object, const QString &member, const QVariantList &arguments = {})
{
    return CallByName(object, member, CallType::Method, arguments);
}

// A host's own picture object: the members of a PictureBox, each
// text it is asked to print kept, Cls counted.
class HostPicture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Width MEMBER width)
    Q_PROPERTY(double Height MEMBER height)
    Q_PROPERTY(QString FontName MEMBER fontName)
    Q_PROPERTY(double FontSize MEMBER fontSize)
    Q_PROPERTY(bool FontBold MEMBER fontBold)
    Q_PROPERTY(bool FontUnderline MEMBER fontUnderline)
    Q_PROPERTY(qint32 ForeColor MEMBER foreColor)
    Q_PROPERTY(double CurrentX MEMBER currentX)
    Q_PROPERTY(double CurrentY MEMBER currentY)

public:
    // These defaults are what the sheet finds when it reads the picture's properties by name; the
    // MEMBER declarations above tie each property directly to its field.
    double width = 11906;
    double height = 16838;
    QString fontName;
    double fontSize = 8;
    bool fontBold = false;
    bool fontUnderline = false;
    qint32 foreColor = 0;
    double currentX = 0;
    double currentY = 0;
    QStringList printed;
    int cleared = 0;

    Q_INVOKABLE void Print(const QString &text) { printed.append(text); }
    // Does nothing, like NewPage and EndDoc below, but has to exist with these arguments so that a
    // call by name finds it.
    Q_INVOKABLE void Line(double, double, double, double, qint32, const QString &) {}
    // Empties the record as a real clear would empty the picture, so texts drawn afterwards can be
    // counted by themselves.
    Q_INVOKABLE void Cls()
    {
        ++cleared;
        printed.clear();
    }
    Q_INVOKABLE void NewPage() {}
    Q_INVOKABLE void EndDoc() {}
};

// The program log's message lines, as an unattended run writes them.
QStringList loggedMessages()
{
    // A log that does not exist gives an empty list, the same as a log without message lines; a
    // run that had nothing to say need not have created it.
    QFile file(programLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll())
        .split(QLatin1Char('\n'))
        .filter(QStringLiteral("MSG|"));
}

} // namespace reportprogid

using namespace reportprogid;

class TstReportProgId : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void timeSheetWithoutASurfaceIsRefused_data();
    void timeSheetWithoutASurfaceIsRefused();
    void timeSheetDrawsOnAHostsPicture();
    void gridReportWithArgumentsPrintsWithoutErrors();

private:
    std::unique_ptr<StaffDatabase> m_db;
    QString m_user = guidFor(7);
};

// Company, department and staff are added in that order because each refers to the one before. Ann
// also gets a shift and one day with two times, 08:00 and 16:30, on the first day of the sheet.
void TstReportProgId::init()
{
    m_db = std::make_unique<StaffDatabase>();
    m_db->addCompany(guidFor(1), QStringLiteral("Acme Ltd"));
    m_db->addDepartment(guidFor(2), QStringLiteral("Office"), guidFor(1));
    m_db->addStaff(m_user, QStringLiteral("Ann Smith"), guidFor(2), 37, 5, 150);
    m_db->addStaff(guidFor(8), QStringLiteral("Bob O'Neil"), guidFor(2));
    m_db->addShift(m_user, QDate(2006, 1, 1), QDate(2006, 12, 31), 37, 5);
    m_db->addDay(m_user, SheetFrom, {QStringLiteral("08:00:00"), QStringLiteral("16:30:00")});
    m_db->openShared();
    RtvPreferences::setUseDefaultPrinter(true);
}

void TstReportProgId::cleanup()
{
    m_db.reset();
}

// Three ways a host may fail to give a surface: no argument at all, an object argument that is
// null, and a value that holds no object.
void TstReportProgId::timeSheetWithoutASurfaceIsRefused_data()
{
    // Destination 0 is neither the preview nor the printer: the sheet goes on
    // the given surface, and without one there is nothing to draw on.
    QTest::addColumn<QVariantList>("extra");
    QTest::newRow("left out") << QVariantList{};
    QTest::newRow("Nothing") << QVariantList{QVariant::fromValue<QObject *>(nullptr)};
    QTest::newRow("not an object") << QVariantList{QVariant()};
}

void TstReportProgId::timeSheetWithoutASurfaceIsRefused()
{
    QFETCH(QVariantList, extra);
    std::unique_ptr<QObject> sheet(CreateObject(QStringLiteral("Qelm_Rotavo.TimeSheet")));
    QVERIFY(sheet);
    // raised runs the call and hands back the error it threw, so number and text can be checked
    // separately.
    const VbError refused = test::raised([&] {
        // Adding the lists appends the surface argument: the "left out" row passes four arguments
        // and the other two pass five.
        late(sheet.get(), QStringLiteral("CreateTimeSheet"),
             QVariantList{SheetFrom, SheetTo, m_user, 0} + extra);
    });
    QCOMPARE(refused.number(), 5);
    QVERIFY2(refused.description().contains(QLatin1String("tsPreviewDestination")),
             qPrintable(refused.description()));
}

// Draws the same sheet twice on one picture, first with destination 0 and then with destination 1,
// and tells the two apart by whether the picture was cleared.
void TstReportProgId::timeSheetDrawsOnAHostsPicture()
{
    // Destination 0 draws on the picture as it stands; the preview clears it.
    std::unique_ptr<QObject> sheet(CreateObject(QStringLiteral("Qelm_Rotavo.TimeSheet")));
    HostPicture picture;
    late(sheet.get(), QStringLiteral("CreateTimeSheet"),
         {SheetFrom, SheetTo, m_user, 0, QVariant::fromValue<QObject *>(&picture)});
    QCOMPARE(picture.cleared, 0);
    QVERIFY2(picture.printed.contains(QStringLiteral("Staff Member Name : Ann Smith")),
             qPrintable(picture.printed.join(QLatin1Char('|'))));
    QVERIFY(picture.printed.contains(QStringLiteral("Department : Office")));
    const qsizetype once = picture.printed.size();
    late(sheet.get(), QStringLiteral("CreateTimeSheet"),
         {SheetFrom, SheetTo, m_user, 1, QVariant::fromValue<QObject *>(&picture)});
    QCOMPARE(picture.cleared, 1);
    // The clear emptied the record before the second drawing, so an equal count means the whole
    // sheet was drawn again; without the clear there would be twice as many texts.
    QCOMPARE(picture.printed.size(), once);
}

// Runs a grid report with its parameter passed in the call and no one to answer a box, then looks
// in both the program log and the PDF.
void TstReportProgId::gridReportWithArgumentsPrintsWithoutErrors()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Staff By Name.rvr"));
    test::writeBytes(path, QStringLiteral("rtvlexavofile\r\nOutput=\r\nParameters=1\r\n"
                                          "p1=1,Name,UserRealName,,tblUsers\r\nStaff by name\r\n"
                                          "SELECT UserRealName FROM tblUsers\r\n"
                                          "WHERE UserRealName LIKE %v#p1%\r\n")
                               .toUtf8());
    test::PdfFolder pdfs;
    // An earlier run's lines would be taken for errors of this one.
    QFile::remove(programLogPath());
    auto previous = setMessageService(std::make_unique<UnattendedMessageService>());
    bool loaded = false;
    {
        // The runner lives in an inner block, so it is destroyed while the unattended service is
        // still in place; anything it says on the way out goes to the log as well.
        ctlReporter runner;
        runner.setConnectionString(m_db->connectionString());
        // %Smith fills %v#p1%, which selects names ending in Smith: Ann and not Bob.
        loaded = runner.LoadReport(path, true, true, QStringLiteral("%Smith"));
    }
    // Put back before the first check, since a failing one would return and leave later code
    // without its own message service.
    setMessageService(std::move(previous));
    QVERIFY(loaded);
    const QStringList errors = loggedMessages();
    // The log is checked before the PDF, so a failed run shows its own messages and not just a
    // wrong file count.
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(pdfs.pdfs().size(), 1);
    const QString text = test::PdfFolder::text(pdfs.pdfs().constFirst());
    QVERIFY2(text.contains(QLatin1String("Ann Smith")) && !text.contains(QLatin1String("O'Neil")),
             qPrintable(text));
}

QELM_TEST_MAIN(TstReportProgId)
#include "tst_reportprogid.moc"
