/*
 * Runs the zip and unzip wrappers on real archives in a temporary folder and compares return
 * codes, message text and the files left on disk. Archives come from VrnZipFiles where it can make
 * them, and from ZipWriter or libzip where a password or an unusual entry name is needed.
 * Questions to the user are answered by scripts, which also record what was shown. The last
 * message is shared by the wrappers, so it is read before another run replaces it.
 */
#include "vrnunzipfiles.h"
#include "vrnunzipmodule.h"
#include "vrnzipfiles.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/core/vberror.h"
#include "platform/core/zipreader.h"
#include "platform/core/zipwriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <zip.h>

using namespace qelm;
using namespace qelm::Vrn_UN_ZIP_Module;

namespace {

// Creates the missing parent folders and replaces an existing file, which overwriteQuestion() uses
// to put the old content back.
void makeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList listing(const QString &folder)
{
    QStringList paths;
    // Without the Hidden flag ".hidden" would be left out. Folders are listed as entries of their
    // own, so "sub" appears beside the file in it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, so the paths are sorted to make the lists comparable.
    paths.sort();
    return paths;
}

// Hands back the VbError that the call throws. When nothing is thrown the result has number 0, so
// the caller's comparison fails with a readable value; exceptions of other types pass through.
template <typename F> VbError expectError(F &&call)
{
    try {
        call();
    } catch (const VbError &e) {
        return e;
    }
    return VbError(0, QString(), QStringLiteral("no error"));
}

} // namespace

class TestZipWrappers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void nameList();
    void archiveAndExtract();
    void zipFailures();
    void tooManyEntries();
    void unzipFailures();
    void climbingEntriesRefused();
    void overwriteQuestion();
    void passwordQuestion();

private:
    // Replaced before each test function, so no test sees the files of another.
    QScopedPointer<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestZipWrappers::init()
{
    // Deleting the previous QTemporaryDir also removes its folder from disk.
    m_dir.reset(new QTemporaryDir);
}

void TestZipWrappers::nameList()
{
    VrnZipFiles zip;
    QCOMPARE(zip.ZipFileCount(), 0);
    QCOMPARE(zip.RootDirectory(), QStringLiteral("\\"));
    QVERIFY(!zip.Encrypted() && !zip.IncludeSystemFiles() && !zip.UpdatingZip());
    zip.AddFile(QStringLiteral("/a/one.txt"));
    zip.AddFile(QStringLiteral("/a/two.txt"));
    QCOMPARE(zip.ZipFileCount(), 2);
    // names() shows the placeholder that ZipFileCount() leaves out: three names, count 2.
    QCOMPARE(zip.names(), QStringList({"querty", "/a/one.txt", "/a/two.txt"}));

    const VbError dup = expectError([&] { zip.AddFile(QStringLiteral("/A/ONE.txt")); });
    QCOMPARE(dup.number(), qint32(0x800407D1));
    QCOMPARE(dup.source(), QStringLiteral("VrnZip::AddFile"));
    QCOMPARE(dup.description(), QStringLiteral("File is already in Zip List"));
    // The placeholder takes up a name like any other entry, so it is refused in any spelling.
    QCOMPARE(expectError([&] { zip.AddFile(QStringLiteral("QUERTY")); }).number(),
             qint32(0x800407D1));
    // Both refused names must have left the list as it was.
    QCOMPARE(zip.ZipFileCount(), 2);

    const VbError missing = expectError([&] { zip.RemoveFile(QStringLiteral("/a/three")); });
    QCOMPARE(missing.number(), qint32(0x800407D2));
    QCOMPARE(missing.source(), QStringLiteral("VrnZip::RemoveFile"));
    QCOMPARE(missing.description(), QStringLiteral("File is not in Zip List"));
    // Removal ignores case as well, and the remaining names keep their order.
    zip.RemoveFile(QStringLiteral("/a/ONE.TXT"));
    QCOMPARE(zip.names(), QStringList({"querty", "/a/two.txt"}));

    VrnUnzipFiles unzip;
    QVERIFY(unzip.HonorDirectories() && unzip.OverWriteFiles() && unzip.CaseSensitive());
    QVERIFY(!unzip.PromptOverwrite() && !unzip.ExtractNewer() && !unzip.TestZip());
    QCOMPARE(unzip.MessageLevel(), 2);
}

void TestZipWrappers::archiveAndExtract()
{
    makeFile(path("src/staff.mdb"), "database");
    makeFile(path("src/sub/RtvSettings.reg"), "settings");
    makeFile(path("src/.hidden"), "dot");
    VrnZipFiles zip;
    zip.setZipFileName(path("out/week1.zip"));
    QDir().mkpath(path("out"));
    // Entry names are cut relative to this folder, so "src/sub/RtvSettings.reg" is stored as
    // "sub/RtvSettings.reg".
    zip.setRootDirectory(path("src"));
    zip.AddFile(path("src/staff.mdb"));
    zip.AddFile(path("src/sub/RtvSettings.reg"));
    zip.AddFile(path("src/.hidden"));
    QCOMPARE(zip.MakeZipFile(), 0);
    {
        // The inner block destroys the reader before the archive is extracted.
        ZipReader reader(path("out/week1.zip"));
        QStringList names;
        for (const ZipEntry &e : reader.entries())
            names.append(e.name);
        // Entries follow the order of the AddFile calls and are not sorted.
        QCOMPARE(names, QStringList({"staff.mdb", "sub/RtvSettings.reg", ".hidden"}));
    }

    VrnUnzipFiles unzip;
    // The folder "into" does not exist yet; the run has to create it.
    QCOMPARE(unzip.Unzip(path("out/week1.zip"), path("into")), 0);
    QCOMPARE(listing(path("into")),
             QStringList({".hidden", "staff.mdb", "sub", "sub/RtvSettings.reg"}));
    QCOMPARE(unzip.ZipFileName(), path("out/week1.zip"));
    QCOMPARE(unzip.ExtractDir(), path("into"));

    // Empty arguments keep the properties; without folders everything lands flat.
    VrnUnzipFiles flat;
    flat.setZipFileName(path("out/week1.zip"));
    flat.setExtractDir(path("flat"));
    flat.setHonorDirectories(false);
    QCOMPARE(flat.Unzip(), 0);
    QCOMPARE(listing(path("flat")), QStringList({".hidden", "RtvSettings.reg", "staff.mdb"}));
    QCOMPARE(contents(path("flat/RtvSettings.reg")), QByteArray("settings"));

    VrnUnzipFiles list;
    // Listing writes the entry names into the message text and must not even create the
    // destination folder.
    list.setExtractList(1);
    QCOMPARE(list.Unzip(path("out/week1.zip"), path("none")), 0);
    QVERIFY(list.GetLastMessage().contains(QLatin1String("sub/RtvSettings.reg")));
    QVERIFY(!QFile::exists(path("none")));
    VrnUnzipFiles test;
    test.setTestZip(true);
    QCOMPARE(test.Unzip(path("out/week1.zip"), QString()), 0);
    // One message text for both classes.
    QCOMPARE(VrnZipFiles().GetLastMessage(), test.GetLastMessage());
    const QString tested = path("out/week1.zip");
    QVERIFY(test.GetLastMessage().endsWith(
        QStringLiteral("No errors detected in compressed data of %1.").arg(tested)));
}

void TestZipWrappers::zipFailures()
{
    VrnZipFiles nothing;
    nothing.setZipFileName(path("empty.zip"));
    // The list holds only the placeholder, which is filtered out, so the run gets no names and
    // must leave no archive behind.
    QCOMPARE(nothing.MakeZipFile(), qint32(ZE_NONE));
    QVERIFY(!nothing.GetLastMessage().isEmpty());
    QVERIFY(!QFile::exists(path("empty.zip")));

    VrnZipFiles missing;
    missing.setZipFileName(path("missing.zip"));
    // AddFile does not look at the disk, so a missing file comes to light only when the archive is
    // made.
    missing.AddFile(path("no-such-file"));
    QCOMPARE(missing.MakeZipFile(), qint32(ZE_OPEN));
    QVERIFY(missing.GetLastMessage().contains(QLatin1String("no-such-file")));

    // An earlier archive survives a failed write.
    makeFile(path("keep.zip"), "earlier");
    missing.setZipFileName(path("keep.zip"));
    // The missing file is still in the list, so this run fails as well, now with an older file
    // under the archive's name.
    QVERIFY(missing.MakeZipFile() != 0);
    QCOMPARE(contents(path("keep.zip")), QByteArray("earlier"));
}

void TestZipWrappers::tooManyEntries()
{
    VrnZipFiles zip;
    zip.setZipFileName(path("many.zip"));
    // 100 files and the placeholder make 101 names, one over the limit. None of the files exists,
    // but the count is checked first, so the result is the subscript error and not ZE_OPEN.
    for (int i = 0; i < 100; ++i)
        zip.AddFile(path(QStringLiteral("f%1").arg(i)));
    const VbError e = expectError([&] { zip.MakeZipFile(); });
    QCOMPARE(e.number(), int(vberr::SubscriptOutOfRange));
    QCOMPARE(e.source(), QStringLiteral("VrnZipFiles::MakeZipFile"));
    QVERIFY(!QFile::exists(path("many.zip")));
}

void TestZipWrappers::unzipFailures()
{
    VrnUnzipFiles unzip;
    QCOMPARE(unzip.Unzip(path("absent.zip"), path("x")), qint32(PK_NOZIP));
    QVERIFY(!unzip.GetLastMessage().isEmpty());
    // A file that is no archive must give the same code as one that is absent.
    makeFile(path("text.zip"), "this is not an archive at all");
    QCOMPARE(unzip.Unzip(path("text.zip"), path("x")), qint32(PK_NOZIP));
    // Either outcome is accepted: the destination was never made, or it was made and stayed empty.
    QVERIFY(!QFile::exists(path("x")) || listing(path("x")).isEmpty());
}

void TestZipWrappers::climbingEntriesRefused()
{
    const QString archivePath = path("evil.zip");
    int error = 0;
    // libzip is called directly because the test needs entry names that lead out of the
    // destination.
    zip_t *archive =
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    // libzip does not copy these buffers and reads them only in zip_close, so they must live until
    // then. The length of 4 leaves out the terminating zero.
    static const char ok[] = "fine";
    static const char evil[] = "evil";
    zip_file_add(archive, "ok.txt", zip_source_buffer(archive, ok, 4, 0), 0);
    // Taken from "target", this name would land beside it, where the test looks for outside.txt
    // afterwards.
    zip_file_add(archive, "../outside.txt", zip_source_buffer(archive, evil, 4, 0), 0);
    zip_file_add(archive, "/tmp/absolute.txt", zip_source_buffer(archive, evil, 4, 0), 0);
    QCOMPARE(zip_close(archive), 0);

    QDir().mkpath(path("target"));
    VrnUnzipFiles unzip;
    QCOMPARE(unzip.Unzip(archivePath, path("target")), qint32(PK_ERR));
    // Even the harmless ok.txt is missing: one refused entry stops the whole extraction.
    QCOMPARE(listing(path("target")), QStringList());
    QVERIFY(!QFile::exists(path("outside.txt")));
    QVERIFY(unzip.GetLastMessage().contains(QLatin1String("../outside.txt")));
    // Dropping folder names does not let them through either.
    unzip.setHonorDirectories(false);
    // Called without arguments, Unzip works on the archive and folder of the call before.
    QCOMPARE(unzip.Unzip(), qint32(PK_ERR));
    QCOMPARE(listing(path("target")), QStringList());
}

void TestZipWrappers::overwriteQuestion()
{
    makeFile(path("src/a.txt"), "new");
    VrnZipFiles zip;
    zip.setZipFileName(path("a.zip"));
    zip.setRootDirectory(path("src"));
    zip.AddFile(path("src/a.txt"));
    QCOMPARE(zip.MakeZipFile(), 0);
    makeFile(path("dest/a.txt"), "old");

    VrnUnzipFiles unzip;
    // Overwriting is on by default and would replace the file without asking, so it has to be
    // turned off for the question to appear.
    unzip.setOverWriteFiles(false);
    unzip.setPromptOverwrite(true);
    {
        ScopedMessageScript script({"no"});
        // Declining skips the entry and still counts as success.
        QCOMPARE(unzip.Unzip(path("a.zip"), path("dest")), 0);
        QCOMPARE(script->shown().size(), 1);
        const auto &box = script->shown().first();
        QCOMPARE(box.text, QStringLiteral("Overwrite ") + path("dest/a.txt") + "?");
        QCOMPARE(box.title, QStringLiteral("OzvUnZip32 - File Already Exists!"));
        QCOMPARE(box.style, int(vbYesNoCancel | vbExclamation));
        QCOMPARE(contents(path("dest/a.txt")), QByteArray("old"));
    }
    {
        ScopedMessageScript script({"cancel"});
        // Cancelling at the question also answers 0 here, and the old file stays.
        QCOMPARE(unzip.Unzip(), 0);
        QCOMPARE(contents(path("dest/a.txt")), QByteArray("old"));
    }
    {
        ScopedMessageScript script({"yes"});
        QCOMPARE(unzip.Unzip(), 0);
        QCOMPARE(contents(path("dest/a.txt")), QByteArray("new"));
    }
    // Neither overwriting nor asking keeps existing files without a word.
    makeFile(path("dest/a.txt"), "old");
    unzip.setPromptOverwrite(false);
    ScopedMessageScript script;
    QCOMPARE(unzip.Unzip(), 0);
    // The empty script has no answer to give, and no question may have been shown.
    QCOMPARE(script->shown().size(), 0);
    QCOMPARE(contents(path("dest/a.txt")), QByteArray("old"));
}

void TestZipWrappers::passwordQuestion()
{
    makeFile(path("src/secret.txt"), "classified");
    // VrnZipFiles never encrypts, so the locked archive is made with ZipWriter.
    ZipWriter writer(path("locked.zip"));
    writer.setBaseFolder(path("src"));
    writer.setPassword(QStringLiteral("pa55"));
    writer.addPath(path("src/secret.txt"));
    writer.write();

    VrnUnzipFiles unzip;
    {
        // The wrong password leads to a second question instead of ending the run, hence two
        // boxes.
        ScopedMessageScript script({"wrong", "pa55"});
        QCOMPARE(unzip.Unzip(path("locked.zip"), path("open")), 0);
        QCOMPARE(script->shown().size(), 2);
        QCOMPARE(script->shown().first().kind, QStringLiteral("InputBox"));
        QCOMPARE(script->shown().last().text, QStringLiteral("Please Enter The Password!"));
        QCOMPARE(contents(path("open/secret.txt")), QByteArray("classified"));
    }
    // An empty answer gives up for the run.
    ScopedMessageScript script({""});
    QCOMPARE(unzip.Unzip(path("locked.zip"), path("shut")), qint32(IZ_BADPWD));
    // One box only: after the empty answer the password is not asked for again, and the file is
    // not written.
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(!QFile::exists(path("shut/secret.txt")));
}

QELM_TEST_MAIN(TestZipWrappers)
#include "tst_zipwrappers.moc"
