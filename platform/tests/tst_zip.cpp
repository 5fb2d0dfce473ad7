/*
 * Exercises ZipWriter and ZipReader on real files in a temporary folder that each test makes for
 * itself. Most tests write sources, pack them, then read or extract the result and compare bytes,
 * times, names and error numbers. Archives that the writer would not produce are built with libzip
 * directly or by changing bytes of a finished one. After a failure the tests also list the folder,
 * because a refused or broken operation must leave neither a partial file nor a changed old one.
 * Data functions feed the method of the same name, one run for each row.
 */
#include "platform/core/settings.h"
#include "testsupport.h"
#include "platform/core/vberror.h"
#include "platform/core/ziperror.h"
#include "platform/core/zipreader.h"
#include "platform/core/zipwriter.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <zip.h>

#include <sys/stat.h>

using namespace qelm;
using namespace qelm::test;

using Answers = QList<ZipReader::OverwriteAnswer>;
// QTest's data columns store values by meta type, so the enums used with addColumn and QFETCH are
// declared as such.
Q_DECLARE_METATYPE(ZipWriter::Encryption)
Q_DECLARE_METATYPE(ZipReader::Overwrite)
Q_DECLARE_METATYPE(ZipReader::Selection)

namespace {

// The odd second matters: the classic zip time field counts in steps of two seconds, so a time of
// 04:05:07 comes back right only if it is also kept in a finer form.
const QDateTime baseTime = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 7), Qt::UTC);

// Creates missing parent folders and replaces the contents of an existing file. A failed check in
// here returns from this helper alone: the test is marked as failed, but its next lines still run.
void makeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.flush()); // a later flush would change the time again
    // Without a valid time the file keeps the one it got from being written just now.
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// The marker for a file that cannot be opened keeps a missing file distinct from an empty one.
// Links are followed, so a test that cares about them has to ask isSymLink as well.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QDateTime modified(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

// Every path below folder, links included, so a test can see that nothing appeared.
QStringList listing(const QString &folder)
{
    QStringList paths;
    // Hidden and System bring in dot files and dangling links, which a plain listing would pass
    // over. Links to folders are listed but not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    // The iterator gives no fixed order, and callers compare whole lists. A folder that does not
    // exist yields an empty list, so comparing with QStringList() holds whether or not the folder
    // was made.
    paths.sort();
    return paths;
}

// One member for makeRawArchive. The name is stored as given, with no cleaning, and for a symbolic
// link the data is the path it leads to.
struct RawEntry
{
    QByteArray name;
    QByteArray data;
    bool symLink = false;
};

// Archives no well-behaved writer would make, built with libzip directly.
void makeRawArchive(const QString &path, const QList<RawEntry> &entries)
{
    int error = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const RawEntry &entry : entries) {
        // The last argument leaves the buffer with the caller, and libzip reads it as late as
        // zip_close, so the entries must outlive that call.
        zip_source_t *source =
            zip_source_buffer(archive, entry.data.constData(), entry.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, 0);
        QVERIFY2(index >= 0, entry.name.constData());
        if (entry.symLink) {
            // For Unix entries the upper 16 bits of the attributes hold the file mode. S_IFLNK |
            // 0777 is 0xA1FF, which gives 0xA1FF0000 after the shift.
            QCOMPARE(zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                                      zip_uint32_t(S_IFLNK | 0777) << 16),
                     0);
        }
    }
    // The archive reaches the disk here, not while the members are added, so an unreadable source
    // or a full disk would show up at this check.
    QCOMPARE(zip_close(archive), 0);
}

// A wrong password that passes the quick header check of traditional encryption (about one
// in 256 does), so that only the data shows it is wrong.
QByteArray passwordPassingCheck(const QString &archivePath, const char *entry)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    QByteArray found;
    // Opening the member already runs the quick check, so a candidate that opens has passed it.
    // With one hit in about 256, the bound of 100000 tries is far more than enough. An archive
    // that cannot be opened skips the loop and gives an empty result, which the caller must test
    // for.
    for (int i = 0; archive && found.isEmpty() && i < 100000; ++i) {
        const QByteArray candidate = "guess" + QByteArray::number(i);
        if (zip_file_t *file = zip_fopen_encrypted(archive, entry, 0, candidate.constData())) {
            zip_fclose(file);
            found = candidate;
        }
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
    return found;
}

// An archive of one member of zeros whose headers declare only declaredSize
// bytes: small on disk, large when inflated.
void makeLyingArchive(const QString &path, const QByteArray &name, qint64 realSize,
                      quint32 declaredSize)
{
    // Zeros deflate to very little, so megabytes of them still make a small file.
    makeRawArchive(path, {{name, QByteArray(realSize, '\0')}});
    QByteArray bytes = contents(path);
    // Writes the size as four bytes, lowest first, as zip headers store numbers: 100 becomes 64 00
    // 00 00 in hexadecimal. Nothing moves in the file, so the offsets stored in it stay valid.
    const auto patch = [&bytes, declaredSize](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((declaredSize >> (8 * i)) & 0xff);
    };
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    // The uncompressed size stands 22 bytes into the local header and 24 bytes into the central
    // one. Both are changed so that the two agree and only the data itself contradicts them.
    patch(22);
    // With a single member, the first central header is the one that belongs to it.
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    QVERIFY(central > 0);
    patch(central + 24);
    makeFile(path, bytes);
}

} // namespace

class TstZip : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsBytesTimesAndFolders();
    void entryNames_data();
    void entryNames();
    void updateKeepsOtherEntries();
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void refusesUnsafeEntries_data();
    void refusesUnsafeEntries();
    void doesNotFollowLinksOutOfTarget();
    void damagedArchives_data();
    void damagedArchives();
    void crcErrorLeavesNoFile();
    void inflatedBytesAreCounted();
    void extractionCapRefusesLargeMember();
    void overwriteAnswers_data();
    void overwriteAnswers();
    void failedWriteKeepsOldArchive_data();
    void failedWriteKeepsOldArchive();
};

// Packs one small tree and then uses a single reader for several extractions, each into a fresh
// folder. Options set on the reader stay in force, so each step has to reset what the last one
// changed, and the cancelling handler comes last.
void TstZip::roundTripKeepsBytesTimesAndFolders()
{
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("src"));
    QByteArray random(300 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, and random data hardly compresses. The
    // count is in 32-bit words: 307200 bytes are 76800 of them.
    QRandomGenerator(42).fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("a.txt"), QByteArray("alpha\r\nline two\n")},
        {QStringLiteral("b.bin"), random},
        {QStringLiteral("empty.txt"), QByteArray()},
        {QStringLiteral("sub/c c.txt"), QByteArray(5000, 'c')},
        {QStringLiteral("sub/deeper/d.txt"), QByteArray("delta")},
    };
    // A step of an hour and a second gives each file its own time and alternates odd and even
    // seconds: 04:05:07, 05:05:08, 06:05:09 and so on.
    for (int i = 0; i < files.size(); ++i)
        makeFile(src + QLatin1Char('/') + files[i].first, files[i].second,
                 baseTime.addSecs(i * 3601));

    const QString archivePath = tmp.filePath(QStringLiteral("out.zip"));
    ZipWriter writer(archivePath);
    writer.setBaseFolder(src);
    writer.setRecurseFolders(true);
    writer.addPaths({QStringLiteral("a.txt"), QStringLiteral("b.bin"), QStringLiteral("empty.txt"),
                     QStringLiteral("sub")});
    QStringList messages;
    QList<double> steps;
    writer.setMessageHandler([&](const QString &text) { messages.append(text); });
    writer.setProgressHandler([&](double done) {
        steps.append(done);
        return true;
    });
    // Seven names for five files, because folders get entries of their own that end in a slash.
    // The positions are used below: 1 is b.bin and 3 is sub/.
    const QStringList expectedNames = {
        QStringLiteral("a.txt"),           QStringLiteral("b.bin"),
        QStringLiteral("empty.txt"),       QStringLiteral("sub/"),
        QStringLiteral("sub/c c.txt"),     QStringLiteral("sub/deeper/"),
        QStringLiteral("sub/deeper/d.txt")};
    QCOMPARE(writer.write(), expectedNames);
    QVERIFY(messages.contains(QStringLiteral("adding: sub/deeper/d.txt")));
    QVERIFY(!steps.isEmpty());
    QCOMPARE(steps.last(), 1.0);
    // Progress may repeat a value but must not run backwards.
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));

    ZipReader reader(archivePath);
    QStringList names;
    for (const ZipEntry &entry : reader.entries())
        names.append(entry.name);
    QCOMPARE(names, expectedNames);
    QVERIFY(reader.entries().at(3).isFolder);
    QCOMPARE(reader.entries().at(1).size, qint64(random.size()));
    QCOMPARE(reader.readEntry(QStringLiteral("sub/c c.txt")), QByteArray(5000, 'c'));
    reader.test();

    const QString out = tmp.filePath(QStringLiteral("out"));
    // The returned list counts files, not the two folder entries, hence five and not seven.
    QCOMPARE(reader.extract(out).size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        const QString path = out + QLatin1Char('/') + files[i].first;
        QCOMPARE(contents(path), files[i].second);
        // To the second, though a zip header alone only holds even seconds.
        QCOMPARE(modified(path), baseTime.addSecs(i * 3601));
        QCOMPARE(reader.entries().at(names.indexOf(files[i].first)).modified,
                 baseTime.addSecs(i * 3601));
    }

    // Without folder names every file lands in the target itself; spaces may be replaced.
    const QString flat = tmp.filePath(QStringLiteral("flat"));
    reader.setKeepFolderNames(false);
    reader.setSpacesToUnderscores(true);
    reader.extract(flat);
    // "sub/c c.txt" becomes c_c.txt. Folders would be listed too, so this also shows that the
    // entries for sub/ and sub/deeper/ made none.
    QCOMPARE(
        QDir(flat).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({QStringLiteral("a.txt"), QStringLiteral("b.bin"), QStringLiteral("c_c.txt"),
                     QStringLiteral("d.txt"), QStringLiteral("empty.txt")}));

    // One entry alone, by name.
    const QString single = tmp.filePath(QStringLiteral("single"));
    reader.setKeepFolderNames(true);
    reader.setSpacesToUnderscores(false);
    QCOMPARE(reader.extract(single, {QStringLiteral("sub/deeper/d.txt")}),
             QStringList(single + QStringLiteral("/sub/deeper/d.txt")));
    // The three are sub, sub/deeper and d.txt: the parent folders are made even though their own
    // entries were not asked for.
    QCOMPARE(listing(single).size(), 3);
    QCOMPARE(raised([&] { reader.readEntry(QStringLiteral("nope.txt")); }).number(),
             ziperr::EntryNotFound);

    // Cancelled half way: what was written stays whole, no part file is left.
    const QString cancelled = tmp.filePath(QStringLiteral("cancelled"));
    // Returning false stops the work. b.bin holds 307200 of the 312221 bytes, so progress counted
    // in bytes passes one half inside it, after a.txt is finished.
    reader.setProgressHandler([](double done) { return done < 0.5; });
    QCOMPARE(raised([&] { reader.extract(cancelled); }).number(), ziperr::Cancelled);
    QCOMPARE(listing(cancelled), QStringList(cancelled + QStringLiteral("/a.txt")));

    // Hidden files are left out on request, also inside recursed folders.
    makeFile(src + QStringLiteral("/sub/.cache"), "x");
    makeFile(src + QStringLiteral("/.profile"), "x");
    ZipWriter visible(tmp.filePath(QStringLiteral("visible.zip")));
    visible.setBaseFolder(src);
    visible.setRecurseFolders(true);
    visible.setKeepFolderNames(false);
    visible.setIncludeHidden(false);
    visible.addPaths({QStringLiteral("sub"), QStringLiteral(".profile")});
    // .profile is missing although it was named outright, so the option covers named paths as well
    // as found ones. With folder names off there is no sub/ entry either.
    QCOMPARE(visible.write(), QStringList({QStringLiteral("c c.txt"), QStringLiteral("d.txt")}));
}

void TstZip::entryNames_data()
{
    // "@" stands for the test's temporary folder.
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("keepFolders");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relative to the base") << "@/base" << true << "x.txt"
                                          << "x.txt";
    QTest::newRow("absolute inside the base") << "@/base" << true << "@/base/in/x.txt"
                                              << "in/x.txt";
    QTest::newRow("outside the base") << "@/base" << true << "@/other/y.txt"
                                      << "@/other/y.txt";
    QTest::newRow("base is the root") << "/" << true << "@/base/x.txt"
                                      << "@/base/x.txt";
    // The path is resolved against the base first and then found to lie outside it, so the stored
    // name holds the full path and no "..".
    QTest::newRow("climbing relative path") << "@/base" << true << "../other/y.txt"
                                            << "@/other/y.txt";
    QTest::newRow("no folder names") << "@/base" << false << "@/base/in/x.txt"
                                     << "x.txt";
}

// Adds a single path for each row and checks the stored name twice, in the list that write returns
// and in the archive as read back.
void TstZip::entryNames()
{
    QFETCH(QString, base);
    QFETCH(bool, keepFolders);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString root = tmp.path();
    for (const char *name : {"base/x.txt", "base/in/x.txt", "other/y.txt"})
        makeFile(root + QLatin1Char('/') + QLatin1String(name), name);
    // The text is taken by value because replace changes it in place.
    const auto fill = [&](QString text) { return text.replace(QLatin1Char('@'), root); };

    ZipWriter writer(root + QStringLiteral("/names.zip"));
    writer.setBaseFolder(fill(base));
    writer.setKeepFolderNames(keepFolders);
    writer.addPath(fill(path));
    QString name = fill(expected);
    // With a temporary folder of /tmp/t, "@/other/y.txt" is expected as tmp/t/other/y.txt.
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1); // never absolute
    QCOMPARE(writer.write(), QStringList(name));
    QCOMPARE(ZipReader(root + QStringLiteral("/names.zip")).entries().first().name, name);
}

// Writes an archive of a and b, then updates it with a changed a and a new c. Nothing touches b in
// the second round, so its entry can only come from the old archive.
void TstZip::updateKeepsOtherEntries()
{
    QTemporaryDir tmp;
    makeFile(tmp.filePath(QStringLiteral("a.txt")), "a1");
    makeFile(tmp.filePath(QStringLiteral("b.txt")), "b1");
    const QString archivePath = tmp.filePath(QStringLiteral("u.zip"));
    ZipWriter first(archivePath);
    first.setBaseFolder(tmp.path());
    first.addPaths({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    first.write();

    makeFile(tmp.filePath(QStringLiteral("a.txt")), "a2 longer");
    makeFile(tmp.filePath(QStringLiteral("c.txt")), "c1");
    ZipWriter update(archivePath);
    update.setBaseFolder(tmp.path());
    update.setUpdateExisting(true);
    update.addPaths({QStringLiteral("a.txt"), QStringLiteral("c.txt")});
    update.write();

    ZipReader reader(archivePath);
    // Three, not four: the new a.txt takes the place of the old entry and is not added beside it.
    QCOMPARE(reader.entries().size(), 3);
    QCOMPARE(reader.readEntry(QStringLiteral("a.txt")), QByteArray("a2 longer"));
    QCOMPARE(reader.readEntry(QStringLiteral("b.txt")), QByteArray("b1"));
    QCOMPARE(reader.readEntry(QStringLiteral("c.txt")), QByteArray("c1"));
}

void TstZip::passwordRoundTrip_data()
{
    QTest::addColumn<ZipWriter::Encryption>("method");
    QTest::newRow("traditional") << ZipWriter::Encryption::Traditional;
    QTest::newRow("aes-256") << ZipWriter::Encryption::Aes256;
}

// Runs the same questions against both methods: no password, a wrong one, the right one, and a
// handler that is asked for it. The last part needs a weak header check and applies to traditional
// encryption alone.
void TstZip::passwordRoundTrip()
{
    QFETCH(ZipWriter::Encryption, method);
    QTemporaryDir tmp;
    // The letter outside ASCII makes the test depend on writer and reader turning the password
    // into the same bytes.
    const QString password = QStringLiteral("s3cret-Pässword");
    const QByteArray text = QByteArray("staff records ").repeated(700);
    makeFile(tmp.filePath(QStringLiteral("src/a.txt")), text);
    makeFile(tmp.filePath(QStringLiteral("src/b.txt")), "bee");
    const QString archivePath = tmp.filePath(QStringLiteral("p.zip"));
    ZipWriter writer(archivePath);
    writer.setBaseFolder(tmp.filePath(QStringLiteral("src")));
    writer.setPassword(password, method);
    writer.setCompressionLevel(0); // garbage from a wrong key then runs to the CRC check
    writer.addPaths({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    writer.write();
    // Nothing is compressed, so the words would stand readable in the archive if the data had been
    // stored without encryption.
    QVERIFY(!contents(archivePath).contains("staff records"));

    {
        ZipReader reader(archivePath);
        QVERIFY(reader.entries().at(0).isEncrypted);
        const VbError none = raised([&] { reader.readEntry(QStringLiteral("a.txt")); });
        QCOMPARE(none.number(), ziperr::PasswordRequired);
        QVERIFY2(none.description().contains(QLatin1String("\"a.txt\"")),
                 qPrintable(none.description()));
        // The same reader goes from no password to a wrong one and then to the right one, so a
        // failed attempt must not spoil it for later calls.
        reader.setPassword(QStringLiteral("wrong"));
        QCOMPARE(raised([&] { reader.readEntry(QStringLiteral("a.txt")); }).number(),
                 ziperr::WrongPassword);
        const QString out = tmp.filePath(QStringLiteral("wrong"));
        QCOMPARE(raised([&] { reader.extract(out); }).number(), ziperr::WrongPassword);
        QCOMPARE(listing(out), QStringList());
        reader.setPassword(password);
        QCOMPARE(reader.readEntry(QStringLiteral("a.txt")), text);
    }

    // Asked again after a wrong answer; the right one then serves every entry.
    ZipReader reader(archivePath);
    // Handed out one at a time by the handler, which gives an empty answer once they run out, so
    // too many questions end in an error and not in a loop.
    QStringList answers = {QStringLiteral("wrong"), password};
    QStringList asked;
    reader.setPasswordHandler([&](const QString &entry) {
        asked.append(entry);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    const QString out = tmp.filePath(QStringLiteral("right"));
    reader.extract(out);
    // Both questions concern a.txt, the second because the first answer was wrong. b.txt brings no
    // question, as the accepted password is kept.
    QCOMPARE(asked, QStringList({QStringLiteral("a.txt"), QStringLiteral("a.txt")}));
    QCOMPARE(contents(out + QStringLiteral("/a.txt")), text);
    QCOMPARE(contents(out + QStringLiteral("/b.txt")), QByteArray("bee"));

    // An empty answer gives up.
    ZipReader giveUp(archivePath);
    int questions = 0;
    giveUp.setPasswordHandler([&](const QString &) {
        ++questions;
        return QString();
    });
    QCOMPARE(raised([&] { giveUp.test(); }).number(), ziperr::PasswordRequired);
    // Giving up on the first entry ends the whole run, so the second encrypted entry is not asked
    // about.
    QCOMPARE(questions, 1);

    if (method != ZipWriter::Encryption::Traditional)
        return;
    // This password opens the entry but turns its data into garbage, so the failure appears only
    // after bytes have been read. It must still be reported as a wrong password and not as a CRC
    // error.
    const QString sneaky = QString::fromLatin1(passwordPassingCheck(archivePath, "a.txt"));
    QVERIFY(!sneaky.isEmpty());
    ZipReader late(archivePath);
    late.setPassword(sneaky);
    const VbError error = raised([&] { late.readEntry(QStringLiteral("a.txt")); });
    QCOMPARE(error.number(), ziperr::WrongPassword);
    QVERIFY2(error.description().contains(QLatin1String("wrong password")),
             qPrintable(error.description()));
    // The handler is asked again and the file written so far starts over.
    ZipReader retry(archivePath);
    // The earlier handler shares these two lists by reference, but its reader is not used again.
    answers = {sneaky, password};
    asked.clear();
    retry.setPasswordHandler([&](const QString &entry) {
        asked.append(entry);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    const QString again = tmp.filePath(QStringLiteral("again"));
    retry.extract(again);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(contents(again + QStringLiteral("/a.txt")), text);
    // Just a.txt and b.txt: the file begun with the wrong password has left nothing behind.
    QCOMPARE(listing(again).size(), 2);
}

// Each reason is a piece of the expected message, so a row also shows that the entry was refused
// on the right ground.
void TstZip::refusesUnsafeEntries_data()
{
    // "@" stands for the test's temporary folder.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("symLink");
    QTest::addColumn<QString>("reason");
    QTest::newRow("parent") << QByteArray("../x") << false << "\"..\"";
    // Goes down one folder and up three, which ends two levels above the target.
    QTest::newRow("deeper parent") << QByteArray("a/../../../x") << false << "\"..\"";
    // A backslash counts as a separator here, although on Unix it is an ordinary character in a
    // file name.
    QTest::newRow("backslash parent") << QByteArray("..\\x") << false << "\"..\"";
    QTest::newRow("absolute") << QByteArray("@/abs") << false << "absolute path";
    QTest::newRow("drive letter") << QByteArray("C:\\x") << false << "absolute path";
    QTest::newRow("symbolic link") << QByteArray("link") << true << "symbolic link";
}

// Puts the bad entry behind a harmless one and expects neither on disk, which holds only if the
// names are checked before the first write.
void TstZip::refusesUnsafeEntries()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, symLink);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    name.replace('@', QFile::encodeName(tmp.path()));
    const QString archivePath = tmp.filePath(QStringLiteral("hostile.zip"));
    makeRawArchive(archivePath,
                   {{"ok.txt", "fine"}, {name, symLink ? "/etc/passwd" : "evil", symLink}});
    // Taken after the archive is made, so that the archive itself is part of the expected listing.
    const QStringList before = listing(tmp.path());

    ZipReader reader(archivePath);
    QStringList messages;
    reader.setMessageHandler([&](const QString &text) { messages.append(text); });
    // The target lies three levels down so that an escaping file would still land inside the
    // temporary folder, where the listing can see it: "a/../../../x" would end up as a/x there.
    const VbError error =
        raised([&] { reader.extract(tmp.filePath(QStringLiteral("a/b/target"))); });
    QCOMPARE(error.number(), ziperr::UnsafeEntry);
    QCOMPARE(error.source(), QStringLiteral("ZipReader::extract"));
    QVERIFY2(error.description().contains(QString::fromUtf8(name) + QStringLiteral(" (")),
             qPrintable(error.description()));
    QVERIFY2(error.description().contains(reason), qPrintable(error.description()));
    // The one message is the refusal, so no extraction of ok.txt was announced before it.
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().startsWith(QStringLiteral("refused: ") + QString::fromUtf8(name)));
    // Nothing written at all, neither the harmless entry nor anything outside.
    QCOMPARE(listing(tmp.path()), before);
    // Reading it into memory is harmless.
    QCOMPARE(reader.readEntry(QStringLiteral("ok.txt")), QByteArray("fine"));
}

// Here the names are harmless and the danger is in links already present in the target: out leads
// to a folder outside, file.txt to a file outside, and inner to a folder within.
void TstZip::doesNotFollowLinksOutOfTarget()
{
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("target"));
    const QString outside = tmp.filePath(QStringLiteral("outside"));
    makeFile(outside + QStringLiteral("/victim.txt"), "victim");
    QDir().mkpath(target + QStringLiteral("/real"));
    QVERIFY(QFile::link(outside, target + QStringLiteral("/out")));
    QVERIFY(
        QFile::link(outside + QStringLiteral("/victim.txt"), target + QStringLiteral("/file.txt")));
    QVERIFY(QFile::link(target + QStringLiteral("/real"), target + QStringLiteral("/inner")));
    const QString archivePath = tmp.filePath(QStringLiteral("links.zip"));
    // The entry to be refused comes last, so the first two are already extracted when the error is
    // raised and their results can be checked below.
    makeRawArchive(archivePath,
                   {{"inner/y.txt", "inside"}, {"file.txt", "new"}, {"out/x.txt", "escaped"}});

    ZipReader reader(archivePath);
    const VbError error = raised([&] { reader.extract(target); });
    QCOMPARE(error.number(), ziperr::UnsafeEntry);
    QVERIFY2(error.description().contains(QLatin1String("\"out/x.txt\"")),
             qPrintable(error.description()));
    // A link that stays inside the target is used; a file link is replaced, not written through.
    QCOMPARE(contents(target + QStringLiteral("/real/y.txt")), QByteArray("inside"));
    QVERIFY(!QFileInfo(target + QStringLiteral("/file.txt")).isSymLink());
    QCOMPARE(contents(target + QStringLiteral("/file.txt")), QByteArray("new"));
    // Neither x.txt nor a temporary file has appeared behind the link.
    QCOMPARE(listing(outside), QStringList(outside + QStringLiteral("/victim.txt")));
    QCOMPARE(contents(outside + QStringLiteral("/victim.txt")), QByteArray("victim"));
}

void TstZip::damagedArchives_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << "missing" << int(vberr::FileNotFound) << "Archive not found";
    QTest::newRow("empty") << "empty" << int(ziperr::NotZipArchive) << "empty";
    QTest::newRow("not a zip") << "text" << int(ziperr::NotZipArchive) << "not a zip archive";
    QTest::newRow("truncated") << "truncated" << int(ziperr::ArchiveDamaged) << "truncated";
}

// Builds one kind of bad file for each row, where "missing" builds none, and expects the
// constructor itself to fail with the path in the message.
void TstZip::damagedArchives()
{
    QFETCH(QString, kind);
    QFETCH(int, number);
    QFETCH(QString, text);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("bad.zip"));
    if (kind == QLatin1String("empty")) {
        makeFile(path, QByteArray());
    } else if (kind == QLatin1String("text")) {
        makeFile(path, "Provider=SQLite;Data Source=x.mdb\r\n");
    } else if (kind == QLatin1String("truncated")) {
        makeFile(tmp.filePath(QStringLiteral("a.txt")), QByteArray(20000, 'a'));
        ZipWriter writer(path);
        writer.setBaseFolder(tmp.path());
        writer.addPath(QStringLiteral("a.txt"));
        writer.write();
        // Half the file keeps the signature at its start but loses the directory at its end, which
        // is how it differs from a file that never was a zip archive.
        QFile file(path);
        QVERIFY(file.resize(file.size() / 2));
    }
    const VbError error = raised([&] { ZipReader reader(path); });
    QCOMPARE(error.number(), number);
    QVERIFY2(error.description().contains(text), qPrintable(error.description()));
    QVERIFY2(error.description().contains(path), qPrintable(error.description()));
}

// Changes one byte of a stored member and checks that reading, testing and extracting all notice
// it, while the other member stays readable.
void TstZip::crcErrorLeavesNoFile()
{
    QTemporaryDir tmp;
    const QByteArray data = QByteArray("0123456789abcdef").repeated(64);
    makeFile(tmp.filePath(QStringLiteral("a.txt")), data);
    makeFile(tmp.filePath(QStringLiteral("b.txt")), "intact");
    const QString path = tmp.filePath(QStringLiteral("crc.zip"));
    ZipWriter writer(path);
    writer.setBaseFolder(tmp.path());
    // Stored without compression, the data appears as it is in the archive and can be found by a
    // plain search.
    writer.setCompressionLevel(0);
    writer.addPaths({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    writer.write();
    QByteArray bytes = contents(path);
    const qsizetype at = bytes.indexOf(data);
    QVERIFY(at > 0);
    // Offset 500 is 4 past a multiple of 16, so a '4' turns into an 'X'. The length stays the
    // same, which leaves the checksum as the only sign of damage.
    bytes[at + 500] = 'X';
    makeFile(path, bytes);

    ZipReader reader(path);
    QCOMPARE(reader.readEntry(QStringLiteral("b.txt")), QByteArray("intact"));
    const VbError error = raised([&] { reader.readEntry(QStringLiteral("a.txt")); });
    QCOMPARE(error.number(), ziperr::CrcError);
    QVERIFY2(error.description().contains(QLatin1String("CRC error")),
             qPrintable(error.description()));
    QVERIFY2(error.description().contains(QLatin1String("\"a.txt\"")),
             qPrintable(error.description()));
    QCOMPARE(raised([&] { reader.test(); }).number(), ziperr::CrcError);

    // The old file stays as it was and no part of the damaged one is left.
    const QString out = tmp.filePath(QStringLiteral("out"));
    makeFile(out + QStringLiteral("/a.txt"), "previous");
    QCOMPARE(raised([&] { reader.extract(out); }).number(), ziperr::CrcError);
    // A single path: the damaged copy was not left under another name beside the old file.
    QCOMPARE(listing(out), QStringList(out + QStringLiteral("/a.txt")));
    QCOMPARE(contents(out + QStringLiteral("/a.txt")), QByteArray("previous"));
}

void TstZip::inflatedBytesAreCounted()
{
    // Declared as 100 bytes, 8 MB of zeros inside: the read stops soon after the 100.
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("lying.zip"));
    makeLyingArchive(path, "small.txt", 8 * 1024 * 1024, 100);
    ZipReader reader(path);
    // The listing repeats what the header declares. Only reading the data brings out the
    // difference.
    QCOMPARE(reader.entries().first().size, qint64(100));
    const VbError read = raised([&] { reader.readEntry(QStringLiteral("small.txt")); });
    QCOMPARE(read.number(), ziperr::ArchiveDamaged);
    QVERIFY2(read.description().contains(QLatin1String("more than the 100 bytes")),
             qPrintable(read.description()));
    const QString out = tmp.filePath(QStringLiteral("out"));
    QCOMPARE(raised([&] { reader.extract(out); }).number(), ziperr::ArchiveDamaged);
    QCOMPARE(listing(out), QStringList());
}

// Tries the size cap from the settings, the default and one set on the reader, then a disk that
// fills up and a member with a false size.
void TstZip::extractionCapRefusesLargeMember()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("big.kdl"));
    makeRawArchive(path, {{"Layout.txt", "script"}, {"backImage.bmp", QByteArray(3 << 20, '\0')}});
    const QString out = tmp.filePath(QStringLiteral("out"));
    {
        // The cap from the settings, in megabytes.
        SaveSetting(QStringLiteral("Qelm"), QStringLiteral("Archives"),
                    QStringLiteral("MaxMemberMegabytes"), 2);
        ZipReader reader(path);
        // The setting counts megabytes and the reader bytes, so 2 becomes 2097152.
        QCOMPARE(reader.maxExtractSize(), qint64(2 << 20));
        const VbError error = raised([&] { reader.extract(out); });
        // Removed before the result is examined, because a failed check returns at once and would
        // leave the small cap in place for later readers.
        DeleteSetting(QStringLiteral("Qelm"), QStringLiteral("Archives"));
        QCOMPARE(error.number(), ziperr::EntryTooLarge);
        QVERIFY2(error.description().contains(QLatin1String("\"backImage.bmp\" holds 3 MB")),
                 qPrintable(error.description()));
        // Layout.txt comes first and is small, yet it is not written either: the sizes are
        // compared with the cap before anything is extracted.
        QCOMPARE(listing(out), QStringList());
    }
    ZipReader reader(path);
    QCOMPARE(reader.maxExtractSize(), qint64(256) << 20);
    reader.setMaxExtractSize(1 << 20);
    QCOMPARE(raised([&] { reader.extract(out); }).number(), ziperr::EntryTooLarge);
    // Only the members asked for are held against the cap, so the large picture does not stand in
    // the way.
    QCOMPARE(reader.extract(out, {QStringLiteral("Layout.txt")}).size(), 1);
    reader.setMaxExtractSize(8 << 20);
    // The lambda ends the file size limit as soon as extraction has failed, so it cannot affect
    // later writes. At 8 MB the cap lets the 3 MB member through, and the limit of 65536 bytes
    // stops it part way.
    const VbError full = [&] {
        FileSizeLimit limit(64 * 1024);
        return raised([&] { reader.extract(out); });
    }();
    QCOMPARE(full.number(), int(vberr::DiskFull));
    QVERIFY2(full.description().startsWith(QLatin1String("Disk full: ")),
             qPrintable(full.description()));
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/backImage.bmp")));

    // A member that declares little but inflates past the cap is stopped while it is written.
    const QString lying = tmp.filePath(QStringLiteral("lying.kdl"));
    makeLyingArchive(lying, "backImage.bmp", 3 << 20, 100);
    ZipReader liar(lying);
    // This reader has the default cap of 256 MB, which 3 MB does not reach. The member fails
    // because it yields more than its declared 100 bytes, hence ArchiveDamaged and not
    // EntryTooLarge.
    QCOMPARE(raised([&] { liar.extract(out); }).number(), ziperr::ArchiveDamaged);
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/backImage.bmp")));
}

void TstZip::overwriteAnswers_data()
{
    using A = ZipReader::OverwriteAnswer;
    using O = ZipReader::Overwrite;
    using S = ZipReader::Selection;
    QTest::addColumn<ZipReader::Overwrite>("overwrite");
    QTest::addColumn<ZipReader::Selection>("selection");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("replaced"); // which of the existing a, b, c get the new text
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("newFile"); // whether d, not there before, is written
    QTest::newRow("always") << O::Always << S::All << Answers() << "abc" << 0 << true;
    // Never protects files that exist. The new d.txt is still written.
    QTest::newRow("never") << O::Never << S::All << Answers() << "" << 0 << true;
    QTest::newRow("yes no yes") << O::Ask << S::All << Answers{A::Yes, A::No, A::Yes} << "ac" << 3
                                << true;
    // No keeps a.txt, then All replaces b.txt and settles c.txt without a third question.
    QTest::newRow("all") << O::Ask << S::All << Answers{A::No, A::All} << "bc" << 2 << true;
    // Yes replaces a.txt, then None keeps b.txt and c.txt. d.txt is written all the same, as there
    // is nothing to overwrite.
    QTest::newRow("none") << O::Ask << S::All << Answers{A::Yes, A::None} << "a" << 2 << true;
    // With nobody to ask, the existing files are kept.
    QTest::newRow("ask without handler") << O::Ask << S::All << Answers() << "" << 0 << true;
    // b on disk is newer than the archive's b.
    QTest::newRow("update") << O::Always << S::Update << Answers() << "ac" << 0 << true;
    // Unlike Update, Freshen leaves out files that are not on disk yet, so d.txt does not appear.
    QTest::newRow("freshen") << O::Always << S::Freshen << Answers() << "ac" << 0 << false;
}

// Extracts four members over a folder that already holds three of them, and reads from the
// contents which were replaced.
void TstZip::overwriteAnswers()
{
    QFETCH(ZipReader::Overwrite, overwrite);
    QFETCH(ZipReader::Selection, selection);
    QFETCH(Answers, answers);
    QFETCH(QString, replaced);
    QFETCH(int, questions);
    QFETCH(bool, newFile);
    QTemporaryDir tmp;
    const QStringList names = {QStringLiteral("a.txt"), QStringLiteral("b.txt"),
                               QStringLiteral("c.txt"), QStringLiteral("d.txt")};
    for (const QString &name : names)
        makeFile(tmp.filePath(QStringLiteral("src/") + name), "new", baseTime);
    const QString archivePath = tmp.filePath(QStringLiteral("o.zip"));
    ZipWriter writer(archivePath);
    writer.setBaseFolder(tmp.filePath(QStringLiteral("src")));
    writer.addPaths(names);
    writer.write();

    const QString out = tmp.filePath(QStringLiteral("out"));
    // The archive holds baseTime for all members. On disk a.txt and c.txt are a day older and
    // b.txt a day newer, so a choice by age replaces the first two.
    for (const QString &name : names.mid(0, 3)) {
        makeFile(out + QLatin1Char('/') + name, "old",
                 name == QLatin1String("b.txt") ? baseTime.addDays(1) : baseTime.addDays(-1));
    }

    ZipReader reader(archivePath);
    reader.setOverwrite(overwrite);
    reader.setSelection(selection);
    QStringList asked;
    // Rows without answers set no handler at all, which is what the "ask without handler" row
    // needs.
    if (!answers.isEmpty()) {
        reader.setOverwriteHandler([&](const QString &path) {
            asked.append(QFileInfo(path).fileName());
            // The path has just been added, so the first question takes answer 0. Each row must
            // therefore list as many answers as the questions it expects.
            return answers.at(asked.size() - 1);
        });
    }
    reader.extract(out);
    QCOMPARE(asked.size(), questions);
    if (questions > 0)
        QCOMPARE(asked.first(), QStringLiteral("a.txt"));
    for (const QString &name : names.mid(0, 3)) {
        // The first letter of the name is looked up, so "ac" means that a.txt and c.txt hold the
        // new text.
        const bool expectNew = replaced.contains(name.at(0));
        QCOMPARE(contents(out + QLatin1Char('/') + name),
                 expectNew ? QByteArray("new") : QByteArray("old"));
    }
    QCOMPARE(QFile::exists(out + QStringLiteral("/d.txt")), newFile);
}

void TstZip::failedWriteKeepsOldArchive_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("cancelled") << "cancel" << int(ziperr::Cancelled) << "cancelled";
    QTest::newRow("file vanishes while writing") << "vanish" << int(vberr::FileNotFound) << "b.txt";
    QTest::newRow("file missing") << "missing" << int(vberr::FileNotFound) << "nope.txt";
    QTest::newRow("nothing to archive")
        << "nothing" << int(ziperr::NothingToArchive) << "Nothing to archive";
    QTest::newRow("no such folder") << "folder" << int(vberr::PathNotFound) << "nowhere";
    QTest::newRow("same name twice") << "duplicate" << int(ziperr::DuplicateEntry) << "a.txt";
}

// Makes a good archive, lets a second write fail in the way the row names, and then expects the
// old archive byte for byte with nothing new beside it.
void TstZip::failedWriteKeepsOldArchive()
{
    QFETCH(QString, how);
    QFETCH(int, number);
    QFETCH(QString, text);
    QTemporaryDir tmp;
    const QString src = tmp.filePath(QStringLiteral("src"));
    makeFile(src + QStringLiteral("/a.txt"), "version one");
    // Far larger than a.txt, so that progress is reported while there is still work left to
    // interrupt.
    makeFile(src + QStringLiteral("/b.txt"), QByteArray(100000, 'b'));
    makeFile(src + QStringLiteral("/sub/a.txt"), "other a");
    QDir().mkpath(src + QStringLiteral("/empty"));
    const QString archivePath = tmp.filePath(QStringLiteral("keep/backup.zip"));
    QDir().mkpath(tmp.filePath(QStringLiteral("keep")));
    {
        ZipWriter first(archivePath);
        first.setBaseFolder(src);
        first.addPath(QStringLiteral("a.txt"));
        first.write();
    }
    const QByteArray old = contents(archivePath);
    const QStringList before = listing(tmp.filePath(QStringLiteral("keep")));

    // Changed after the first archive was made, so an archive overwritten in spite of the error
    // would read "version two".
    makeFile(src + QStringLiteral("/a.txt"), "version two");
    ZipWriter writer(archivePath);
    writer.setBaseFolder(src);
    writer.addPaths({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    if (how == QLatin1String("cancel")) {
        writer.setProgressHandler([](double done) { return done < 0.3; });
    } else if (how == QLatin1String("vanish")) {
        // The file is there when its path is added and is removed at the first progress report, so
        // the failure comes after writing has begun. Removing it again at later reports does
        // nothing.
        writer.setProgressHandler([&](double) {
            QFile::remove(src + QStringLiteral("/b.txt"));
            return true;
        });
    } else if (how == QLatin1String("missing")) {
        writer.addPath(QStringLiteral("nope.txt"));
    } else if (how == QLatin1String("nothing")) {
        // A fresh writer drops the base folder and the two paths added above. An empty folder
        // stored without folder names then leaves no entry to write.
        writer = ZipWriter(archivePath);
        writer.setKeepFolderNames(false);
        writer.addPath(src + QStringLiteral("/empty"));
    } else if (how == QLatin1String("folder")) {
        // Aims at a folder that does not exist, and the writer must report this instead of
        // creating it.
        writer = ZipWriter(tmp.filePath(QStringLiteral("nowhere/backup.zip")));
        writer.addPath(src + QStringLiteral("/a.txt"));
    } else if (how == QLatin1String("duplicate")) {
        // Without folder names both a.txt and sub/a.txt would be stored as a.txt.
        writer.setKeepFolderNames(false);
        writer.addPath(QStringLiteral("sub/a.txt"));
    }
    const VbError error = raised([&] { writer.write(); });
    QCOMPARE(error.number(), number);
    QCOMPARE(error.source(), QStringLiteral("ZipWriter::write"));
    QVERIFY2(error.description().contains(text), qPrintable(error.description()));
    QCOMPARE(contents(archivePath), old);
    // A temporary file left in the archive's folder would show up as an extra path.
    QCOMPARE(listing(tmp.filePath(QStringLiteral("keep"))), before);
    QCOMPARE(ZipReader(archivePath).readEntry(QStringLiteral("a.txt")), QByteArray("version one"));
}

QELM_TEST_GUILESS_MAIN(TstZip)
#include "tst_zip.moc"
