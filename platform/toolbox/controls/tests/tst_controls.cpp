/*
 * Exercises the four toolbox controls through their registered names, their properties and
 * simulated clicks. Dialog answers come from a script, so no real dialog waits for a user, and
 * signal spies count the events raised. Controls are built afresh in each test, which lets the
 * tests run in any order.
 */
#include "ctlflashborder.h"
#include "ctlprogress.h"
#include "platform/core/scriptedmessageservice.h"
#include "skcmd.h"
#include "txt.h"

#include "platform/core/componentregistry.h"

#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

#include <QLineEdit>
#include <QToolButton>

using namespace qelm;

// Qt Test finds the private slots through the meta-object and runs each as a test of its own.
class TstControls : public QObject
{
    Q_OBJECT
private slots:
    void registeredUnderTheToolboxProgIds();
    void txtColourModePicksThroughDialog();
    void txtBagRoundTrip();
    void skcmdClickCarriesIndex();
    void progressShare();
    void flashBorderToggles();
};

void TstControls::registeredUnderTheToolboxProgIds()
{
    // Creating an object by name shows more than the registration check: the factory has to return
    // a widget.
    for (const char *progId : {"ctlProgress", "txt", "skcmd", "ctlFlashBorder"}) {
        const QString name = QStringLiteral("Qelm_Toolbox.") + QLatin1String(progId);
        QVERIFY2(ComponentRegistry::instance().isRegistered(name), progId);
        std::unique_ptr<QObject> made(CreateObject(name));
        QVERIFY2(qobject_cast<QWidget *>(made.get()) != nullptr, progId);
    }
}

void TstControls::txtColourModePicksThroughDialog()
{
    txt box;
    box.setTextBoxMode(txt::ColourMode);
    box.setShowButton(true);
    box.setColor(0x00FF00u);
    // The button counts as visible only when its parent is shown, and the click needs it visible.
    box.show();
    // Attached after setColor above, so the Change raised by that call is not counted.
    QSignalSpy changes(&box, &txt::Change);
    auto *button = box.findChild<QToolButton *>();
    QVERIFY(button && button->isVisible());

    // The answers are used in order: the first click picks a colour, given as a decimal number,
    // and the second cancels.
    ScopedMessageScript script({QString::number(0x0000FFu), QStringLiteral("cancel")});
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(box.Color(), 0x0000FFu);
    QCOMPARE(box.property("Color").toUInt(), 0x0000FFu);
    // One pick raises one Change, because setColor touches the palette but not the text.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown().first().kind, QStringLiteral("Color"));
    QCOMPARE(script->shown().first().text, QString::number(0x00FF00u)); // the colour offered
    // Red is the low byte of the number, so 0x0000FF is pure red.
    QCOMPARE(box.findChild<QLineEdit *>()->palette().color(QPalette::Base), QColor(Qt::red));

    // Cancelling the dialog keeps the colour.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(box.Color(), 0x0000FFu);
    QCOMPARE(changes.count(), 1);

    // In plain text mode the button asks nothing.
    box.setTextBoxMode(txt::PlainTextMode);
    // Created only now because clicks in colour mode raise ButtonClick as well.
    QSignalSpy clicks(&box, &txt::ButtonClick);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    // Still the two dialogs of the earlier clicks; the third click added none.
    QCOMPARE(script->shown().size(), 2);
}

void TstControls::txtBagRoundTrip()
{
    // The entry box of the key pad, as its bag holds it.
    txt box;
    // The colours come in both forms a bag may hold, a hexadecimal text and a plain number.
    box.ReadProperties({{QStringLiteral("forecolor"), QStringLiteral("&H71552D")},
                        {QStringLiteral("alignment"), 2},
                        {QStringLiteral("passwordchar"), QStringLiteral("*")},
                        {QStringLiteral("TextBoxMode"), 2},
                        {QStringLiteral("textboxfocusbackcolor"), 0xFFFFFF}});
    QCOMPARE(box.ForeColor(), 0x71552Du);
    QCOMPARE(box.Alignment(), 2);
    QCOMPARE(box.PasswordChar(), QStringLiteral("*"));
    QCOMPARE(box.TextBoxFocusBackColor(), 0xFFFFFFu);
    box.setText(QStringLiteral("1234"));
    auto *edit = box.findChild<QLineEdit *>();
    // Masking changes only what is displayed: the Text property still returns the characters that
    // were set.
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->displayText(), QStringLiteral("****"));
    QCOMPARE(box.property("Text").toString(), QStringLiteral("1234"));

    const QVariantMap written = box.WriteProperties();
    // The colour came in as text and is written back as a number.
    QCOMPARE(written.value(QStringLiteral("forecolor")).toUInt(), 0x71552Du);
    QCOMPARE(written.value(QStringLiteral("text")).toString(), QStringLiteral("1234"));
    // Values at their defaults are left out.
    QVERIFY(!written.contains(QStringLiteral("textboxmode")));
    QVERIFY(!written.contains(QStringLiteral("showbutton")));
}

void TstControls::skcmdClickCarriesIndex()
{
    skcmd button;
    // Set after construction, when the click handler is already connected, to show that the
    // current index is sent.
    button.setIndex(3);
    button.setCaption(QStringLiteral("Enter"));
    button.show();
    QSignalSpy clicks(&button, &skcmd::Click);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().toInt(), 3);
    QCOMPARE(button.text(), QStringLiteral("Enter"));

    // Goes through the meta-object, as a late-bound caller would. 0x00FFFF has full red and full
    // green, which makes yellow.
    button.setProperty("BackColor", 0x00FFFFu);
    QCOMPARE(button.palette().color(QPalette::Button), QColor(Qt::yellow));
    QCOMPARE(button.WriteProperties().value(QStringLiteral("backcolor")).toUInt(), 0x00FFFFu);
}

void TstControls::progressShare()
{
    ctlProgress bar;
    bar.setProperty("Min", 10);
    bar.setProperty("Max", 20);
    bar.setProperty("Value", 15);
    // (15 - 10) / (20 - 10) = 0.5.
    QCOMPARE(bar.fraction(), 0.5);
    bar.setValue(25);
    // The value is kept beyond Max; only the drawn share is limited.
    QCOMPARE(bar.Value(), 25);
    QCOMPARE(bar.fraction(), 1.0);
    // Max now equals Min, the empty range that counts as no progress.
    bar.setMax(10);
    QCOMPARE(bar.fraction(), 0.0);
}

void TstControls::flashBorderToggles()
{
    ctlFlashBorder frame;
    frame.ReadProperties({{QStringLiteral("frontcolor"), 0x0000FF},
                          {QStringLiteral("backcolor"), 0xFFFFFF},
                          {QStringLiteral("bordersize"), 1440}});
    // 1440 twips are one inch, so the margin in pixels equals the dots per inch.
    QCOMPARE(frame.contentsMargins().left(), frame.logicalDpiX());
    QCOMPARE(frame.currentBorderColor(), 0xFFFFFFu);
    frame.setFlashInterval(50);
    frame.StartFlash();
    QVERIFY(frame.Flashing());
    // Lit at once, before the timer has fired.
    QCOMPARE(frame.currentBorderColor(), 0x0000FFu);
    // QTRY_COMPARE runs the event loop while it waits, which lets the timer fire. Seeing the back
    // colour and then the front colour again proves two toggles.
    QTRY_COMPARE(frame.currentBorderColor(), 0xFFFFFFu);
    QTRY_COMPARE(frame.currentBorderColor(), 0x0000FFu);
    frame.StopFlash();
    QVERIFY(!frame.Flashing());
    // Holds in whichever phase the flashing was stopped.
    QCOMPARE(frame.currentBorderColor(), 0xFFFFFFu);
}

QELM_TEST_MAIN(TstControls)
#include "tst_controls.moc"
