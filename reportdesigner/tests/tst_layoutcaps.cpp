// What a layout archive may cost the disk: only the pictures its layout
// names are unpacked, all of them together within the archive cap, and a
// cap set to nonsense is refused.

#include "layout/layoutarchive.h"

#include "platform/core/settings.h"
#include "platform/core/zipwriter.h"
#include "platform/toolbox/processfolder.h"
#include "testsupport.h"
#include "testmain.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace qelm;
using namespace qelm::quillet;

// Named apart: the folder's tests are compiled together.
namespace layoutcaps {

const QString Qelm = QStringLiteral("Qelm");
const QString Archives = QStringLiteral("Archives");

// A layout of `named` pictures, saved as the designer saves it, with
// Picture<named+1> to Picture8 added: a megabyte each that no layout names.
QString archiveNaming(const QTemporaryDir &dir, int named, int megabytesEach)
{
    ReportLayout layout;
    layout.pageWidth = 11907.0;
    layout.pageHeight = 16840.0;
    for (int j = 0; j < named; ++j) {
        LayoutPicture picture;
        picture.top = 100.0 * j;
        picture.left = 200.0;
        picture.height = 300.0;
        picture.width = 450.0;
        // 512 by 512 is 768 kB in the archive's BMP.
        picture.image =
            QImage(megabytesEach > 0 ? 512 : 8, megabytesEach > 0 ? 512 : 8, QImage::Format_RGB32);
        picture.image.fill(QColor(20 * j, 0, 0));
        layout.pictures.append(picture);
    }
    const QString archive = dir.filePath(QStringLiteral("named%1.kvz").arg(named));
    LayoutArchive::save(archive, layout, QString(), QString());
    const QString extra = dir.filePath(QStringLiteral("extra"));
    QDir().mkpath(extra);
    ZipWriter writer(archive);
    writer.setUpdateExisting(true);
    writer.setKeepFolderNames(false);
    for (int j = named + 1; j <= 8; ++j) {
        const QString path = extra + QStringLiteral("/Picture%1.bmp").arg(j);
        test::writeBytes(path, QByteArray(1 << 20, 'x'));
        writer.addPath(path);
    }
    writer.write();
    return archive;
}

class TestLayoutCaps : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { DeleteSetting(Qelm, Archives); }

    void unnamedPicturesCostNothing()
    {
        // Eight pictures, one named: with room for two megabytes in all the
        // archive opens, as only the named one is unpacked.
        QTemporaryDir dir;
        const QString archive = archiveNaming(dir, 1, 0);
        SaveSetting(Qelm, Archives, QStringLiteral("MaxArchiveMegabytes"), 2);
        const StagedLayout staged = LayoutArchive::open(archive, 1, 1);
        QCOMPARE(staged.layout.pictures.size(), 1);
        QCOMPARE(staged.layout.pictures.first().image.pixelColor(0, 0), QColor(0, 0, 0));
        // Its work folder is gone.
        QCOMPARE(QDir(ProcessFolder::path())
                     .entryList({QStringLiteral("layout-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    void namedPicturesHeldToTheArchiveCap()
    {
        // Three named pictures of 768 kB each, two megabytes allowed.
        QTemporaryDir dir;
        const QString archive = archiveNaming(dir, 3, 1);
        SaveSetting(Qelm, Archives, QStringLiteral("MaxArchiveMegabytes"), 2);
        const VbError e = test::raised([&] { LayoutArchive::open(archive, 1, 1); });
        QCOMPARE(e.number(), 99);
        QVERIFY2(
            e.description().contains(QLatin1String("more than the 2 MB an archive may unpack")),
            qPrintable(e.description()));
        // With room for them, the same archive opens.
        SaveSetting(Qelm, Archives, QStringLiteral("MaxArchiveMegabytes"), 8);
        QCOMPARE(LayoutArchive::open(archive, 1, 1).layout.pictures.size(), 3);
    }

    void nonsenseCapsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        for (const char *key : {"MaxArchiveMegabytes", "MaxMemberMegabytes"}) {
            for (const char *value : {"0", "-5", "lots", "1.5"})
                QTest::addRow("%s=%s", key, value) << key << value;
        }
    }

    void nonsenseCapsRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString archive = archiveNaming(dir, 1, 0);
        SaveSetting(Qelm, Archives, key, value);
        const VbError e = test::raised([&] { LayoutArchive::open(archive, 1, 1); });
        QVERIFY2(
            e.description().contains(QStringLiteral("The setting %1 of section Archives").arg(key))
                && e.description().contains(QLatin1Char('"') + value + QLatin1Char('"')),
            qPrintable(e.description()));
    }
};

} // namespace layoutcaps

using layoutcaps::TestLayoutCaps;
QELM_TEST_MAIN(TestLayoutCaps)
#include "tst_layoutcaps.moc"
