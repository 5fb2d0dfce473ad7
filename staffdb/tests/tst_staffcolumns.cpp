// What every writer and reader of staff records shares: the column rules
// that refuse what does not fit a column, the row writer and the
// picture column, on an SQLite file and on the test PostgreSQL server.

#include "staffdbtestsupport.h"
#include "testmain.h"

#include "columnrules.h"
#include "modimagefunctions.h"
#include "staffdb/gui/picturechunks.h"
#include "rowwriter.h"
#include "staffdb/staffpicture.h"
#include "staffschema.h"
#include "weeklyhoursvalue.h"

#include "platform/toolbox/processfolder.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

using namespace qelm;
using namespace staffdbtest;

namespace {

// Checks the road a staff value takes into a database and back. The first two tests hand single
// values to ColumnRules and WeeklyHoursValue with no database at all; the next two send an address
// row and a picture through a real connection, on the backend their data row names. The last two
// stay with pictures and test the conversions between files, images and the byte chunk that the
// picture column holds. An expected failure is caught by raised and compared by its number, with 0
// for a call that raised nothing.
const QString imageId = QStringLiteral("{F0000000-0000-0000-0000-000000000001}");

// Looks only at names of the form ~*.tmp in the process folder. Callers take the count before and
// after a conversion, and equal counts show that it left no file behind.
int temporaryFiles()
{
    return int(
        QDir(ProcessFolder::path()).entryList({QStringLiteral("~*.tmp")}, QDir::Files).size());
}

// A picture file of exactly the given size (a PNG padded after its end).
QByteArray pictureFile(int size)
{
    // The 16 by 12 size is what pictureKeepsEveryByte expects when it decodes the stored chunk, so
    // the two must change together.
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The size must exceed the encoded PNG by at least two bytes. With less room no true padding
    // is added, and the mark set next would fall on the picture's own bytes.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    // For 5000 bytes the mark lands at index 4998, behind a run of zeros, and one more zero
    // follows at 4999. A store that stops at the first zero, or trims zeros at the end, therefore
    // returns different bytes.
    bytes[size - 2] = 'x';
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name with
// _data added, so such a pair must be renamed together. The class has no fields: each test makes
// the databases, folders and images it needs, and none relies on another having run.
class TstStaffColumns : public QObject
{
    Q_OBJECT
private slots:
    void columnRules_data();
    void columnRules();
    void weeklyHoursReadOneWay_data();
    void weeklyHoursReadOneWay();
    // The rows come from the shared backends(); FETCH_BACKEND in the test body turns the current
    // row into the variable backend.
    void refusedOnBothBackends_data() { backends(); }
    void refusedOnBothBackends();
    void pictureKeepsEveryByte_data() { backends(); }
    void pictureKeepsEveryByte();
    void pictureChunks();
    void jpegChunks();
};

void TstStaffColumns::columnRules_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("error");
    // A null variant means a stored Null where error is 0. In a refused row it only fills the
    // place, because columnRules does not look at stored there.
    const QVariant none;
    QTest::newRow("name of 128") << "tblUsers"
                                 << "UserRealName" << QVariant(QString(128, 'n'))
                                 << QVariant(QString(128, 'n')) << 0;
    // One character past the limit is refused, not cut to 128; together with the row above this
    // fixes the limit exactly.
    QTest::newRow("name of 129") << "tblUsers"
                                 << "UserRealName" << QVariant(QString(129, 'n')) << none
                                 << ColumnRules::FieldTooSmall;
    QTest::newRow("postcode of 33")
        << "tblAddresss"
        << "Postcode" << QVariant(QString(33, 'P')) << none << ColumnRules::FieldTooSmall;
    // The value is all digits, yet the error is the one for length, which shows that the column is
    // judged as text and not as a number.
    QTest::newRow("card id is text of 128") << "tblUsers"
                                            << "UserCardIdentifier" << QVariant(QString(129, '1'))
                                            << none << ColumnRules::FieldTooSmall;
    QTest::newRow("memo has no limit")
        << "tblNotes"
        << "Notes" << QVariant(QString(70000, 'n')) << QVariant(QString(70000, 'n')) << 0;
    // Blanks round the number are dropped and the text becomes the number 37.
    QTest::newRow("number text") << "tblTrackerUserInfo"
                                 << "WeeklyHours" << QVariant(QStringLiteral(" 37 "))
                                 << QVariant(37) << 0;
    // A number is stored as it is or refused: a fraction is never rounded
    // into a whole-number column.
    QTest::newRow("fraction of a whole column")
        << "tblTrackerUserInfo"
        << "HolidayAllowance" << QVariant(36.5) << none << int(vberr::TypeMismatch);
    // A double is accepted in a whole-number column when it has no fraction: 5.0 passes as 5,
    // while 36.5 above is refused.
    QTest::newRow("whole double") << "tblWeeklyShifts"
                                  << "WeeklyShifts" << QVariant(5.0) << QVariant(5) << 0;
    // Text is a number only in the program's own form: the runtime's reader,
    // which took "," for a thousands separator anywhere and kept the leading
    // number of any text, reads none of these.
    QTest::newRow("comma") << "tblWeeklyShifts"
                           << "AnnualSalary" << QVariant(QStringLiteral("20,800")) << none
                           << int(vberr::TypeMismatch);
    QTest::newRow("leading number")
        << "tblTrackerUserInfo"
        << "WeeklyShifts" << QVariant(QStringLiteral("7x")) << none << int(vberr::TypeMismatch);
    QTest::newRow("exponent") << "tblWeeklyShifts"
                              << "WeeklyHours" << QVariant(QStringLiteral("1e3")) << none
                              << int(vberr::TypeMismatch);
    // Weekly hours are stored as typed, or refused: never as another number.
    QTest::newRow("hours as typed")
        << "tblWeeklyShifts"
        << "WeeklyHours" << QVariant(QStringLiteral(" 37.5 ")) << QVariant(37.5) << 0;
    QTest::newRow("hours of two places")
        << "tblTrackerUserInfo"
        << "WeeklyHours" << QVariant(16.25) << QVariant(16.25) << 0;
    // Writing is stricter than reading: this third place is refused here, while
    // WeeklyHoursValue::hundredths rounds a stored 37.333 to 3733.
    QTest::newRow("hours of three places")
        << "tblWeeklyShifts"
        << "WeeklyHours" << QVariant(QStringLiteral("37.333")) << none << int(vberr::TypeMismatch);
    QTest::newRow("hours that are no number")
        << "tblWeeklyShifts"
        << "WeeklyHours" << QVariant(QStringLiteral("37,5h")) << none << int(vberr::TypeMismatch);
    // A decimal(12,2) column has ten digits before the point, so 9999999999.99 is its largest
    // value and 1e10 needs an eleventh digit.
    QTest::newRow("hours beyond the column")
        << "tblWeeklyShifts"
        << "WeeklyHours" << QVariant(1e10) << none << int(vberr::Overflow);
    QTest::newRow("empty text in a number")
        << "tblTrackerUserInfo"
        << "PaymentMethodCode" << QVariant(QString("")) << none << int(vberr::TypeMismatch);
    QTest::newRow("letters in a number")
        << "tblOvertime"
        << "Amount" << QVariant(QStringLiteral("30 mins")) << none << int(vberr::TypeMismatch);
    // 3000000000 is above 2147483647, the largest 32-bit integer. It is a whole number, so the
    // error is Overflow and not TypeMismatch.
    QTest::newRow("int overflow") << "tblOvertime"
                                  << "Amount" << QVariant(3000000000.0) << none
                                  << int(vberr::Overflow);
    // 40000 is above 32767, the largest 16-bit integer. Both backends make a smallint column a
    // plain integer, which would hold 40000, so the limit has to come from the rule.
    QTest::newRow("smallint overflow")
        << "tblUsers"
        << "UserDeleted" << QVariant(40000) << none << int(vberr::Overflow);
    QTest::newRow("null stays null") << "tblUsers"
                                     << "UserDOB" << none << none << 0;
    // Null is refused in a column that requires a value, whereas UserDOB in the row above takes
    // it.
    QTest::newRow("required column") << "tblNotes"
                                     << "NoteDeleted" << none << none << 3162;
    QTest::newRow("money") << "tblWeeklyShifts"
                           << "HourlyRate" << QVariant(QStringLiteral("7.1234")) << QVariant(7.1234)
                           << 0;
    // Money keeps four places, and a fifth is refused instead of being rounded away.
    QTest::newRow("money of five places")
        << "tblWeeklyShifts"
        << "HourlyRate" << QVariant(QStringLiteral("7.12345")) << none << int(vberr::TypeMismatch);
    QTest::newRow("no such column")
        << "tblUsers"
        << "Nothing" << QVariant(1) << none << int(vberr::InvalidProcedureCall);
}

void TstStaffColumns::columnRules()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    QFETCH(int, error);
    // Stays a null variant when checked raises, so it is compared only in rows that expect no
    // error.
    QVariant result;
    const VbError e = raised([&] { result = ColumnRules::checked(table, column, value); });
    QCOMPARE(e.number(), error);
    if (error == 0) {
        // Comparing as text lets the integer types differ between the two variants. It also means
        // that a double 5 would pass for an integer 5.
        QCOMPARE(result.toString(), stored.toString());
        // Null and empty text both turn into an empty string, so the comparison above cannot tell
        // them apart and this one must.
        QCOMPARE(result.isNull(), stored.isNull());
    } else {
        // The message has to name the cell, as in tblUsers.UserRealName, so that a user can find
        // the value. An InvalidProcedureCall, raised here for an unknown column, is exempt.
        QVERIFY2(e.description().contains(table + QLatin1Char('.') + column)
                     || error == vberr::InvalidProcedureCall,
                 qPrintable(e.description()));
    }
}

void TstStaffColumns::weeklyHoursReadOneWay_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("hundredths"); // -1: raises
    QTest::addColumn<int>("error");
    QTest::newRow("whole") << QVariant(40) << qint64(4000) << 0;
    QTest::newRow("a half, not 38") << QVariant(37.5) << qint64(3750) << 0;
    QTest::newRow("server's text") << QVariant(QStringLiteral("37.50")) << qint64(3750) << 0;
    QTest::newRow("blanks round a number")
        << QVariant(QStringLiteral(" 16.25 ")) << qint64(1625) << 0;
    // More places, as a file database keeps them, read as a server holds
    // them: the nearest hundredth, halves away from zero, on the digits.
    QTest::newRow("three places") << QVariant(37.333) << qint64(3733) << 0;
    // 37.125 is exact in binary, so this is a true tie: 3712.5 hundredths go to 3713, where
    // rounding to the even neighbour would give 3712.
    QTest::newRow("half up") << QVariant(37.125) << qint64(3713) << 0;
    // The double nearest to 1.005 lies slightly below it, and multiplied by 100 it gives
    // 100.49999999999999, which would round to 100. Only rounding on the decimal digits gives 101.
    QTest::newRow("half on the digits") << QVariant(1.005) << qint64(101) << 0;
    // -234.5 hundredths go away from zero to -235; adding a half and rounding down would give
    // -234.
    QTest::newRow("negative half") << QVariant(-2.345) << qint64(-235) << 0;
    QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << qint64(-1)
                               << int(vberr::TypeMismatch);
    QTest::newRow("beyond the column") << QVariant(1e10) << qint64(-1) << int(vberr::Overflow);
}

void TstStaffColumns::weeklyHoursReadOneWay()
{
    QFETCH(QVariant, stored);
    QFETCH(qint64, hundredths);
    QFETCH(int, error);
    // Starts at the value the refused rows expect, so those rows also show that nothing was
    // assigned before the error.
    qint64 read = -1;
    const VbError e = raised([&] { read = WeeklyHoursValue::hundredths(stored); });
    QCOMPARE(e.number(), error);
    QCOMPARE(read, hundredths);
    if (error == 0) {
        // hours returns the number itself and read the same number as a variant, both after
        // rounding: a stored 37.333 comes back as 37.33.
        QCOMPARE(WeeklyHoursValue::hours(stored), double(hundredths) / 100);
        QCOMPARE(WeeklyHoursValue::read(stored), QVariant(double(hundredths) / 100));
    } else {
        // A reader keeps what it cannot read, for its own rule on such cells.
        QCOMPARE(WeeklyHoursValue::read(stored), stored);
    }
}

// Shows that the row writer applies the column rules itself and refuses a whole update for one bad
// value, whichever backend is behind the connection.
void TstStaffColumns::refusedOnBothBackends()
{
    FETCH_BACKEND();
    // Declared before the connection so that it is destroyed after it: the connection closes
    // before its database is cleared away.
    ScratchDatabases places(backend);
    std::unique_ptr<Connection> c(ScratchDatabases::open(places.location("rules")));
    DUM maker;
    maker.setDBCnn(c.get());
    QVERIFY(maker.MakeSQLTable(QStringLiteral("tblAddresss"),
                               StaffSchema::table(QStringLiteral("tblAddresss")).fieldStrings()));
    // The connection still belongs to c; the maker only borrowed the pointer and gives it up once
    // the table exists.
    maker.setDBCnn(nullptr);

    const QString key = QStringLiteral("{E0000000-0000-0000-0000-000000000001}");
    // Add2 is left out and so stays Null, which the check after the refused update reads as empty
    // text.
    RowWriter::insert(*c, QStringLiteral("tblAddresss"),
                      {{QStringLiteral("AddGUID"), key}, {QStringLiteral("Add1"), "1 Mill Lane"}});
    // The good value comes first on purpose. A writer that stored column by column would leave
    // "ok" in Add2 before reaching the 40 characters of Postcode.
    const VbError e = raised([&] {
        RowWriter::update(*c, QStringLiteral("tblAddresss"),
                          {{QStringLiteral("Add2"), QStringLiteral("ok")},
                           {QStringLiteral("Postcode"), QString(40, 'X')}},
                          QStringLiteral("AddGUID"), key);
    });
    QCOMPARE(e.number(), ColumnRules::FieldTooSmall);
    // Nothing of the refused statement is stored.
    QCOMPARE(c->scalar(QStringLiteral("SELECT Add2 FROM tblAddresss")).toString(), QString());
    // The lower-case names show that columns are matched without regard to case, and the
    // apostrophe must come back unchanged. The result 1 is the one row that was updated.
    QCOMPARE(RowWriter::update(*c, QStringLiteral("tblAddresss"),
                               {{QStringLiteral("add2"), QStringLiteral("O'Hara's")}},
                               QStringLiteral("addguid"), key),
             1);
    QCOMPARE(c->scalar(QStringLiteral("SELECT Add2 FROM tblAddresss")).toString(),
             QStringLiteral("O'Hara's"));
}

void TstStaffColumns::pictureKeepsEveryByte()
{
    FETCH_BACKEND();
    ScratchDatabases places(backend);
    std::unique_ptr<Connection> c(ScratchDatabases::open(places.location("pictures")));
    DUM maker;
    maker.setDBCnn(c.get());
    QVERIFY(maker.MakeSQLTable(QStringLiteral("tblImages"),
                               StaffSchema::table(QStringLiteral("tblImages")).fieldStrings()));
    maker.setDBCnn(nullptr);
    // The row has to exist before the picture is written, since the writes below address it by its
    // identifier.
    c->execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, '')"),
               {imageId});

    // A picture file of 5000 bytes is stored as its chunk of 5001.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("face.png"));
    const QByteArray file = pictureFile(5000);
    test::writeBytes(path, file);
    // With false the file is left in place, which is checked below; with true a file that was read
    // is removed, as pictureChunks shows.
    const QByteArray chunk = modImageFunctions::File2Chunk(path, false);
    QCOMPARE(chunk.size(), 5001);
    QCOMPARE(chunk.back(), '\0');
    QVERIFY(QFile::exists(path));

    QCOMPARE(StaffPicture::write(*c, imageId, chunk), 1);
    QCOMPARE(StaffPicture::read(*c, imageId), chunk);
    // 5001 is the length of the raw bytes. Base64 text of the same chunk would be 6668 characters,
    // so this proves that the file database holds a blob.
    if (backend == Backend::SQLite) {
        QCOMPARE(c->scalar(QStringLiteral("SELECT length(ImageData) FROM tblImages")).toInt(),
                 5001);
    }
    // The padding and the closing zero lie after the end of the PNG data and do not disturb the
    // decoder.
    QCOMPARE(modImageFunctions::Chunk2Image(StaffPicture::read(*c, imageId)).size(), QSize(16, 12));

    // No picture is the empty text; Base64 text written by the other
    // backend reads back the same.
    StaffPicture::write(*c, imageId, QByteArray());
    QCOMPARE(c->scalar(QStringLiteral("SELECT ImageData FROM tblImages")).toString(), QString(""));
    QVERIFY(StaffPicture::read(*c, imageId).isEmpty());
    c->execute(QStringLiteral("UPDATE tblImages SET ImageData = ?"),
               {QString::fromLatin1(chunk.toBase64())});
    QCOMPARE(StaffPicture::read(*c, imageId), chunk);
    // An identifier without a row gives an empty picture and no error.
    QVERIFY(StaffPicture::read(*c, QStringLiteral("{nobody}")).isEmpty());
}

void TstStaffColumns::pictureChunks()
{
    const int before = temporaryFiles();
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QByteArray chunk = modImageFunctions::Image2Chunk(picture);
    QVERIFY(chunk.startsWith("\x89PNG"));
    QCOMPARE(chunk.back(), '\0');
    QCOMPARE(modImageFunctions::Chunk2Image(chunk).size(), QSize(20, 10));
    // A null image gives an empty chunk, without even the closing zero.
    QVERIFY(modImageFunctions::Image2Chunk(QImage()).isEmpty());
    QCOMPARE(temporaryFiles(), before);

    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.png"));
    test::writeBytes(empty, QByteArray());
    // An empty file also gives an empty chunk, and it stays on disk although its removal was asked
    // for.
    QVERIFY(modImageFunctions::File2Chunk(empty, true).isEmpty());
    QVERIFY(QFile::exists(empty));
    const QString kept = folder.filePath(QStringLiteral("kept.png"));
    test::writeBytes(kept, "abc");
    // The length 4 is stated because a QByteArray made from the literal alone would stop at the
    // zero and hold three bytes.
    QCOMPARE(modImageFunctions::File2Chunk(kept, true), QByteArray("abc\0", 4));
    QVERIFY(!QFile::exists(kept));
    // The path was removed by the call before, so this is the missing-file case: it raises, unlike
    // the empty file.
    QCOMPARE(test::errorNumber([&] { modImageFunctions::File2Chunk(kept, false); }),
             int(vberr::FileNotFound));
}

// A JPEG chunk is read in memory; the chunk written back to a file is the
// chunk to the byte, in a temporary file named as the others.
void TstStaffColumns::jpegChunks()
{
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // These bytes come straight from the encoder, without the closing zero that Image2Chunk adds;
    // Chunk2Image must read them all the same.
    QVERIFY(picture.save(&buffer, "JPG"));

    // A temporary folder of this test's own: other tests running at the same
    // time make and remove temporary files of their own.
    QTemporaryDir own;
    // Must be set before the first count, so that both counts look in the same folder. It is
    // declared after own and so restores the variable before that folder is deleted.
    const test::ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(own.path()));
    const int before = temporaryFiles();
    const QImage read = modImageFunctions::Chunk2Image(jpeg);
    QCOMPARE(read.size(), QSize(12, 8));
    QCOMPARE(temporaryFiles(), before);
    // Bytes that are no picture give a null image, not an error, so a caller has to test isNull.
    QVERIFY(modImageFunctions::Chunk2Image("not a picture at all").isNull());
    QVERIFY(modImageFunctions::Chunk2Image(QByteArray()).isNull());
    QCOMPARE(temporaryFiles(), before);

    const QString file = modImageFunctions::Chunk2File(jpeg);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), jpeg);
    QVERIFY(QFileInfo(file).fileName().startsWith(QLatin1Char('~')));
    QVERIFY(file.endsWith(QLatin1String(".tmp")));
    // Chunk2File leaves its file on disk, and removing it falls to the caller.
    QFile::remove(file);
}

QELM_TEST_MAIN(TstStaffColumns)
#include "tst_staffcolumns.moc"
