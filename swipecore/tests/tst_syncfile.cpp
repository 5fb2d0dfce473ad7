#include "syncfilereader.h"
#include "syncfilewriter.h"

#include "platform/vberror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qelm;

class TestSyncFile : public QObject
{
    Q_OBJECT

private slots:
    void headerLinesArePassedOverAnywhere();
    void recordsAreCut_data();
    void recordsAreCut();
    void linesThatCannotBeCut_data();
    void linesThatCannotBeCut();
    void writerMakesExactBytes();
    void writerNeverTakesAnExistingName();
    void writerRefusesFieldsThatBreakTheLine();
    void wholeFileRoundTrip();
};

void TestSyncFile::headerLinesArePassedOverAnywhere()
{
    // Two files joined end to end, a header with a trailing blank, an empty
    // line and a last line without its CR LF.
    const QByteArray bytes = "QELM_SYNC_FILE\r\n###########\r\nA,1,08:00:00,1\r\n"
                             "QELM_SYNC_FILE\r\n###########\r\nB,2,09:00:00,2\r\n"
                             "QELM_SYNC_FILE \r\n\r\n##########\r\nC,3,10:00:00,1";
    QCOMPARE(SyncFileReader::recordLinesOf(bytes),
             QStringList({QStringLiteral("A,1,08:00:00,1"), QStringLiteral("B,2,09:00:00,2"),
                          QStringLiteral("QELM_SYNC_FILE "), QString(),
                          QStringLiteral("##########"), QStringLiteral("C,3,10:00:00,1")}));
    QVERIFY(SyncFileReader::recordLinesOf(SyncFileWriter::headerBytes()).isEmpty());
    // A lone CR is no line end; a bare LF is read as one.
    QCOMPARE(SyncFileReader::recordLinesOf("A,1,\r08:00:00,1\nB,2,09:00:00,2\n"),
             QStringList({QStringLiteral("A,1,\r08:00:00,1"), QStringLiteral("B,2,09:00:00,2")}));
}

void TestSyncFile::recordsAreCut_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("code");
    QTest::newRow("plain") << "C,9580,08:31:05,1" << "C" << 9580 << "08:31:05" << 1;
    QTest::newRow("guid") << "{0A1B},16418,08:59:12,2" << "{0A1B}" << 16418 << "08:59:12" << 2;
    QTest::newRow("half day to even") << "C,9580.5,08:31:05,1" << "C" << 9580 << "08:31:05" << 1;
    QTest::newRow("half day up") << "C,9581.5,08:31:05,1" << "C" << 9582 << "08:31:05" << 1;
    QTest::newRow("no number") << "C,abc,08:31:05,1" << "C" << 0 << "08:31:05" << 1;
    QTest::newRow("leading number") << "C,12abc,08:31:05,1" << "C" << 12 << "08:31:05" << 1;
    QTest::newRow("five fields") << "C,9580,08:31:05,x,2" << "C" << 9580 << "08:31:05" << 2;
    QTest::newRow("blanks kept in time") << "C,9580, 08:31:05 , 2" << "C" << 9580
                                         << " 08:31:05 " << 2;
    QTest::newRow("empty fields") << ",,," << "" << 0 << "" << 0;
}

void TestSyncFile::recordsAreCut()
{
    QFETCH(QString, line);
    const SyncSwipe swipe = SyncFileReader::parseRecord(line);
    QTEST(swipe.identifier, "identifier");
    QTEST(int(swipe.dayNumber), "day");
    QTEST(swipe.time, "time");
    QTEST(int(swipe.code), "code");
}

void TestSyncFile::linesThatCannotBeCut_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("error");
    QTest::newRow("empty") << "" << 5;
    QTest::newRow("two commas") << "C,9580,08:31:05" << 5;
    QTest::newRow("header with blank") << "QELM_SYNC_FILE " << 5;
    QTest::newRow("day beyond 32 bits") << "C,99999999999,08:31:05,1" << 6;
    QTest::newRow("code beyond 16 bits") << "C,9580,08:31:05,40000" << 6;
}

void TestSyncFile::linesThatCannotBeCut()
{
    QFETCH(QString, line);
    QFETCH(int, error);
    try {
        SyncFileReader::parseRecord(line);
        QFAIL("no error raised");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), error);
    }
}

void TestSyncFile::writerMakesExactBytes()
{
    QTemporaryDir dir;
    SyncFileWriter writer;
    writer.create(dir.path(), QDate(2024, 12, 13));
    QCOMPARE(QFileInfo(writer.path()).fileName(), QStringLiteral("20241213-1.sync"));
    writer.append({QStringLiteral("{A}"), 16418, QStringLiteral("08:59:12"), 2});
    writer.append({QStringLiteral("{B}"), -3, QStringLiteral("00:00:00"), 0});
    QFile file(writer.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each line reaches the file as it is appended, while the writer holds it.
    QCOMPARE(file.readAll(), QByteArray("QELM_SYNC_FILE\r\n###########\r\n"
                                        "{A},16418,08:59:12,2\r\n{B},-3,00:00:00,0\r\n"));
}

void TestSyncFile::writerNeverTakesAnExistingName()
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // 1 is a file, 2 a folder and 3 a dangling link: the first free name is 4.
    QFile one(folder.filePath(QStringLiteral("20240101-1.sync")));
    QVERIFY(one.open(QIODevice::WriteOnly));
    one.write("keep");
    one.close();
    QVERIFY(folder.mkdir(QStringLiteral("20240101-2.sync")));
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")),
                        folder.filePath(QStringLiteral("20240101-3.sync"))));
    SyncFileWriter writer;
    writer.create(dir.path(), QDate(2024, 1, 1));
    QCOMPARE(QFileInfo(writer.path()).fileName(), QStringLiteral("20240101-4.sync"));
    QVERIFY(one.open(QIODevice::ReadOnly));
    QCOMPARE(one.readAll(), QByteArray("keep"));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("nowhere"))));

    // A second writer (another process) takes the next name.
    SyncFileWriter other;
    other.create(dir.path(), QDate(2024, 1, 1));
    QCOMPARE(QFileInfo(other.path()).fileName(), QStringLiteral("20240101-5.sync"));

    try {
        SyncFileWriter missing;
        missing.create(folder.filePath(QStringLiteral("absent")), QDate(2024, 1, 1));
        QFAIL("no error raised");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 76);
    }
}

void TestSyncFile::writerRefusesFieldsThatBreakTheLine()
{
    QTemporaryDir dir;
    SyncFileWriter writer;
    writer.create(dir.path(), QDate(2024, 1, 1));
    const QList<SyncSwipe> bad = {
        {QStringLiteral("A,B"), 1, QStringLiteral("08:00:00"), 1},
        {QString(), 1, QStringLiteral("08:00:00"), 1},
        {QStringLiteral("A\r\nB"), 1, QStringLiteral("08:00:00"), 1},
        {QStringLiteral("A"), 1, QStringLiteral("08:00\r\n:00"), 1},
    };
    for (const SyncSwipe &swipe : bad) {
        try {
            writer.append(swipe);
            QFAIL("no error raised");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), 5);
        }
    }
    QFile file(writer.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), SyncFileWriter::headerBytes());
}

void TestSyncFile::wholeFileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("~in.tmp"));
    const QList<SyncSwipe> swipes = {
        {QStringLiteral("{A}"), 16418, QStringLiteral("08:59:12"), 1},
        {QStringLiteral("CARD"), 16419, QStringLiteral("17:00:00"), 2}};
    SyncFileWriter::writeFile(path, swipes);
    const QStringList lines = SyncFileReader::recordLines(path);
    QCOMPARE(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const SyncSwipe back = SyncFileReader::parseRecord(lines.at(i));
        QCOMPARE(back.identifier, swipes[i].identifier);
        QCOMPARE(back.dayNumber, swipes[i].dayNumber);
        QCOMPARE(back.time, swipes[i].time);
        QCOMPARE(back.code, swipes[i].code);
    }
    try {
        SyncFileReader::recordLines(dir.filePath(QStringLiteral("absent.sync")));
        QFAIL("no error raised");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 53);
    }
}

QTEST_MAIN(TestSyncFile)
#include "tst_syncfile.moc"
