/*
 * Checks the layout text format and the archive that carries it together with the SQL file, the
 * pictures and the connection text. One sample layout and its exact text serve as the two sides of
 * most checks: writing the first must give the second, and reading the second must give the first
 * back, apart from the rounded page size. The refusal tests start from the same text with one line
 * changed. Archive tests also look for leftover work folders, since saving and opening unpack to
 * disk and have to tidy up even when they fail.
 */
#include "layout/layoutarchive.h"
#include "layout/layoutfile.h"

#include "platform/core/settings.h"
#include "platform/core/zipreader.h"
#include "platform/core/zipwriter.h"
#include "platform/toolbox/processfolder.h"
#include "testsupport.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>

using namespace qelm;
using namespace qelm::quillet;

namespace {

// The archives' work folders in the program's working folder.
QStringList layoutWorkFolders()
{
    // Hidden entries are included so that a leftover cannot be missed; an empty list is the
    // expected result after a save or an open.
    return QDir(ProcessFolder::path())
        .entryList({QStringLiteral("layout-*")}, QDir::AllEntries | QDir::Hidden);
}

// Must stay in step with ExampleText, value for value. Some values are chosen to be awkward:
// 16839.9 shows the rounding of the page, 567.5 the decimal sign, and the caption "A=B" contains
// the character that separates name and value.
ReportLayout archiveLayout()
{
    ReportLayout layout;
    layout.pageWidth = 11907.0;
    layout.pageHeight = 16839.9;
    LayoutBox box;
    box.top = 1134.0;
    box.left = 567.5;
    box.height = 285.0;
    box.width = 2000.0;
    box.caption = QStringLiteral("A=B");
    box.fontName = QStringLiteral("Arial");
    box.fontSize = 10.0;
    box.fontBold = true;
    box.foreColor = 0;
    box.backColor = 16777215;
    box.alignment = 1;
    box.borderStyle = 1;
    box.tag = QStringLiteral("DATA:Staff.Name");
    layout.labels.append(box);
    LayoutPicture picture;
    picture.top = 100.0;
    picture.left = 200.0;
    picture.height = 300.0;
    picture.width = 450.0;
    // An uneven size and a single colour make it easy to see that the picture came back unturned
    // and intact.
    picture.image = QImage(30, 20, QImage::Format_RGB32);
    picture.image.fill(Qt::red);
    layout.pictures.append(picture);
    return layout;
}

const char *const ExampleText = "QelmLayoutFile\r\n"
                                "###########\r\n"
                                "NumberOfLabels=1\r\n"
                                "NumberOfPictures=1\r\n"
                                "PageHeight=16839.9\r\n"
                                "PageWidth=11907\r\n"
                                "Label(1).Top=1134\r\n"
                                "Label(1).Left=567.5\r\n"
                                "Label(1).Height=285\r\n"
                                "Label(1).Width=2000\r\n"
                                "Label(1).Caption=A=B\r\n"
                                "Label(1).FontName=Arial\r\n"
                                "Label(1).FontSize=10\r\n"
                                "Label(1).FontBold=True\r\n"
                                "Label(1).FontItalic=False\r\n"
                                "Label(1).FontUnderline=False\r\n"
                                "Label(1).FontStrikeThru=False\r\n"
                                "Label(1).ForeColor=0\r\n"
                                "Label(1).BackColor=16777215\r\n"
                                "Label(1).Alignment=1\r\n"
                                "Label(1).Border=1\r\n"
                                "Label(1).Tag=DATA:Staff.Name\r\n"
                                "Pic(1).Top=100\r\n"
                                "Pic(1).Left=200\r\n"
                                "Pic(1).Height=300\r\n"
                                "Pic(1).Width=450\r\n"
                                "Pic(1).PictureName=Picture1\r\n";

// The text ends in a line break, so splitting leaves an empty last piece. It is dropped to give 27
// lines, which lets a test remove the real last line with removeLast().
QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Serves as the picture loader where the image itself does not matter; it accepts whatever name it
// is given.
QImage anyPicture(const QString &)
{
    return QImage(4, 4, QImage::Format_RGB32);
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void writesTheLayoutTextByteForByteInAnyLocale()
    {
        // Holds the default locale in force before the change. German writes 567,5 with a comma,
        // so output that followed the locale would differ from the expected text.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QByteArray bytes = LayoutFile::write(archiveLayout());
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the German locale to later tests.
        QLocale::setDefault(previous);
        QCOMPARE(bytes, QByteArray(ExampleText));
    }

    void readsBackEveryValueAndRoundsThePage()
    {
        QStringList names;
        // The two 1.0 arguments are the page size to fall back on. They must not show up in the
        // result, since the text states its own size.
        const ReportLayout layout =
            LayoutFile::read(linesOf(ExampleText), 1.0, 1.0, [&names](const QString &name) {
                names << name;
                return anyPicture(name);
            });
        // The page height is rounded from 16839.9 to 16840, whereas the box position 567.5 keeps
        // its fraction.
        QCOMPARE(layout.pageHeight, 16840.0);
        QCOMPARE(layout.pageWidth, 11907.0);
        QCOMPARE(layout.labels.size(), 1);
        const LayoutBox &box = layout.labels.first();
        // The value is cut at the first equals sign, so the one inside the caption survives.
        QCOMPARE(box.caption, QStringLiteral("A=B"));
        QCOMPARE(box.tag, QStringLiteral("DATA:Staff.Name"));
        QCOMPARE(box.kind(), BoxKind::Data);
        QCOMPARE(box.statementName(), QStringLiteral("Staff"));
        QCOMPARE(box.fieldName(), QStringLiteral("Name"));
        QCOMPARE(box.left, 567.5);
        QVERIFY(box.fontBold);
        QVERIFY(!box.fontItalic);
        QCOMPARE(box.alignment, qint16(1));
        QCOMPARE(box.borderStyle, qint16(1));
        QCOMPARE(box.backColor, 16777215);
        QCOMPARE(layout.pictures.size(), 1);
        QCOMPARE(layout.pictures.first().width, 450.0);
        // The loader is asked once for the one picture, by the name in the text without an
        // extension.
        QCOMPARE(names, QStringList{QStringLiteral("Picture1")});
    }

    void readsDecimalCommasAndKeepsThePageWhenLineFiveIsABox()
    {
        QStringList lines = linesOf(ExampleText);
        lines[7] = QStringLiteral("Label(1).Left=567,5");
        lines.removeAt(5);
        lines.removeAt(4);
        const ReportLayout layout = LayoutFile::read(lines, 5000.0, 7000.0, anyPicture);
        QCOMPARE(layout.pageWidth, 5000.0);
        QCOMPARE(layout.pageHeight, 7000.0);
        QCOMPARE(layout.labels.first().left, 567.5);
    }

    // Each row replaces the line with the given index in the sample text; -1 removes the last line
    // instead, so the picture has no name.
    void refusesBrokenTexts_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("count without =") << 2 << QStringLiteral("NumberOfLabels");
        QTest::newRow("count not a number") << 2 << QStringLiteral("NumberOfLabels=x");
        QTest::newRow("top not a number") << 6 << QStringLiteral("Label(1).Top=");
        QTest::newRow("boolean") << 13 << QStringLiteral("Label(1).FontBold=Maybe");
        // Picture names come from the file, so a name that leads out of the folder, or into
        // another one, has to be refused.
        QTest::newRow("picture climbing out") << 26 << QStringLiteral("Pic(1).PictureName=../x");
        QTest::newRow("picture in a folder")
            << 26 << QStringLiteral("Pic(1).PictureName=a/Picture1");
        QTest::newRow("missing line") << -1 << QString();
    }
    void refusesBrokenTexts()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QStringList lines = linesOf(ExampleText);
        if (line < 0)
            lines.removeLast();
        else
            lines[line] = text;
        // Just the fact of an error is checked, not its number, because the rows break the text in
        // different ways.
        QVERIFY(test::errorNumber([&] { LayoutFile::read(lines, 1, 1, anyPicture); }) != 0);
    }

    // Splits at the first equals sign. Text without one gives an empty string, the same as text
    // with nothing after it, so a caller cannot tell the two apart by the result.
    void textAfterEquals()
    {
        QCOMPARE(LayoutFile::textAfterEquals(QStringLiteral("a=b=c")), QStringLiteral("b=c"));
        QCOMPARE(LayoutFile::textAfterEquals(QStringLiteral("a=")), QString());
        QCOMPARE(LayoutFile::textAfterEquals(QStringLiteral("abc")), QString());
    }

    void archiveHoldsItsMembersByNameAndReadsBack()
    {
        QTemporaryDir dir;
        const QString sql = dir.filePath(QStringLiteral("SQL.lxr"));
        test::writeBytes(sql, "[Statements]\r\n");
        const QString archive = dir.filePath(QStringLiteral("r.kvz"));
        // The empty last argument is the connection text; it must lead to no connection member,
        // which the check on connectionText confirms after reading back.
        LayoutArchive::save(archive, archiveLayout(), sql, QString());

        ZipReader reader(archive);
        QStringList names;
        for (const ZipEntry &e : reader.entries())
            names << e.name;
        // The SQL file is stored under a fixed lower-case name whatever the source file is called,
        // and the picture under its name in the layout text plus .bmp.
        QCOMPARE(names, (QStringList{QStringLiteral("Layout.qelm"), QStringLiteral("sql.lxr"),
                                     QStringLiteral("Picture1.bmp")}));
        QCOMPARE(reader.readEntry(QStringLiteral("Layout.qelm")), QByteArray(ExampleText));

        const StagedLayout staged = LayoutArchive::open(archive, 1.0, 1.0);
        QCOMPARE(staged.layout.pageHeight, 16840.0);
        QCOMPARE(staged.layout.labels.first().caption, QStringLiteral("A=B"));
        QCOMPARE(staged.layout.pictures.first().image.size(), QSize(30, 20));
        QCOMPARE(staged.layout.pictures.first().image.pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(staged.sqlFile.has_value());
        QCOMPARE(*staged.sqlFile, QByteArray("[Statements]\r\n"));
        QVERIFY(!staged.connectionText.has_value());
        // The work folders are gone after both.
        QCOMPARE(layoutWorkFolders(), QStringList());
    }

    // The password part is taken out and the other parts keep their order. The archive must also
    // be unreadable for group and others.
    void connectionIsKeptWithoutPasswordAndOwnerOnly()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("r.kvz"));
        LayoutArchive::save(archive, ReportLayout(), QString(),
                            QStringLiteral("Provider=PostgreSQL;Host=h;Password=secret;User ID=u"));
        ZipReader reader(archive);
        QCOMPARE(reader.readEntry(QStringLiteral("Data.cnn")),
                 QByteArray("Provider=PostgreSQL;Host=h;User ID=u"));
        QCOMPARE(QFile::permissions(archive) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    // Fails a save in two ways, by a folder that does not exist and by a file size limit, and
    // checks that the archive already there keeps its bytes and that no work folder remains.
    void aFailedSaveKeepsTheEarlierArchiveAndSaysSo()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("r.kvz"));
        LayoutArchive::save(archive, archiveLayout(), QString(), QString());
        const QByteArray before = test::fileBytes(archive);
        QVERIFY(test::errorNumber([&] {
                    LayoutArchive::save(dir.filePath(QStringLiteral("missing/r.kvz")),
                                        archiveLayout(), QString(), QString());
                })
                != 0);
        {
            // 200 bytes are too few for the archive, so writing breaks off partway. The limit ends
            // with this block, before the old archive is read again.
            test::FileSizeLimit full(200);
            QVERIFY(test::errorNumber([&] {
                        LayoutArchive::save(archive, archiveLayout(), QString(), QString());
                    })
                    != 0);
        }
        QCOMPARE(test::fileBytes(archive), before);
        QCOMPARE(layoutWorkFolders(), QStringList());
    }

    // Covers three cases: a large member the layout does not mention, a picture over the size
    // setting, and a disk that fills up while unpacking.
    void strayBigAndFullDiskMembers()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("src"));
        QDir().mkpath(src);
        test::writeBytes(src + QStringLiteral("/Layout.qelm"), ExampleText);
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(src + QStringLiteral("/Picture1.bmp"), "BMP"));
        // 3 << 20 is 3145728 bytes, or 3 MB, which is above the 2 MB limit set below.
        test::writeBytes(src + QStringLiteral("/junk.bin"), QByteArray(3 << 20, '\0'));
        // Packs files from src under names relative to it, so the members sit at the top of the
        // archive as the reader expects.
        const auto pack = [&](const QString &name, const QStringList &members) {
            const QString path = dir.filePath(name);
            ZipWriter writer(path);
            writer.setBaseFolder(src);
            writer.addPaths(members);
            writer.write();
            return path;
        };
        const QString stray = pack(QStringLiteral("stray.kvz"),
                                   {QStringLiteral("Layout.qelm"), QStringLiteral("Picture1.bmp"),
                                    QStringLiteral("junk.bin")});
        // Overwrites the real picture after the first archive was packed, so stray.kvz holds the
        // good image and huge.kvz the 3 MB one.
        test::writeBytes(src + QStringLiteral("/Picture1.bmp"), QByteArray(3 << 20, '\0'));
        const QString huge = pack(QStringLiteral("huge.kvz"),
                                  {QStringLiteral("Layout.qelm"), QStringLiteral("Picture1.bmp")});

        SaveSetting(QStringLiteral("Qelm"), QStringLiteral("Archives"),
                    QStringLiteral("MaxMemberMegabytes"), 2);
        // A member the layout does not know is never unpacked, whatever its size.
        QCOMPARE(LayoutArchive::open(stray, 1, 1).layout.labels.first().caption,
                 QStringLiteral("A=B"));
        const VbError big = test::raised([&] { LayoutArchive::open(huge, 1, 1); });
        // Removed before the checks, so that a failing one cannot leave the limit in the settings.
        // The next open also needs it gone, or the picture would be refused for its size before
        // the disk could fill.
        DeleteSetting(QStringLiteral("Qelm"), QStringLiteral("Archives"));
        QCOMPARE(big.number(), 99);
        QVERIFY2(big.description().startsWith(QLatin1String("Error unzipping layout file: "))
                     && big.description().contains(QLatin1String("\"Picture1.bmp\" holds 3 MB")),
                 qPrintable(big.description()));

        // The limit of 65536 bytes is far below the 3 MB picture, so unpacking fails partway.
        // Wrapping it in a function called on the spot lifts the limit before the checks run.
        const VbError full = [&] {
            test::FileSizeLimit limit(64 * 1024);
            return test::raised([&] { LayoutArchive::open(huge, 1, 1); });
        }();
        // 61 is the Visual Basic number for a full disk; it is kept apart from 99, which the
        // oversized member gave.
        QCOMPARE(full.number(), 61);
        QVERIFY2(full.description().startsWith(QLatin1String("Disk full: ")),
                 qPrintable(full.description()));
        QCOMPARE(layoutWorkFolders(), QStringList());
    }

    // A file that is not a zip gives the same error 99 as other unzipping failures, while for an
    // absent file it is enough that some error is raised.
    void brokenArchivesAreRefused()
    {
        QTemporaryDir dir;
        const QString notZip = dir.filePath(QStringLiteral("x.kvz"));
        test::writeBytes(notZip, "not a zip");
        QCOMPARE(test::errorNumber([&] { LayoutArchive::open(notZip, 1, 1); }), 99);
        QVERIFY(test::errorNumber(
                    [&] { LayoutArchive::open(dir.filePath(QStringLiteral("none.kvz")), 1, 1); })
                != 0);
    }
};

QELM_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
