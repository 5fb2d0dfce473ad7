/*
 * Checks how TextFile turns bytes into text and back, by whole document and by line, and which
 * errors it raises for paths it cannot use. Bytes that are valid UTF-8 are read as such and others
 * as Windows-1252, a choice made line by line. A leading FF FE means UTF-16 only to decode, not to
 * the line readers. Tests that need files write them into a QTemporaryDir of their own, which is
 * removed when the test ends, so no test relies on another's files.
 */
#include "testsupport.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::test;

class TstTextFile : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void lineReader_data();
    void lineReader();
    void lineReaderCutsLongLines();
    void linesAreNeverReadByAByteOrderMark_data();
    void linesAreNeverReadByAByteOrderMark();
    void writeIsUtf8WithChosenLineEnds();
    void errorsNameThePath();
};

void TstTextFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("plain\r\n") << QStringLiteral("plain\r\n");
    // The literal is split because 5 is a hex digit: joined, \xA35 would be read as one escape.
    QTest::newRow("utf-8") << QByteArray("\xC2\xA3"
                                         "5 caf\xC3\xA9")
                           << QStringLiteral("\u00A35 caf\u00E9");
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                  "abc")
                                    << QStringLiteral("abc");
    QTest::newRow("windows-1252") << QByteArray("\xA3"
                                                "5 \x80 \x93q\x94 caf\xE9")
                                  << QStringLiteral("\u00A35 \u20AC \u201Cq\u201D caf\u00E9");
    // Windows-1252 assigns nothing to 81 and 8D, so they come through as the control characters of
    // the same number. 9F is assigned, and becomes U+0178.
    QTest::newRow("1252 holes") << QByteArray("\x81\x8D\x9F")
                                << QStringLiteral("\u0081\u008D\u0178");
    // The length is given because the bytes contain NULs, at the first of which QByteArray would
    // otherwise stop: two for the mark and two for each of the two characters.
    QTest::newRow("utf-16le") << QByteArray("\xFF\xFE"
                                            "a\0\xA3\0",
                                            6)
                              << QStringLiteral("a\u00A3");
    // C3 opens a two-byte sequence that never ends, so the line is not valid UTF-8 and C3 is read
    // as a Windows-1252 letter.
    QTest::newRow("truncated utf-8 is 1252") << QByteArray("ab\xC3") << QStringLiteral("ab\u00C3");
    // One old line leaves the UTF-8 lines around it as they are.
    QTest::newRow("encoding decided per line")
        << QByteArray("caf\xC3\xA9\r\ncaf\xE9\rna\xC3\xAFve\n")
        << QStringLiteral("caf\u00E9\r\ncaf\u00E9\rna\u00EFve\n");
}

void TstTextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextFile::decode(bytes), text);
}

void TstTextFile::lineReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // An empty file has no lines, rather than one empty line.
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("every line end, final one adds no line")
        << QByteArray("a\r\nb\nc\rd\r\n") << QStringList{"a", "b", "c", "d"};
    // The first CR LF ends a, the second ends an empty line, and the lone CR ends another. The b
    // needs no line end to count.
    QTest::newRow("blank lines kept")
        << QByteArray("a\r\n\r\n\rb") << QStringList{"a", "", "", "b"};
    QTest::newRow("encoding per line") << QByteArray("\xEF\xBB\xBF"
                                                     "caf\xC3\xA9\r\ncaf\xE9\r\n")
                                       << QStringList{"caf\u00E9", "caf\u00E9"};

    // A CR LF split between two reads is one line end, not two.
    const QByteArray first(64 * 1024 - 1, 'x');
    // 65,535 letters put the CR on the last byte of the first 64 KiB and the LF on the first byte
    // of the next.
    QTest::newRow("CR LF across reads")
        << first + "\r\n" + "y" << QStringList{QString(first.size(), QLatin1Char('x')), "y"};
}

namespace {

// The lines a LineReader reads from a file of the bytes, each numbered in
// turn; the file stays at path.
QStringList readEachLine(const QString &path, const QByteArray &bytes)
{
    writeBytes(path, bytes);
    TextFile::LineReader reader(path);
    QStringList read;
    QString line;
    while (reader.next(line)) {
        read << line;
        // Numbers start at 1 and must equal the count of lines returned so far. A mismatch comes
        // back as a one-line list that says so and fails the caller's comparison, since QCOMPARE
        // cannot be used in a function that returns a value.
        if (reader.lineNumber() != read.size())
            return {QStringLiteral("line %1 numbered %2").arg(read.size()).arg(reader.lineNumber())};
    }
    return read;
}

} // namespace

void TstTextFile::lineReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    QCOMPARE(readEachLine(path, bytes), lines);
    // readLines must give the same lines as stepping through the file with a LineReader.
    QCOMPARE(TextFile::readLines(path), lines);

    // The constructor itself opens the file, so the error comes before any call to next: 53 for a
    // missing file, 75 for a directory.
    QCOMPARE(errorNumber([&] { TextFile::LineReader(dir.filePath(QStringLiteral("no"))); }), 53);
    QCOMPARE(errorNumber([&] { TextFile::LineReader{dir.path()}; }), 75);
}

void TstTextFile::lineReaderCutsLongLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    // A line of 300,000 bytes whose cut would fall inside a character.
    writeBytes(path, "ok\n" + QByteArray(9, 'a')
                         + QByteArray(150000, '\xC3').replace("\xC3", "\xC3\xA9") + "\nlast");
    TextFile::LineReader reader(path);
    // The limit counts bytes. Nine letters and a two-byte character make 11, so a cut at 10 would
    // split the character, and the line ends after the nine letters.
    reader.setMaximumLineLength(10);
    QString line;
    QVERIFY(reader.next(line));
    QCOMPARE(line, QStringLiteral("ok"));
    // truncated() speaks of the line last read: false after this one, true after the long one.
    QVERIFY(!reader.truncated());
    QVERIFY(reader.next(line));
    QCOMPARE(line, QStringLiteral("aaaaaaaaa"));
    QVERIFY(reader.truncated());
    QVERIFY(reader.next(line));
    QCOMPARE(line, QStringLiteral("last"));
    QCOMPARE(reader.lineNumber(), qint64(3));
    QVERIFY(!reader.next(line));
}

// A line of outside text (a card reader's, a time recorder's, a sync file's)
// is its own bytes read as UTF-8, else Windows-1252: FF FE or FE FF before it
// are two more characters of it, never a mark that reads the rest as UTF-16
// and loses the digits. A whole document still honours the mark.
void TstTextFile::linesAreNeverReadByAByteOrderMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("ff fe before a card")
        << QByteArray("\xFF\xFE" "41820017\r\nB2\r\n")
        << QStringList{QString::fromUtf8("\u00FF\u00FE41820017"), "B2"};
    QTest::newRow("fe ff before a sync file's mark")
        << QByteArray("\xFE\xFFQELM_SYNC_FILE\r\nA1,16418,08:59:12,1\r\n")
        << QStringList{QString::fromUtf8("\u00FE\u00FFQELM_SYNC_FILE"), "A1,16418,08:59:12,1"};
    // A NUL stands between CR and LF here, so they are two line ends and not one pair. That gives
    // three lines, with the NULs kept as characters.
    QTest::newRow("utf-16 text is its bytes")
        << QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10)
        << QStringList{QString::fromUtf8("\u00FF\u00FEa") + QChar(0), QString(QChar(0)),
                       QChar(0) + QStringLiteral("b") + QChar(0)};
}

void TstTextFile::linesAreNeverReadByAByteOrderMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    QCOMPARE(readEachLine(dir.filePath(QStringLiteral("in.sync")), bytes), lines);
    // decodeLine gets the first line without its line end. Every row has a CR, so indexOf finds a
    // place to cut.
    QCOMPARE(TextFile::decodeLine(bytes.left(bytes.indexOf('\r'))), lines.first());
    // A whole document with the mark is UTF-16, as a settings export saved
    // by a Windows editor is.
    QCOMPARE(TextFile::decode(QByteArray("\xFF\xFE" "a\0b\0", 6)), QStringLiteral("ab"));
}

void TstTextFile::writeIsUtf8WithChosenLineEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // The text mixes LF, CR LF and CR. Each becomes one CR LF, and the existing pair is not
    // doubled. No byte order mark is written before the UTF-8.
    TextFile::write(path, QStringLiteral("\u00A31\nb\r\nc\rd\n"), TextFile::LineEnding::CrLf);
    QCOMPARE(fileBytes(path), QByteArray("\xC2\xA3"
                                         "1\r\nb\r\nc\r\nd\r\n"));
    QCOMPARE(TextFile::readLines(path), QStringList({QStringLiteral("\u00A31"), QStringLiteral("b"),
                                                     QStringLiteral("c"), QStringLiteral("d")}));

    // With no line end chosen, each line gets an LF, the last one too. The empty last line
    // therefore survives being read back.
    TextFile::writeLines(path, {QStringLiteral("x"), QString()});
    QCOMPARE(fileBytes(path), QByteArray("x\n\n"));
    QCOMPARE(TextFile::readLines(path), QStringList({QStringLiteral("x"), QString()}));
}

void TstTextFile::errorsNameThePath()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    VbError e = raised([&] { TextFile::read(missing); });
    QCOMPARE(e.number(), 53);
    QCOMPARE(e.description(), QStringLiteral("File not found: ") + missing);

    // A directory exists but cannot be read as a file, hence 75 and not 53.
    e = raised([&] { TextFile::read(dir.path()); });
    QCOMPARE(e.number(), 75);
    QVERIFY(e.description().contains(dir.path()));

    // write does not create missing folders: a path whose folder is absent raises 76, with the
    // function named as the source.
    e = raised([&] { TextFile::write(dir.filePath(QStringLiteral("no/such/x.txt")), {}); });
    QCOMPARE(e.number(), 76);
    QCOMPARE(e.source(), QStringLiteral("TextFile::write"));
}

QELM_TEST_GUILESS_MAIN(TstTextFile)
#include "tst_textfile.moc"
