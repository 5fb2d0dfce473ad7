// The manual in/out swipe as a sync file line: by the member's card, or by
// the member's identifier where the card is missing, empty, shared with
// another member or would break the line.

#include "fixture.h"
#include "testmain.h"

#include "inoutswipe.h"

#include <QFile>
#include <QTest>

using namespace qelm;

// Each row stores a member with the row's card beside a second member with a fixed card, makes a
// swipe at a set time, writes it to a file and compares that file's bytes whole, header and line
// ends included.
class TstInOutSwipe : public QObject
{
    Q_OBJECT

private slots:
    void syncLines_data();
    void syncLines();
};

void TstInOutSwipe::syncLines_data()
{
    QTest::addColumn<QVariant>("card");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("byCard");
    QTest::newRow("card in") << QVariant(QStringLiteral("C77")) << 1 << true;
    QTest::newRow("card out") << QVariant(QStringLiteral("C77")) << 2 << true;
    QTest::newRow("empty card") << QVariant(QString()) << 1 << false;
    // A null variant of string type, where the row above holds an empty string.
    QTest::newRow("no card") << QVariant(QMetaType::fromType<QString>()) << 1 << false;
    // The other member's card is "shared", so cards that differ only in case count as the same.
    QTest::newRow("shared card") << QVariant(QStringLiteral("SHARED")) << 1 << false;
    // The comma separates the line's fields: "A,B" would make five of the four.
    QTest::newRow("comma") << QVariant(QStringLiteral("A,B")) << 2 << false;
}

void TstInOutSwipe::syncLines()
{
    using fixture::dayNumber;
    using qelm::test::guidFor;
    QFETCH(QVariant, card);
    QFETCH(int, code);
    QFETCH(bool, byCard);
    fixture::StaffDatabase db;
    const QString member = guidFor(1);
    db.addStaff(member, QStringLiteral("Mary"), card);
    db.addStaff(guidFor(2), QStringLiteral("Other"), QStringLiteral("shared"));
    // One-digit hour, minute and second show the zero padding, 08:05:09.
    const QDateTime now(QDate(2026, 3, 2), QTime(8, 5, 9));
    const SyncSwipe swipe = InOutSwipe::make(db.c(), member, code, now);
    const QString path = InOutSwipe::write(swipe);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = "QELM_SYNC_FILE\r\n###########\r\n"
                                + (byCard ? card.toString() : member).toUtf8() + ','
                                + QByteArray::number(dayNumber(now.date())) + ",08:05:09,"
                                + QByteArray::number(code) + "\r\n";
    QCOMPARE(file.readAll(), expected);
    // A failed QCOMPARE returns before this; remove() closes the open file first.
    file.remove();
}

QELM_TEST_MAIN(TstInOutSwipe)
#include "tst_inoutswipe.moc"
