#include "testsupport.h"
#include "textfile.h"
#include "vberror.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qelm;
using namespace qelm::test;

class TstTextFile : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void writeIsUtf8WithChosenLineEnds();
    void errorsNameThePath();
};

void TstTextFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("plain\r\n") << QStringLiteral("plain\r\n");
    QTest::newRow("utf-8") << QByteArray("\xC2\xA3" "5 caf\xC3\xA9")
                           << QStringLiteral("\u00A35 caf\u00E9");
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF" "abc") << QStringLiteral("abc");
    QTest::newRow("windows-1252") << QByteArray("\xA3" "5 \x80 \x93q\x94 caf\xE9")
                                  << QStringLiteral("\u00A35 \u20AC \u201Cq\u201D caf\u00E9");
    QTest::newRow("1252 holes") << QByteArray("\x81\x8D\x9F")
                                << QStringLiteral("\u0081\u008D\u0178");
    QTest::newRow("utf-16le") << QByteArray("\xFF\xFE" "a\0\xA3\0", 6)
                              << QStringLiteral("a\u00A3");
    QTest::newRow("truncated utf-8 is 1252") << QByteArray("ab\xC3") << QStringLiteral("ab\u00C3");
}

void TstTextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextFile::decode(bytes), text);
}

void TstTextFile::writeIsUtf8WithChosenLineEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    TextFile::write(path, QStringLiteral("\u00A31\nb\r\nc\rd\n"), TextFile::LineEnding::CrLf);
    QCOMPARE(fileBytes(path), QByteArray("\xC2\xA3" "1\r\nb\r\nc\r\nd\r\n"));
    QCOMPARE(TextFile::readLines(path),
             QStringList({QStringLiteral("\u00A31"), QStringLiteral("b"), QStringLiteral("c"),
                          QStringLiteral("d")}));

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

    e = raised([&] { TextFile::read(dir.path()); });
    QCOMPARE(e.number(), 75);
    QVERIFY(e.description().contains(dir.path()));

    e = raised([&] { TextFile::write(dir.filePath(QStringLiteral("no/such/x.txt")), {}); });
    QCOMPARE(e.number(), 76);
    QCOMPARE(e.source(), QStringLiteral("TextFile::write"));
}

QTEST_GUILESS_MAIN(TstTextFile)
#include "tst_textfile.moc"
