/*
 * Checks how colour numbers, Qt colours and stored colour texts turn into one another. A number is
 * either a plain colour with red in its low byte or a system colour, which is looked up in a
 * palette: the one passed in or, without one, the application's. The data slots supply rows to the
 * test slots of the same name. The last test covers darkening a status colour until it can be read
 * on white.
 */
#include "colors.h"

#include <QGuiApplication>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstColors : public QObject
{
    Q_OBJECT
private slots:
    void redInTheLowByte_data();
    void redInTheLowByte();
    void systemColorsFollowThePalette();
    void decimalText_data();
    void decimalText();
    void statusTextStaysReadableOnWhite_data();
    void statusTextStaysReadableOnWhite();
};

void TstColors::redInTheLowByte_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("red") << quint32(255) << QColor(255, 0, 0);
    QTest::newRow("green") << quint32(0x00FF00) << QColor(0, 255, 0);
    QTest::newRow("blue") << quint32(0xFF0000) << QColor(0, 0, 255);
    // The bytes are swapped end for end: 0x123456 has 0x56 in its low byte, which is red, and 0x12
    // in its high one, which is blue.
    QTest::newRow("mixed") << quint32(0x123456) << QColor(0x56, 0x34, 0x12);
    QTest::newRow("RGB clips") << RGB(300, -5, 128) << QColor(255, 0, 128);
}

void TstColors::redInTheLowByte()
{
    QFETCH(quint32, value);
    QFETCH(QColor, color);
    QCOMPARE(toQColor(value), color);
    QCOMPARE(fromQColor(color), value);
}

void TstColors::systemColorsFollowThePalette()
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::ButtonText, QColor(4, 5, 6));
    palette.setColor(QPalette::Base, QColor(7, 8, 9));
    palette.setColor(QPalette::Highlight, QColor(10, 11, 12));
    // Grey text comes from the disabled group's Text role; the roles set above hold for all
    // groups.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(13, 14, 15));
    QCOMPARE(toQColor(vbButtonFace, palette), QColor(1, 2, 3));
    QCOMPARE(toQColor(vbButtonText, palette), QColor(4, 5, 6));
    QCOMPARE(toQColor(vbWindowBackground, palette), QColor(7, 8, 9));
    QCOMPARE(toQColor(vbHighlight, palette), QColor(10, 11, 12));
    QCOMPARE(toQColor(vbGrayText, palette), QColor(13, 14, 15));
    // Plain colours ignore the palette.
    QCOMPARE(toQColor(vbRed, palette), QColor(255, 0, 0));

    // Without a palette argument the application's is used. It stays set for the slots that run
    // after this one.
    QGuiApplication::setPalette(palette);
    QCOMPARE(toQColor(vbButtonFace), QColor(1, 2, 3));
}

void TstColors::decimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    // The same 32 bits written signed and unsigned: 2147483666 - 4294967296 = -2147483630.
    QTest::newRow("signed system colour")
        << QStringLiteral("-2147483630") << true << quint32(0x80000012);
    QTest::newRow("unsigned system colour")
        << QStringLiteral("2147483666") << true << quint32(0x80000012);
    QTest::newRow("blue") << QStringLiteral(" 16711680 ") << true << quint32(0xFF0000);
    QTest::newRow("hex literal") << QStringLiteral("&H8000000F&") << true << quint32(0x8000000F);
    // One past the largest unsigned 32-bit number; the next row is one below the smallest signed
    // one.
    QTest::newRow("too large") << QStringLiteral("4294967296") << false << quint32(0);
    QTest::newRow("too small") << QStringLiteral("-2147483649") << false << quint32(0);
    QTest::newRow("text") << QStringLiteral("red") << false << quint32(0);
}

void TstColors::decimalText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, value);
    const std::optional<quint32> parsed = parseColorText(text);
    QCOMPARE(parsed.has_value(), valid);
    // The second argument is the colour given back when the text cannot be read.
    QCOMPARE(colorFromText(text, 0xABCDEF), valid ? value : 0xABCDEF);
    if (valid && !text.startsWith(QLatin1Char('&')))
        QCOMPARE(parseColorText(colorText(value)), parsed);
    QCOMPARE(colorText(0x80000012), QStringLiteral("-2147483630"));
}

void TstColors::statusTextStaysReadableOnWhite_data()
{
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<bool>("kept");
    QTest::newRow("yellow (over-worked)") << quint32(65535) << false;
    QTest::newRow("light green (absent)") << quint32(65280) << false;
    QTest::newRow("orange (overtime)") << quint32(33023) << false;
    // Pure red misses narrowly, with a contrast of about 4.0 to 1 against white, so even this row
    // has to be darkened.
    QTest::newRow("red (under-worked)") << quint32(255) << false;
    QTest::newRow("dark blue (attended)") << quint32(12582912) << true;
    QTest::newRow("black") << quint32(0) << true;
}

void TstColors::statusTextStaysReadableOnWhite()
{
    QFETCH(quint32, colour);
    QFETCH(bool, kept);
    const quint32 text = textColorOnLight(colour);
    QCOMPARE(text == colour, kept);
    QVERIFY(contrastRatio(toQColor(text), Qt::white) >= 4.5);
    // The same hue, only darker.
    if (!kept) {
        QCOMPARE(toQColor(text).hsvHue(), toQColor(colour).hsvHue());
        QVERIFY(toQColor(text).value() < toQColor(colour).value());
    }
    // A system colour comes back as its own number, not as the plain colour it stands for at the
    // moment.
    QCOMPARE(textColorOnLight(vbWindowText), vbWindowText);
}

QELM_TEST_MAIN(TstColors)
#include "tst_colors.moc"
