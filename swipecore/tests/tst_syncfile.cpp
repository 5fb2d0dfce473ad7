/*
 * Checks that sync files are written and read as one fixed text format, byte for byte and line by
 * line. Most tests build a file in a temporary folder, either from literal bytes or through
 * SyncFileWriter, then compare its bytes or run SyncFileReader over it. Reading has two stages:
 * next gives a numbered line with its flags, and checkRecord cuts that line into a SyncSwipe or
 * says why it is none. The expected messages, file names and error numbers are literals here, so
 * changed wording in the reader or writer has to be changed in these rows too.
 */
#include "syncfilereader.h"
#include "syncfilewriter.h"

#include "platform/core/showntext.h"
#include "platform/core/vberror.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <sys/stat.h>

using namespace qelm;

namespace {

// "<number>|<text>" of every line the reader gives.
QStringList readLines(const QString &path)
{
    // The number is the line's place in the file with the passed-over lines counted, so a gap in
    // the expected list shows where a header or blank line stood. The truncated and unterminated
    // flags are not part of this form.
    QStringList lines;
    SyncFileReader reader(path);
    SyncFileReader::NumberedLine line;
    while (reader.next(line))
        lines << QStringLiteral("%1|%2").arg(line.number).arg(line.text);
    return lines;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once for each row, so the two names have to change
// together.
class TestSyncFile : public QObject
{
    Q_OBJECT

private slots:
    void readerPassesOverHeadersAndBlankLines();
    void recordsAreChecked_data();
    void recordsAreChecked();
    void overlongLineIsNamedNotHeld();
    void excerptSpellsOutWhatATerminalActsOn_data();
    void excerptSpellsOutWhatATerminalActsOn();
    void lastLineWithoutItsEndIsMarked();
    void writerMakesExactBytes();
    void writerNeverTakesAnExistingName();
    void writerModeWhateverTheUmask_data();
    void writerModeWhateverTheUmask();
    void writerRefusesFieldsThatBreakTheLine();
    void writerSpellsOutWhatATerminalActsOn_data();
    void writerSpellsOutWhatATerminalActsOn();
    void wholeFileRoundTrip();
    void failedWholeFileKeepsTheEarlierFile();
};

void TestSyncFile::readerPassesOverHeadersAndBlankLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.sync"));
    // Two files joined end to end, a header with a trailing blank, blank
    // lines, a bare CR, a bare LF, a Windows-1252 line among UTF-8 ones and
    // a last line without its line end.
    test::writeBytes(path, "QELM_SYNC_FILE\r\n###########\r\nA,1,08:00:00,1\r\n"
                           "QELM_SYNC_FILE\r\n###########\r\nB,2,09:00:00,2\r"
                           "QELM_SYNC_FILE \r\n\r\n  \r\n##########\nJos\xE9,3,10:00:00,1\r\n"
                           "Jos\xC3\xA9,4,11:00:00,2");
    QCOMPARE(
        readLines(path),
        QStringList({"3|A,1,08:00:00,1", "6|B,2,09:00:00,2", "7|QELM_SYNC_FILE ", "10|##########",
                     "11|Jos\u00E9,3,10:00:00,1", "12|Jos\u00E9,4,11:00:00,2"}));

    // A header followed by one empty line holds no record: next gives nothing at its first call,
    // and that is no error.
    test::writeBytes(path, SyncFileWriter::headerBytes() + "\r\n");
    QCOMPARE(readLines(path), QStringList());
    try {
        // The constructor itself has to raise the error: next is not called here, and QFAIL ends
        // the test if construction succeeds.
        SyncFileReader reader(dir.filePath(QStringLiteral("absent.sync")));
        QFAIL("no error raised");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 53);
    }
}

void TestSyncFile::recordsAreChecked_data()
{
    QTest::addColumn<QString>("line");
    // "identifier|day|time|code", "#ordinal" when above 1, or why it is none
    QTest::addColumn<QString>("swipe");
    QTest::newRow("plain") << "C,9580,08:31:05,1"
                           << "C|9580|08:31:05|1";
    QTest::newRow("guid, out") << "{0A1B},16418,08:59:12,2"
                               << "{0A1B}|16418|08:59:12|2";
    QTest::newRow("blanks around fields") << " C ,9580, 08:31:05 , 2"
                                          << "C|9580|08:31:05|2";
    // An exact half goes to the even day: 9580.5 gives 9580 here and 9581.5 gives 9582 in the next
    // row. Rounding halves up would give 9581 and fail this row.
    QTest::newRow("half day to even") << "C,9580.5,08:31:05,1"
                                      << "C|9580|08:31:05|1";
    QTest::newRow("half day up") << "C,9581.5,08:31:05,1"
                                 << "C|9582|08:31:05|1";
    // Days are counted from 01/01/1980 as day 0, so day 1 is 02/01/1980, 16418 is 13/12/2024 and
    // 2929244 is 31/12/9999. The row for 2929245 further down pins the other side of this limit.
    QTest::newRow("last day") << "C,2929244,23:59:59,1"
                              << "C|2929244|23:59:59|1";
    const QString fieldCount = QStringLiteral(
        "it has %1, not the four of a swipe (identifier,day,time,code) or the five of a swipe "
        "with its ordinal (identifier,day,time,ordinal,code)");
    QTest::newRow("too few fields") << "C,9580,08:31:05" << fieldCount.arg("3 fields");
    // The ordinal: the swipe's place among the member's swipes of its second
    // and code, digits of a whole number from 1 to 50; anything else refuses
    // the line rather than taking it for the first swipe.
    QTest::newRow("ordinal: a second's third swipe") << "C,9580,08:31:05,3,1"
                                                     << "C|9580|08:31:05|1#3";
    // Ordinal 1 may be written or left out with the same result. The expected text has no "#1",
    // since recordsAreChecked adds the ordinal only above 1.
    QTest::newRow("ordinal 1 written out") << "C,9580,08:31:05,1,2"
                                           << "C|9580|08:31:05|2";
    QTest::newRow("ordinal 50, the most a day holds") << "C,9580,08:31:05,50,1"
                                                      << "C|9580|08:31:05|1#50";
    QTest::newRow("ordinal with blanks around") << "C,9580,08:31:05, 2 ,1"
                                                << "C|9580|08:31:05|1#2";
    const QString notOrdinal = QStringLiteral("the ordinal '%1' is not a whole number from 1 to 50 "
                                              "(the swipe's place among the member's swipes of "
                                              "that second)");
    // Each ordinal goes both into the line and, unchanged, into the expected message. The
    // ten-digit one still fits a signed 32-bit integer (at most 2147483647), so it has to be
    // refused by its range and not by a failed conversion.
    const struct
    {
        const char *name;
        const char *ordinal;
    } malformed[] = {{"negative", "-2"},    {"zero", "0"},      {"text", "abc"},
                     {"51", "51"},          {"99999", "99999"}, {"a fraction", "2.5"},
                     {"a plus sign", "+2"}, {"empty", ""},      {"ten digits", "2000000001"},
                     {"a blank inside", "2 3"}};
    for (const auto &m : malformed) {
        QTest::newRow(qPrintable(QStringLiteral("ordinal refused: ") + QLatin1String(m.name)))
            << QStringLiteral("C,9580,08:31:05,%1,1").arg(QLatin1String(m.ordinal))
            << notOrdinal.arg(QLatin1String(m.ordinal));
    }
    // The blanks are trimmed before the field is quoted, so the message shows an empty pair of
    // quotes, just as for the empty ordinal above.
    QTest::newRow("ordinal refused: blanks alone") << "C,9580,08:31:05,  ,1" << notOrdinal.arg("");
    QTest::newRow("a sixth field") << "C,9580,08:31:05,3,9,1" << fieldCount.arg("6 fields");
    // A comma at the end opens another field even with nothing behind it, so this line has six
    // fields and is refused by count although its first five would make a swipe.
    QTest::newRow("a sixth field, empty") << "C,9580,08:31:05,2,1," << fieldCount.arg("6 fields");
    // With five fields the last one is the code. The ordinal 2 is valid here, so the message has
    // to be about the code.
    QTest::newRow("ordinal then no code") << "C,9580,08:31:05,2,x"
                                          << "the swipe code 'x' is not a swipe type (1 in, 2 out)";
    // This is the line that readerPassesOverHeadersAndBlankLines gets back as a record: the reader
    // does not skip it, and here the field count refuses it.
    QTest::newRow("header with a blank") << "QELM_SYNC_FILE " << fieldCount.arg("1 field");
    QTest::newRow("no identifier") << " ,9580,08:31:05,1"
                                   << "the staff identifier is empty";
    QTest::newRow("day is text") << "C,abc,08:31:05,1"
                                 << "the day 'abc' is not a day number";
    // The whole field has to be a number. A conversion that stops at the first letter would take
    // this for day 12.
    QTest::newRow("day after text") << "C,12abc,08:31:05,1"
                                    << "the day '12abc' is not a day number";
    // A sign makes the field no day number at all, while 0 in the next row is a number outside the
    // range. The two cases have different messages.
    QTest::newRow("negative day") << "C,-3,08:31:05,1"
                                  << "the day '-3' is not a day number";
    QTest::newRow("day 0") << "C,0,08:31:05,1"
                           << "the day 0 is not a date from 02/01/1980 to 31/12/9999";
    QTest::newRow("day after the last")
        << "C,2929245,08:31:05,1"
        << "the day 2929245 is not a date from 02/01/1980 to 31/12/9999";
    // The number is above what 32 bits hold, and the message has to quote it as written and not a
    // wrapped value.
    QTest::newRow("day beyond 9999")
        << "C,99999999999,08:31:05,1"
        << "the day 99999999999 is not a date from 02/01/1980 to 31/12/9999";
    QTest::newRow("hour 25") << "C,9580,25:61:00,1"
                             << "the time '25:61:00' is not a time of day (hh:mm:ss)";
    QTest::newRow("free text time") << "C,9580,half past eight,1"
                                    << "the time 'half past eight' is not a time of day (hh:mm:ss)";
    // The hour needs both digits: 08:31:05 is taken in the first row, 8:31:05 is not.
    QTest::newRow("short time") << "C,9580,8:31:05,1"
                                << "the time '8:31:05' is not a time of day (hh:mm:ss)";
    QTest::newRow("code 3") << "C,9580,08:31:05,3"
                            << "the swipe code '3' is not a swipe type (1 in, 2 out)";
    // As a signed 16-bit number 40000 would wrap to -25536. The message has to name the code as it
    // stands in the line.
    QTest::newRow("code beyond 16 bits")
        << "C,9580,08:31:05,40000"
        << "the swipe code '40000' is not a swipe type (1 in, 2 out)";
    QTest::newRow("code 0") << "C,9580,08:31:05,0"
                            << "the swipe code '0' is not a swipe type (1 in, 2 out)";
}

void TestSyncFile::recordsAreChecked()
{
    QFETCH(QString, line);
    QFETCH(QString, swipe);
    QString why;
    // The line number 7 is arbitrary, as no expected message names it.
    const std::optional<SyncSwipe> cut = SyncFileReader::checkRecord({7, line, false}, &why);
    // The swipe column holds the reason when the line is refused and the cut fields when it is
    // taken. A row that goes the wrong way compares one kind of text with the other and fails, so
    // the table needs no column saying which is meant.
    if (!cut) {
        QCOMPARE(why, swipe);
        return;
    }
    QCOMPARE(QStringLiteral("%1|%2|%3|%4")
                     .arg(cut->identifier)
                     .arg(cut->dayNumber)
                     .arg(cut->time)
                     .arg(cut->code)
                 + (cut->ordinal > 1 ? QStringLiteral("#%1").arg(cut->ordinal) : QString()),
             swipe);
}

void TestSyncFile::overlongLineIsNamedNotHeld()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.sync"));
    test::writeBytes(path,
                     "C," + QByteArray(10 * 1024 * 1024, '9') + ",08:00:00,1\r\nC,9580,08:00:00,1");
    SyncFileReader reader(path);
    SyncFileReader::NumberedLine line;
    QVERIFY(reader.next(line));
    QVERIFY(line.truncated);
    QCOMPARE(line.text.size(), SyncFileReader::maximumLineLength);
    QString why;
    // A truncated line is refused for its length before its fields count, since what was cut off
    // could change what they say.
    QVERIFY(!SyncFileReader::checkRecord(line, &why));
    QCOMPARE(why, QStringLiteral("the line is longer than 1024 characters"));
    // The excerpt holds 80 characters of the line, "C," and 78 nines, and then three dots for what
    // is left out.
    QCOMPARE(SyncFileReader::excerpt(line.text), QStringLiteral("C,") + QString(78, '9') + "...");
    QVERIFY(reader.next(line));
    QCOMPARE(line.number, qint64(2));
    QVERIFY(SyncFileReader::checkRecord(line, &why));
}

void TestSyncFile::excerptSpellsOutWhatATerminalActsOn_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    const QString esc(QChar(0x1b));
    QTest::newRow("clear screen") << esc + "[2J,1,08:00:00,1"
                                  << "\\x1b[2J,1,08:00:00,1";
    QTest::newRow("window title") << esc + "]0;owned" + QChar(7) + ",1"
                                  << "\\x1b]0;owned\\x07,1";
    QTest::newRow("text turned round") << "A" + QString(QChar(0x202E)) + "1,gnp.exe"
                                       << "A\\u202e1,gnp.exe";
    QTest::newRow("bare carriage return") << "A\rB"
                                          << "A\\x0dB";
    // The cut counts the line's characters, not the spelling.
    QTest::newRow("cut after 80") << QString(79, 'a') + esc + esc << QString(79, 'a') + "\\x1b...";
    // A pair that does not fit whole is left out, never halved.
    QTest::newRow("pair at the cut")
        << QString(79, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80") << QString(79, 'a') + "...";
    QTest::newRow("names in any script")
        << QString::fromUtf8("J\xC3\xB6rg \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD,1")
        << QString::fromUtf8("J\xC3\xB6rg \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD,1");
}

// A line as messages, standard error and the logs quote it: an escape
// sequence or a mark that turns text round is spelled out, never passed on.
void TestSyncFile::excerptSpellsOutWhatATerminalActsOn()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QCOMPARE(SyncFileReader::excerpt(line), shown);
}

void TestSyncFile::lastLineWithoutItsEndIsMarked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("torn.sync"));
    // "line|unterminated" of every line the reader gives.
    const auto marks = [&path] {
        // Each call opens a new reader, so the same lambda serves for every content written to the
        // path below.
        QStringList lines;
        SyncFileReader reader(path);
        SyncFileReader::NumberedLine line;
        while (reader.next(line))
            lines << QStringLiteral("%1|%2").arg(line.number).arg(line.unterminated);
        return lines;
    };
    test::writeBytes(path, SyncFileWriter::headerBytes() + "A,1,08:00:00,1\r\nA,1,09:0");
    QCOMPARE(marks(), QStringList({"3|0", "4|1"}));
    // A line end whose LF never came still ends the line.
    test::writeBytes(path, SyncFileWriter::headerBytes() + "A,1,08:00:00,1\r");
    QCOMPARE(marks(), QStringList({"3|0"}));
    // A zero-filled end: one line without an end, told by its length.
    test::writeBytes(path, SyncFileWriter::headerBytes() + "A,1,08:00:00,1\r\nA,1,0"
                               + QByteArray(600, '\0'));
    QCOMPARE(marks(), QStringList({"3|0", "4|1"}));
    SyncFileReader reader(path);
    SyncFileReader::NumberedLine line;
    QVERIFY(reader.next(line) && reader.next(line));
    // The run of zero bytes is counted and not shown one by one, so it neither fills the excerpt
    // nor adds the dots of a cut.
    QCOMPARE(SyncFileReader::excerpt(line.text), QStringLiteral("A,1,0[600 zero bytes]"));
    // A line that would retitle a terminal, or turn a log's text around,
    // is quoted with those characters spelled out, beside zero bytes too.
    QCOMPARE(SyncFileReader::excerpt(QStringLiteral("\x1b]0;pwned\x07,1,08:00:00,1")),
             QStringLiteral("\\x1b]0;pwned\\x07,1,08:00:00,1"));
    QCOMPARE(SyncFileReader::excerpt(QStringLiteral("A\u202E,1") + QChar(0)),
             QStringLiteral("A\\u202e,1[1 zero byte]"));
}

void TestSyncFile::writerMakesExactBytes()
{
    QTemporaryDir dir;
    SyncFileWriter writer;
    writer.create(dir.path(), QDate(2024, 12, 13));
    QCOMPARE(QFileInfo(writer.path()).fileName(), QStringLiteral("20241213-1.sync"));
    writer.append({QStringLiteral("{A}"), 16418, QStringLiteral("08:59:12"), 2});
    // The writer puts down a day and a code that checkRecord would refuse: append does not check
    // their ranges, unlike the ordinal's.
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
    // The link's target does not exist, so an ordinary open for writing would follow the link and
    // create "nowhere". The check further down that no such file appeared depends on this.
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")),
                        folder.filePath(QStringLiteral("20240101-3.sync"))));
    SyncFileWriter writer;
    QString linksPassed;
    writer.create(dir.path(), QDate(2024, 1, 1), &linksPassed);
    QCOMPARE(QFileInfo(writer.path()).fileName(), QStringLiteral("20240101-4.sync"));
    // Of what it passed over only the link is named, for the caller to say.
    QCOMPARE(linksPassed, QStringLiteral("%1 held a symbolic link: nothing was written through "
                                         "it; the new sync file is %2 instead.")
                              .arg(folder.filePath(QStringLiteral("20240101-3.sync")),
                                   folder.filePath(QStringLiteral("20240101-4.sync"))));
    QVERIFY(one.open(QIODevice::ReadOnly));
    QCOMPARE(one.readAll(), QByteArray("keep"));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("nowhere"))));

    // A second writer (another process) takes the next name.
    SyncFileWriter other;
    other.create(dir.path(), QDate(2024, 1, 1));
    QCOMPARE(QFileInfo(other.path()).fileName(), QStringLiteral("20240101-5.sync"));

    try {
        SyncFileWriter missing;
        // The folder is not made when it is absent: create raises an error instead.
        missing.create(folder.filePath(QStringLiteral("absent")), QDate(2024, 1, 1));
        QFAIL("no error raised");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), 76);
    }
}

void TestSyncFile::writerModeWhateverTheUmask_data()
{
    test::umaskRows();
}

// The door's file and a one-off file (a manual swipe, a recorder's download)
// are their owner's alone, or the sharing group's in a set-group-ID folder,
// from the first byte and whatever the umask.
void TestSyncFile::writerModeWhateverTheUmask()
{
    // Both names have to match the columns that test::umaskRows adds, because QFETCH finds a
    // column by its name.
    QFETCH(int, umask);
    QFETCH(bool, setGroup);
    QTemporaryDir dir;
    if (setGroup)
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 02770), 0);
    // The umask belongs to the whole process. It is put back before the comparisons, since a
    // failing QCOMPARE returns at once and would leave the changed umask to the tests that follow.
    const mode_t before = ::umask(mode_t(umask));
    SyncFileWriter writer;
    writer.create(dir.path(), QDate(2024, 1, 1));
    const QString header = writer.path();
    writer.append({QStringLiteral("CARD"), 16419, QStringLiteral("17:00:00"), 2});
    const QString whole = dir.filePath(QStringLiteral("manual.sync"));
    SyncFileWriter::writeFile(whole, {{QStringLiteral("CARD"), 16419, QStringLiteral("17:00:01"), 2}});
    ::umask(before);
    const int mode = setGroup ? 0660 : 0600;
    QCOMPARE(test::fileMode(header), mode);
    QCOMPARE(test::fileMode(whole), mode);
    QCOMPARE(test::fileBytes(header),
             SyncFileWriter::headerBytes() + QByteArray("CARD,16419,17:00:00,2\r\n"));
}

void TestSyncFile::writerRefusesFieldsThatBreakTheLine()
{
    QTemporaryDir dir;
    SyncFileWriter writer;
    writer.create(dir.path(), QDate(2024, 1, 1));
    // A comma in the identifier would add a field, an empty one is refused by checkRecord, and a
    // line end in the time would split the record in two.
    const QList<SyncSwipe> bad = {
        {QStringLiteral("A,B"), 1, QStringLiteral("08:00:00"), 1},
        {QString(), 1, QStringLiteral("08:00:00"), 1},
        {QStringLiteral("A"), 1, QStringLiteral("08:00\r\n:00"), 1},
        // An ordinal a reader would refuse is never written.
        {QStringLiteral("A"), 1, QStringLiteral("08:00:00"), 1, 51},
        {QStringLiteral("A"), 1, QStringLiteral("08:00:00"), 1, 0},
    };
    for (const SyncSwipe &swipe : bad) {
        try {
            writer.append(swipe);
            QFAIL("no error raised");
        } catch (const VbError &e) {
            QCOMPARE(e.number(), 5);
            // What it holds is spelled out where the message quotes it.
            QVERIFY2(isShownAsIs(e.description()), qPrintable(e.description()));
        }
    }
    QFile file(writer.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each refusal comes before a byte is written: after five failed appends the file still holds
    // its header alone.
    QCOMPARE(file.readAll(), SyncFileWriter::headerBytes());
}

// A person reads a sync file too (cat, less): an identifier a reader or a
// recorder sent stands in its line as the log shows it, never as bytes a
// terminal acts on; a reader then reads the same text back, which a message
// names as it stands (it is spelled out already), and a UserID, a card of
// digits and a name in any script are written as they are.
void TestSyncFile::writerSpellsOutWhatATerminalActsOn_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("a UserID") << QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000A}")
                              << QByteArray("{0A1B2C3D-0000-4000-8000-00000000000A}");
    QTest::newRow("a card of digits") << QStringLiteral("41820017") << QByteArray("41820017");
    QTest::newRow("names in any script")
        << QString::fromUtf8("Zo\u00EB\u5C71\u7530") << QByteArray("Zo\xC3\xAB\xE5\xB1\xB1\xE7\x94\xB0");
    // The literal is split after \x07 because a hex escape takes every hex digit that follows it,
    // so 4182 would otherwise become part of the escape.
    QTest::newRow("clear screen and retitle")
        << QStringLiteral("\x1b[2J\x1b]0;pwned\x07" "4182")
        << QByteArray("\\x1b[2J\\x1b]0;pwned\\x074182");
    QTest::newRow("turned round") << QString::fromUtf8("4182\u202Exe.") << QByteArray("4182\\u202exe.");
    // A line end in the identifier is spelled out and the swipe is written, while one in the time
    // is refused with an error, as writerRefusesFieldsThatBreakTheLine shows.
    QTest::newRow("line feed and carriage return")
        << QStringLiteral("41\n82\r") << QByteArray("41\\x0a82\\x0d");
    // U+009B is the single-character form of ESC and "[", so spelling out ESC alone would let this
    // sequence through.
    QTest::newRow("c1 and delete") << QString(QChar(0x9b)) + QStringLiteral("31m\x7f")
                                   << QByteArray("\\x9b31m\\x7f");
    // A backslash is not escaped itself. This keeps text that was spelled once from changing
    // again, but a file cannot tell a spelled control character from the same characters typed
    // out.
    QTest::newRow("spelled out already")
        << QStringLiteral("\\x1b[31m4182") << QByteArray("\\x1b[31m4182");
}

void TestSyncFile::writerSpellsOutWhatATerminalActsOn()
{
    QFETCH(QString, identifier);
    QFETCH(QByteArray, written);
    const SyncSwipe swipe{identifier, 16418, QStringLiteral("08:59:12"), 1};
    const QByteArray line = written + ",16418,08:59:12,1\r\n";
    // lineBytes, append and writeFile have to give the same bytes for a swipe. This checks the
    // first, and the loop below checks the files made by the other two.
    QCOMPARE(SyncFileWriter::lineBytes(swipe), line);

    QTemporaryDir dir;
    SyncFileWriter writer;
    writer.create(dir.path(), QDate(2024, 12, 13));
    writer.append(swipe);
    const QString whole = dir.filePath(QStringLiteral("download.sync"));
    SyncFileWriter::writeFile(whole, {swipe});
    for (const QString &path : {writer.path(), whole}) {
        QCOMPARE(test::fileBytes(path), SyncFileWriter::headerBytes() + line);
        SyncFileReader reader(path);
        SyncFileReader::NumberedLine read;
        QVERIFY(reader.next(read));
        const std::optional<SyncSwipe> back = SyncFileReader::checkRecord(read, nullptr);
        QVERIFY(back);
        // The spelling is not undone on reading: the identifier that comes back is the written
        // form, which differs from the one passed in when that held control characters.
        QCOMPARE(back->identifier, QString::fromUtf8(written));
        QCOMPARE(shownText(back->identifier), back->identifier);
    }
}

void TestSyncFile::wholeFileRoundTrip()
{
    QTemporaryDir dir;
    // writeFile takes the path as given. The name needs neither the date and number that create
    // gives nor the .sync ending.
    const QString path = dir.filePath(QStringLiteral("~in.tmp"));
    const QList<SyncSwipe> swipes = {
        {QStringLiteral("{A}"), 16418, QStringLiteral("08:59:12"), 1},
        {QStringLiteral("CARD"), 16419, QStringLiteral("17:00:00"), 2}};
    SyncFileWriter::writeFile(path, swipes);
    SyncFileReader reader(path);
    SyncFileReader::NumberedLine line;
    for (const SyncSwipe &swipe : swipes) {
        QVERIFY(reader.next(line));
        const std::optional<SyncSwipe> back = SyncFileReader::checkRecord(line, nullptr);
        QVERIFY(back);
        QCOMPARE(back->identifier, swipe.identifier);
        QCOMPARE(back->dayNumber, swipe.dayNumber);
        QCOMPARE(back->time, swipe.time);
        QCOMPARE(back->code, swipe.code);
    }
    // No line is left after the last swipe, so the final line end does not count as one more
    // record.
    QVERIFY(!reader.next(line));
}

void TestSyncFile::failedWholeFileKeepsTheEarlierFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("manual.sync"));
    test::writeBytes(path, "earlier");
    // Each record is 23 bytes with its line end, so 2000 of them make 46000 bytes. The limit of
    // 4096 is reached after fewer than 200 records, well inside the write.
    const QList<SyncSwipe> many(2000,
                                {QStringLiteral("CARD"), 16419, QStringLiteral("17:00:00"), 2});

    // A file size limit fails the write half-way, as a full disk does, even
    // for root.
    int error = 0;
    {
        test::FileSizeLimit full(4096);
        error = test::errorNumber([&] { SyncFileWriter::writeFile(path, many); });
    }
    // The inner block has ended by now and the size limit with it, so it does not touch the checks
    // below.
    QVERIFY(error == 75 || error == 61);
    // The earlier content is whole, so the new content cannot have been written over it in place.
    // The folder listing that follows checks that the failed write leaves no second file beside
    // it.
    QCOMPARE(test::fileBytes(path), QByteArray("earlier"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("manual.sync")});
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// makes for it has to be included here, after the class.
QELM_TEST_MAIN(TestSyncFile)
#include "tst_syncfile.moc"
