// The import of swipe sync files by the recorder's rules, on a connection the
// caller holds: checked whole, nothing recorded twice, every swipe not
// stored counted and named.

#include "swipecore/tests/stafffixture.h"
#include "rosterwriter.h"
#include "swipefileimport.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <thread>

using namespace qelm;

namespace {

// These ids are also the keys by which storedSwipes() turns a UserID into a letter. A member added
// to the template needs an entry there too, or the member's swipes read as '?'.
const QString importUserA = fixture::userIdFor(1);
const QString userJose = fixture::userIdFor(2);
const QString userZoe = fixture::userIdFor(3);
const QString userNell = fixture::userIdFor(4); // holds Ann's card too
const QString importUserNoCard = fixture::userIdFor(5);
// A card holding an escape sequence and a right-to-left override.
const QString userEve = fixture::userIdFor(6);
// The spelled-out card in importsAFile_data() stands for exactly these characters: escape, [31m41,
// the override, 7. Change one and the other has to follow, or that row's first line names a card
// nobody holds.
const QString eveCard = QString::fromUtf8("\x1b[31m41\u202e" "7");

// "<who>|<day>|<time>|<code>" of every filled slot, in row and slot order.
QStringList storedSwipes(db::Connection &c)
{
    const QHash<QString, QString> who = {{importUserA, QStringLiteral("A")},
                                         {userJose, QStringLiteral("J")},
                                         {userZoe, QStringLiteral("Z")},
                                         {userNell, QStringLiteral("N")},
                                         {importUserNoCard, QStringLiteral("X")},
                                         {userEve, QStringLiteral("E")}};
    QStringList swipes;
    // Swipes come out grouped by roster row, not in the order of the file. A file that reads Jose,
    // Zoe, Jose is therefore expected as J, J, Z; expected lists have to be written in that order.
    QSqlQuery q = c.query(QStringLiteral("SELECT * FROM tblRoster ORDER BY rowid"));
    while (q.next()) {
        // A row has 50 numbered slots of three columns each. An empty slot is skipped and does not
        // end the loop, so a gap left by a removed swipe does not hide the slots after it.
        for (int n = 1; n <= 50; ++n) {
            const QVariant day = q.value(QStringLiteral("SwipeDate%1").arg(n));
            if (day.isNull())
                continue;
            swipes << QStringLiteral("%1|%2|%3|%4")
                          .arg(who.value(q.value(QStringLiteral("UserID")).toString(),
                                         QStringLiteral("?")),
                               day.toString(),
                               q.value(QStringLiteral("SwipeTime%1").arg(n)).toString(),
                               q.value(QStringLiteral("SwipeCode%1").arg(n)).toString());
        }
    }
    return swipes;
}

// "stored/already/unknown/dayFull/bad", and "-" for a file not imported.
QString counts(const SwipeImportSummary &s)
{
    // Two swipes stored and one unknown card read "2/0/1/0/0"; a file refused for one bad line
    // reads "-0/0/0/0/1". Torn lines have no place in this string, so a test that cares about them
    // has to check tornLines or notStored() as well.
    return QStringLiteral("%1%2/%3/%4/%5/%6")
        .arg(s.imported ? QString() : QStringLiteral("-"))
        .arg(s.stored)
        .arg(s.alreadyThere)
        .arg(s.unknownStaff)
        .arg(s.dayFull)
        .arg(s.badLines);
}

// Writes one 08:00:00 swipe a day for a single card, so that a long file never meets the limit of
// 50 swipes a day: 300 lines from day 9000 cover days 9000 to 9299.
QByteArray swipeLines(int count, const QString &card, int firstDay)
{
    QByteArray bytes = "QELM_SYNC_FILE\r\n###########\r\n";
    for (int i = 0; i < count; ++i)
        bytes += QStringLiteral("%1,%2,08:00:00,1\r\n").arg(card).arg(firstDay + i).toUtf8();
    return bytes;
}

} // namespace

// The staff database is built once as a template, and each test function or data row works on its
// own copy, so a row always starts with an empty roster. A test writes a file into the copy's
// folder, runs SwipeFileImport on m_db and then compares three things: the counts, the words of
// the summary and what the roster really holds.
class TestSwipeFileImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row, not just around each function, which
    // is what keeps the rows of one table independent of each other.
    void init();
    void cleanup();

    void importsAFile_data();
    void importsAFile();
    void sameFileTwiceStoresEachSwipeOnce();
    void anOrdinalNamesOneSwipe_data();
    void anOrdinalNamesOneSwipe();
    void tornLastLine_data();
    void tornLastLine();
    void messageNamesEveryBadLine();
    void waitsForAnotherWriter();
    void fullDiskStoresNothingAndSaysSo();

private:
    QString writeFile(const QByteArray &bytes, const QString &name = QStringLiteral("in.sync"));

    // Lives as long as the test object, since init() copies the template out of it again for each
    // row.
    QTemporaryDir m_templateDir;
    QString m_template;
    // Declared before m_db on purpose: members are destroyed in reverse order, so the connection
    // closes before the folder holding its file is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<db::Connection> m_db;
};

// Ann is added before Nell, who has the same card. The rows that expect CARD-A to be Ann's rest on
// her being its first holder, so keep that order. The connection closes when this function ends,
// before init() opens the template to copy it.
void TestSwipeFileImport::initTestCase()
{
    m_template = m_templateDir.filePath(QStringLiteral("template.mdb"));
    std::unique_ptr<db::Connection> c = fixture::createStaffDatabase(m_template);
    fixture::addStaff(*c, importUserA, QStringLiteral("Ann Able"), QStringLiteral("CARD-A"));
    fixture::addStaff(*c, userJose, QStringLiteral("Jos\u00E9 Ruiz"),
                      QStringLiteral("JOS\u00C9-1"));
    fixture::addStaff(*c, userZoe, QStringLiteral("Zo\u00EB Hart"), QStringLiteral("ZO\u00CB-2"));
    fixture::addStaff(*c, userNell, QStringLiteral("Nell Gray"), QStringLiteral("CARD-A"));
    fixture::addStaff(*c, importUserNoCard, QStringLiteral("No Card"), QStringLiteral(""));
    fixture::addStaff(*c, userEve, QStringLiteral("Eve Esc"), eveCard);
}

void TestSwipeFileImport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("qelm_kdl.mdb"));
    // The template's connection is a temporary that lasts to the end of this statement: the copy
    // is complete and the template closed before the copy is opened below.
    std::unique_ptr<db::Connection>(db::Connection::open(db::ConnectionString::forFile(m_template)))
        ->backupTo(m_path);
    m_db.reset(db::Connection::open(db::ConnectionString::forFile(m_path)));
}

void TestSwipeFileImport::cleanup()
{
    // The connection goes first, because removing the folder deletes the database file, and some
    // platforms refuse to delete a file that is still open.
    m_db.reset();
    m_dir.reset();
}

// The file lands in the row's own folder and goes away with it. A test that needs two files at
// once has to give them different names, as both would otherwise be in.sync.
QString TestSwipeFileImport::writeFile(const QByteArray &bytes, const QString &name)
{
    const QString path = m_dir->filePath(name);
    test::writeBytes(path, bytes);
    return path;
}

void TestSwipeFileImport::importsAFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected"); // stored/already/unknown/dayFull/bad
    QTest::addColumn<QStringList>("stored");

    const QByteArray header = "QELM_SYNC_FILE\r\n###########\r\n";
    // One Windows-1252 line no longer turns the UTF-8 lines around it.
    QTest::newRow("mixed encodings")
        << header
               + "JOS\xC3\x89-1,9580,08:00:00,1\r\nZO\xCB-2,9580,08:05:00,1\r\n"
                 "JOS\xC3\x89-1,9580,17:00:00,2\r\n"
        << "3/0/0/0/0"
        << QStringList{"J|9580|08:00:00|1", "J|9580|17:00:00|2", "Z|9580|08:05:00|1"};
    // The header is copied first because replace() changes the array it is called on. Its own line
    // ends become bare CRs too, so the file holds no LF at all.
    QTest::newRow("bare CR line ends")
        << QByteArray(header).replace("\r\n", "\r")
               + "CARD-A,9580,08:00:00,1\rCARD-A,9580,17:00:00,2\r"
        << "2/0/0/0/0" << QStringList{"A|9580|08:00:00|1", "A|9580|17:00:00|2"};
    // The line of three blanks counts as empty, not as a bad line: all counts but the stored one
    // stay 0.
    QTest::newRow("blank lines and a final line end")
        << header + "\r\nCARD-A,9580,08:00:00,1\r\n\r\n   \r\n" + "CARD-A,9580,17:00:00,2\r\n\r\n"
        << "2/0/0/0/0" << QStringList{"A|9580|08:00:00|1", "A|9580|17:00:00|2"};
    QTest::newRow("a UserID is recorded under the member's card")
        << header + userZoe.toUtf8() + ",9580,08:00:00,1\r\n"
        << "1/0/0/0/0" << QStringList{"Z|9580|08:00:00|1"};
    // The card itself stays its first holder's.
    QTest::newRow("a UserID stands for its member, its card shared or empty")
        << header + userNell.toUtf8() + ",9580,08:00:00,1\r\nCARD-A,9580,09:00:00,1\r\n"
               + importUserNoCard.toUtf8().toLower() + ",9580,10:00:00,1\r\n"
        << "3/0/0/0/0"
        << QStringList{"N|9580|08:00:00|1", "A|9580|09:00:00|1", "X|9580|10:00:00|1"};
    // A door names a card it does not know the holder of yet as the log
    // does, spelled out: still its holder's, as the raw card of an older
    // file is; a card nobody holds stays unknown however it is spelled.
    QTest::newRow("a card spelled out in its line is its holder's")
        << header + "\\x1b[31m41\\u202e7,9580,08:00:00,1\r\n"
               + eveCard.toUtf8() + ",9580,17:00:00,2\r\n"
               + "\\x1b[31m4182,9580,18:00:00,1\r\n"
        << "2/0/1/0/0" << QStringList{"E|9580|08:00:00|1", "E|9580|17:00:00|2"};
    // A header repeated further down, as when two files are joined, is no bad line. The expected
    // string has no "-": a file without swipes still counts as imported.
    QTest::newRow("only headers") << header + header << "0/0/0/0/0" << QStringList();
    QTest::newRow("unknown card is counted, the rest stored")
        << header + "CARD-A,9580,08:00:00,1\r\nNOBODY,9580,08:00:00,1\r\nCARD-A,9580,17:00:00,2\r\n"
        << "2/0/1/0/0" << QStringList{"A|9580|08:00:00|1", "A|9580|17:00:00|2"};
    QByteArray full = header;
    // Builds 51 swipes of one day, 08:00 to 08:50, the minute padded to two digits. The first 50
    // fill the day; the last, 08:50, is counted as dayFull and the others stay stored, unlike a
    // bad line, which stops the whole file.
    for (int i = 0; i < 51; ++i)
        full +=
            QStringLiteral("CARD-A,9580,08:%1:00,1\r\n").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
    QStringList fifty;
    for (int i = 0; i < 50; ++i)
        fifty << QStringLiteral("A|9580|08:%1:00|1").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("51st swipe of a day") << full << "50/0/0/1/0" << fifty;
    // Good lines stand on both sides of the bad one, so this fails if the import stores as it
    // reads instead of checking the whole file first.
    QTest::newRow("a bad line in the middle stores nothing")
        << header + "CARD-A,9580,08:00:00,1\r\nCARD-A,9580,25:61:00,1\r\nCARD-A,9580,17:00:00,2\r\n"
        << "-0/0/0/0/1" << QStringList();
    QTest::newRow("free text in a time stores nothing") << header + "CARD-A,9580,early,1\r\n"
                                                        << "-0/0/0/0/1" << QStringList();
    // A line of five fields has its ordinal between the time and the code, so here -2 is the
    // ordinal and 1 the code.
    QTest::newRow("a malformed ordinal stores nothing")
        << header + "CARD-A,9580,08:00:00,1\r\nCARD-A,9580,08:00:00,-2,1\r\n"
        << "-0/0/0/0/1" << QStringList();
}

void TestSwipeFileImport::importsAFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QFETCH(QStringList, stored);
    const QString path = writeFile(file);

    const SwipeImportSummary summary = SwipeFileImport::run(*m_db, path);
    QCOMPARE(counts(summary), expected);
    QCOMPARE(storedSwipes(*m_db), stored);
    // Holds for the refused files as well as the imported ones: the caller's connection must come
    // back with no transaction left open on it.
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(summary.file, path);
}

void TestSwipeFileImport::sameFileTwiceStoresEachSwipeOnce()
{
    const QString path = writeFile("CARD-A,9580,08:00:00,1\r\nNOBODY,9580,08:00:00,1\r\n"
                                   "CARD-A,9580,17:00:00,2\r\n");
    SwipeImportSummary summary = SwipeFileImport::run(*m_db, path);
    QCOMPARE(counts(summary), QStringLiteral("2/0/1/0/0"));
    QCOMPARE(summary.text(),
             QStringLiteral("The swipe file %1 was imported: 2 swipes stored, 1 not stored.\n\n"
                            "Not stored:\nLine 2: no staff member has the identifier 'NOBODY': "
                            "NOBODY,9580,08:00:00,1")
                 .arg(QDir::toNativeSeparators(path)));

    // Sent again, with one more swipe and one already in the file twice.
    const QString again = writeFile("CARD-A,9580,08:00:00,1\r\nCARD-A,9580,17:00:00,2\r\n"
                                    "CARD-A,9580,18:00:00,1\r\nCARD-A,9580,18:00:00,1\r\n",
                                    QStringLiteral("again.sync"));
    // Of the four lines, 08:00:00 and 17:00:00 are there from the first import, the first 18:00:00
    // is stored and its repeat then counts as already there, which makes 1 stored and 3 already
    // there.
    summary = SwipeFileImport::run(*m_db, again);
    QCOMPARE(counts(summary), QStringLiteral("1/3/0/0/0"));
    QCOMPARE(summary.text(),
             QStringLiteral("The swipe file %1 was imported: 1 swipe stored, 3 already there.")
                 .arg(QDir::toNativeSeparators(again)));
    QCOMPARE(storedSwipes(*m_db),
             QStringList({"A|9580|08:00:00|1", "A|9580|17:00:00|2", "A|9580|18:00:00|1"}));
}

void TestSwipeFileImport::anOrdinalNamesOneSwipe_data()
{
    // Steps run in turn on Ann's second 09:00:00 of day 17000, code 1: a
    // file of lines "f<ordinals>" (ordinal 1 written as the four-field
    // line), one swipe stored by the recorder "w<ordinal>", the day's
    // swipes of that second cleared by hand "clear"; and after each step the
    // swipes the day holds of that second.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("held");
    QTest::addColumn<bool>("notesKept");
    // The first f3 stores one swipe and the second finds it noted as the third, so the day still
    // holds one. f123 then adds only the first and second, which makes three, and its repeat adds
    // nothing.
    QTest::newRow("the third alone twice, then all three twice")
        << QStringList{"f3", "f3", "f123", "f123"} << QList<int>{1, 1, 3, 3} << true;
    QTest::newRow("all three, then the third alone")
        << QStringList{"f123", "f3", "f123"} << QList<int>{3, 3, 3} << true;
    QTest::newRow("the third alone five times")
        << QStringList{"f3", "f3", "f3", "f3", "f3"} << QList<int>{1, 1, 1, 1, 1} << true;
    QTest::newRow("the second alone twice") << QStringList{"f2", "f2"} << QList<int>{1, 1} << true;
    QTest::newRow("a door file split after the first")
        << QStringList{"f1", "f23", "f123"} << QList<int>{1, 3, 3} << true;
    QTest::newRow("backwards, one at a time")
        << QStringList{"f3", "f2", "f1", "f321"} << QList<int>{1, 2, 3, 3} << true;
    QTest::newRow("a line twice in one file") << QStringList{"f33"} << QList<int>{1} << true;
    // The first entered by hand (no ordinal) is the first.
    QTest::newRow("the first by hand, then the third, then all")
        << QStringList{"w1", "f3", "f3", "f123"} << QList<int>{1, 2, 2, 3} << true;
    QTest::newRow("the recorder's third, then the files")
        << QStringList{"w3", "w3", "f123", "w2"} << QList<int>{1, 1, 3, 3} << true;
    // Swipes cleared by hand leave notes that no longer hold.
    QTest::newRow("cleared by hand, the third again")
        << QStringList{"f3", "clear", "f3", "f1", "f123"} << QList<int>{1, 0, 1, 2, 3} << true;
    // A database whose role could not make the notes counts, as before.
    QTest::newRow("no notes kept: counted")
        << QStringList{"f3", "f3", "f3", "f3", "f123"} << QList<int>{1, 2, 3, 3, 3} << false;
}

void TestSwipeFileImport::anOrdinalNamesOneSwipe()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, held);
    QFETCH(bool, notesKept);
    // Without the notes an ordinal can only be compared with the number of swipes held: f3 adds
    // one as long as fewer than three are there. Four runs of it give 1, 2, 3, 3, and f123 then
    // finds all three.
    if (!notesKept) {
        m_db->execute(QStringLiteral("DROP TABLE tblSwipeOrdinals"));
        // A file that a role cannot note for: the import makes the table
        // when it may, so it is kept from doing so here.
        m_db->execute(QStringLiteral("CREATE VIEW tblSwipeOrdinals AS SELECT 1 AS x"));
    }
    // Counts entries equal to the whole text, so a swipe with another day, time or code is left
    // out here and shows up only in the size check at the end.
    const auto inSecond = [this] {
        return int(storedSwipes(*m_db).count(QStringLiteral("A|17000|09:00:00|1")));
    };
    QList<int> after;
    int file = 0;
    for (const QString &step : steps) {
        if (step == QLatin1String("clear")) {
            // Empties the roster but leaves tblSwipeOrdinals as it is, which is the state wanted:
            // notes that speak of swipes no longer there.
            m_db->execute(QStringLiteral("DELETE FROM tblRoster"));
        } else if (step.startsWith(QLatin1Char('w'))) {
            // A new writer for each step, so whatever one may hold in memory cannot help the next;
            // only what is in the database carries over.
            RosterWriter writer(*m_db);
            writer.store(importUserA, 17000, QStringLiteral("09:00:00"), 1, {},
                         step.sliced(1).toInt());
        } else {
            QByteArray bytes = "QELM_SYNC_FILE\r\n###########\r\n";
            // Each digit is one ordinal, so a step can name 1 to 9 only: "f23" makes a file of two
            // lines, the second and the third swipe.
            for (const QChar ordinal : step.sliced(1)) {
                bytes += ordinal == QLatin1Char('1')
                             ? QByteArray("CARD-A,17000,09:00:00,1\r\n")
                             : "CARD-A,17000,09:00:00," + QByteArray(1, char(ordinal.unicode()))
                                   + ",1\r\n";
            }
            // Each step writes a file of its own name, 1.sync, 2.sync and so on, so a repeated
            // step is not recognised by its file name but by the swipes in it.
            const SwipeImportSummary summary = SwipeFileImport::run(
                *m_db, writeFile(bytes, QStringLiteral("%1.sync").arg(++file)));
            QVERIFY2(summary.imported, qPrintable(summary.text()));
        }
        after << inSecond();
    }
    QCOMPARE(after, held);
    // Other seconds are not touched.
    QCOMPARE(storedSwipes(*m_db).size(), held.last());
}

void TestSwipeFileImport::tornLastLine_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("expected"); // stored/already/unknown/dayFull/bad
    QTest::addColumn<QString>("shown");    // the torn line as the message shows it
    QTest::newRow("cut in its time") << QByteArray("CARD-A,9580,17:0") << "2/0/0/0/0"
                                     << "CARD-A,9580,17:0";
    // What is left reads as a swipe, another one than was written.
    QTest::newRow("an ordinal cut to a code") << QByteArray("CARD-A,9580,17:00:00,2") << "2/0/0/0/0"
                                              << "CARD-A,9580,17:00:00,2";
    QTest::newRow("zero-filled") << QByteArray(600, '\0') << "2/0/0/0/0"
                                 << "[600 zero bytes]";
    QTest::newRow("cut, then zero-filled") << "CARD-A,9580,1" + QByteArray(20, '\0') << "2/0/0/0/0"
                                           << "CARD-A,9580,1[20 zero bytes]";
}

void TestSwipeFileImport::tornLastLine()
{
    QFETCH(QByteArray, tail);
    QFETCH(QString, expected);
    QFETCH(QString, shown);
    const QByteArray whole =
        "QELM_SYNC_FILE\r\n###########\r\nCARD-A,9580,08:00:00,1\r\nCARD-A,9580,12:00:00,2\r\n";
    const QString path = writeFile(whole + tail);
    SwipeImportSummary summary = SwipeFileImport::run(*m_db, path);
    QCOMPARE(counts(summary), expected);
    // The torn line is counted apart from badLines: the fifth count stays 0 and the two whole
    // swipes are stored, but notStored() still includes it.
    QCOMPARE(summary.tornLines, qint64(1));
    QCOMPARE(summary.notStored(), qint64(1));
    QCOMPARE(summary.text(),
             QStringLiteral("The swipe file %1 was imported: 2 swipes stored, 1 not stored.\n\n"
                            "Not stored:\nLine 5: the last line has no line end: the file was cut "
                            "off while it was written (a power cut), so the line may not be the "
                            "whole swipe: %2")
                 .arg(QDir::toNativeSeparators(path), shown));
    QCOMPARE(storedSwipes(*m_db), QStringList({"A|9580|08:00:00|1", "A|9580|12:00:00|2"}));

    // A file of the torn line alone stores nothing and names it.
    summary = SwipeFileImport::run(*m_db, writeFile(tail, QStringLiteral("alone.sync")));
    QCOMPARE(counts(summary), QStringLiteral("0/0/0/0/0"));
    QCOMPARE(summary.notStored(), qint64(1));
    QVERIFY(summary.text().contains(QStringLiteral("Line 1: the last line has no line end")));

    // With another fault the file stores nothing and names both.
    summary = SwipeFileImport::run(
        *m_db, writeFile(whole + "CARD-A,9580,18:00:00,7\r\n" + tail, QStringLiteral("bad.sync")));
    QCOMPARE(counts(summary), QStringLiteral("-0/0/0/0/2"));
    QVERIFY(summary.text().contains(QStringLiteral("Line 6: the last line has no line end")));
    QCOMPARE(storedSwipes(*m_db).size(), 2);
}

void TestSwipeFileImport::messageNamesEveryBadLine()
{
    // 60 bad lines around two good ones, the first of them 10 MB long.
    QByteArray bytes = "CARD-A,9580,08:00:00,1\r\nCARD-A," + QByteArray(10 << 20, '7') + "\r\n";
    for (int i = 0; i < 59; ++i)
        bytes += (i == 55 ? "CARD-A,9580,09:00:00,1\r\n" : "CARD-A,9580,09:00,1\r\n");
    bytes += "CARD-A,9580,09:00,1";
    const QString path = writeFile(bytes);

    const SwipeImportSummary summary = SwipeFileImport::run(*m_db, path);
    QCOMPARE(counts(summary), QStringLiteral("-0/0/0/0/60"));
    const QStringList lines = summary.text().split(QLatin1Char('\n'));
    QCOMPARE(lines.first(),
             QStringLiteral("The swipe file %1 was not imported: 60 lines are not a swipe, so no "
                            "swipe of the file was stored. Mend the file and import it again.")
                 .arg(QDir::toNativeSeparators(path)));
    // A long line is shown by its first 80 characters, here the 7 of "CARD-A," and 73 sevens,
    // followed by the dots.
    QCOMPARE(lines.at(2), QStringLiteral("Line 2: the line is longer than 1024 characters: CARD-A,")
                              + QString(73, QLatin1Char('7')) + QStringLiteral("..."));
    QCOMPARE(lines.at(3), QStringLiteral("Line 3: the time '09:00' is not a time of day "
                                         "(hh:mm:ss): CARD-A,9580,09:00,1"));
    // The heading and a blank line, 50 lines spelled out (2 to 51) and one that gives the other
    // ten by number: 52-57 are six and 59-62 are four.
    QCOMPARE(lines.size(), 2 + 50 + 1);
    // Past the first 50, by number: line 58 was a good one.
    QCOMPARE(lines.last(), QStringLiteral("And lines 52-57, 59-62"));
    // Guards against the 10 MB line finding its way into the message whole.
    QVERIFY(summary.text().size() < 10000);
    QCOMPARE(storedSwipes(*m_db), QStringList());
}

// Another program holds the write lock longer than a statement waits (5 s):
// two imports started meanwhile wait for it, and both complete.
void TestSwipeFileImport::waitsForAnotherWriter()
{
    const QString first =
        writeFile(swipeLines(300, QStringLiteral("CARD-A"), 9000), QStringLiteral("first.sync"));
    const QString second = writeFile(swipeLines(200, QStringLiteral("ZO\u00CB-2"), 9000),
                                     QStringLiteral("second.sync"));
    const QString connectionString = db::ConnectionString::forFile(m_path);
    m_db->beginTransaction();
    // Sets each name to itself: no data changes, but a write is needed for the transaction to hold
    // the write lock.
    m_db->execute(QStringLiteral("UPDATE tblUsers SET UserRealName = UserRealName"));

    SwipeImportSummary results[2];
    // Each thread opens its own connection, since a Qt SQL connection may only be used in the
    // thread that made it. Each writes its own element of results, which is read only after the
    // joins, so no lock is needed.
    const auto importer = [&](int which, const QString &file) {
        std::unique_ptr<db::Connection> own(db::Connection::open(connectionString));
        results[which] = SwipeFileImport::run(*own, file);
    };
    QElapsedTimer held;
    held.start();
    // No checking macro may stand between here and the joins: on failure it returns from the
    // function, and destroying a thread that was not joined ends the whole program.
    std::thread a(importer, 0, first);
    std::thread b(importer, 1, second);
    // Six seconds is past the 5 s a single statement waits, so an import relying on that wait
    // alone would have failed before the commit below.
    QTest::qWait(6000);
    m_db->commit();
    a.join();
    b.join();

    QVERIFY(held.elapsed() >= 6000);
    QVERIFY2(results[0].imported, qPrintable(results[0].text()));
    QVERIFY2(results[1].imported, qPrintable(results[1].text()));
    QCOMPARE(counts(results[0]), QStringLiteral("300/0/0/0/0"));
    QCOMPARE(counts(results[1]), QStringLiteral("200/0/0/0/0"));
    QCOMPARE(storedSwipes(*m_db).size(), 500);
    // The connection waits as briefly as before afterwards.
    std::unique_ptr<db::Connection> own(db::Connection::open(connectionString));
    SwipeFileImport::run(*own, first);
    // An import may wait longer than 5000 ms for the lock, but it has to put the connection's own
    // timeout back, or later statements of the caller would hang for as long.
    QCOMPARE(own->scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
}

// The engine rolls the transaction back when the disk fills: nothing of
// the file stays, and the summary says why.
void TestSwipeFileImport::fullDiskStoresNothingAndSaysSo()
{
    const QString path = writeFile(swipeLines(3000, QStringLiteral("CARD-A"), 9000));
    const int pages = m_db->scalar(QStringLiteral("PRAGMA page_count")).toInt();
    // Leaves room for four more pages, far fewer than 3000 swipes need, so the import starts and
    // then fails part way. The limit belongs to this connection, not to the file, so the import
    // has to run on m_db to meet it.
    m_db->scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 4));

    const SwipeImportSummary summary = SwipeFileImport::run(*m_db, path);
    QCOMPARE(counts(summary), QStringLiteral("-0/0/0/0/0"));
    QVERIFY2(summary.problem.contains(QStringLiteral("full")), qPrintable(summary.problem));
    QVERIFY(summary.text().startsWith(
        QStringLiteral("The swipe file %1 was not imported and no swipe of it was stored; it can "
                       "be imported again once the fault is mended.\n\n")
            .arg(QDir::toNativeSeparators(path))));
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tblRoster")).toInt(), 0);

    // With room again, the same file goes in whole.
    m_db->scalar(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    // All 3000 count as stored and none as already there, so the failed run left nothing behind
    // that would make the import pass over a swipe.
    QCOMPARE(counts(SwipeFileImport::run(*m_db, path)), QStringLiteral("3000/0/0/0/0"));
}

QELM_TEST_MAIN(TestSwipeFileImport)
#include "tst_swipefileimport.moc"
