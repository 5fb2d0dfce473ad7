// The barcode control: members, events, property bag, menus, printing and
// print scripts, automatic codes and the properties dialog.

#include <barcodeerrors.h>
#include <ctlbarcode.h>
#include <frmproperties.h>

#include <platform/core/componentregistry.h>
#include <platform/imagesurface.h>
#include <platform/recordingsurface.h>
#include <platform/core/scriptedmessageservice.h>
#include <platform/toolbox/controls/txt.h>
#include <platform/core/vberror.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"
#include <QTimer>

#include "testsupport.h"

using namespace qelm;
using qelm::test::raised;

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the slot of the same name. The class has no fields and each test makes its own control, so
// no control state passes from one test to the next.
class TestCtlBarcode : public QObject
{
    Q_OBJECT

private slots:
    void createdByProgIdWithDefaults();
    void propertyBagRoundTrip();
    void generateGuardsAndKeeps();
    void generateOtherTypeDrawsNothing_data();
    void generateOtherTypeDrawsNothing();
    void code39ProgressEvents();
    void unencodableTextIsAnError_data();
    void unencodableTextIsAnError();
    void menuReportsAndGoesOn();
    void eanRefusalShowsMessage_data();
    void eanRefusalShowsMessage();
    void drawingKeepsQuietZonesWhite();
    void printScripts_data();
    void printScripts();
    void printScriptNothingProduced();
    void printScriptWrittenWholeOrNotAtAll();
    void printToPdf();
    void autoBarcode();
    void menusAndEvents();
    void showPropsEditsSettings();
    void showPropsRefusesAndStaysOpen();
    void heightTyped_data();
    void heightTyped();
};

namespace {

// Creates the control through its registered name, as a late-bound host does, and not with its
// constructor. The tests that use it put the result in a unique_ptr, so they own it.
ctlBarcode *newControl()
{
    auto *control =
        qobject_cast<ctlBarcode *>(CreateObject(QStringLiteral("Qelm_BarcodeProject.ctlBarcode")));
    Q_ASSERT(control);
    return control;
}

// Goes through CallByName, so set() and get() exercise the by-name access and its QVariant
// conversions as well as the property itself.
void set(QObject *o, const char *name, const QVariant &value)
{
    CallByName(o, QLatin1String(name), CallType::Let, {value});
}

QVariant get(QObject *o, const char *name)
{
    return CallByName(o, QLatin1String(name), CallType::Get);
}

// The last line break is cut before splitting; otherwise "Black\r\nWhite\r\n" would count as three
// lines. A file that cannot be opened gives an empty list, which then fails the caller's line
// count.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString all = QString::fromLatin1(file.readAll());
    if (all.endsWith(QLatin1String("\r\n")))
        all.chop(2);
    return all.split(QStringLiteral("\r\n"));
}

// Runs the handler on the modal dialog once it is shown.
void onDialog(const std::function<void(frmProperties *)> &handler)
{
    // The zero timer fires in the event loop that the modal dialog runs, so this must be called
    // before ShowProps. The handler has to end with the dialog closed, because ShowProps returns
    // only then.
    QTimer::singleShot(0, [handler] {
        auto *dialog = qobject_cast<frmProperties *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        handler(dialog);
    });
}

} // namespace

void TestCtlBarcode::createdByProgIdWithDefaults()
{
    std::unique_ptr<QObject> control(newControl());
    QCOMPARE(get(control.get(), "BarcodeString").toString(), QStringLiteral("barcode"));
    QCOMPARE(get(control.get(), "BarcodeHeight").toInt(), 400);
    // The default type is the text "1", which matches no symbology; generateOtherTypeDrawsNothing
    // covers what that means for drawing.
    QCOMPARE(get(control.get(), "BarcodeType").toString(), QStringLiteral("1"));
    QCOMPARE(get(control.get(), "IncludeText").toBool(), false);
    QCOMPARE(get(control.get(), "EnableRightClickMenu").toBool(), false);
    QCOMPARE(get(control.get(), "DesignMode").toBool(), false);
    // No picture exists until the first generation. The same check after the setters shows that
    // storing values does not draw.
    QVERIFY(get(control.get(), "BarcodeImage").value<QImage>().isNull());

    // Setters store and do nothing else.
    set(control.get(), "BarcodeType", QStringLiteral("Code128"));
    set(control.get(), "BarcodeHeight", 250);
    set(control.get(), "IncludeText", true);
    set(control.get(), "BarcodeString", QStringLiteral("Cardola"));
    QCOMPARE(get(control.get(), "BarcodeHeight").toInt(), 250);
    QVERIFY(get(control.get(), "BarcodeImage").value<QImage>().isNull());
    // Looks the enum up by name in the meta-object, so it fails if the enum is no longer
    // registered there or if EAN13 gets another number.
    QCOMPARE(control->metaObject()
                 ->enumerator(control->metaObject()->indexOfEnumerator("BarcodeTypes"))
                 .keyToValue("EAN13"),
             4);
}

void TestCtlBarcode::propertyBagRoundTrip()
{
    ctlBarcode control;
    PropertyBag defaults;
    control.WriteProperties(defaults);
    // Only values that differ from the defaults are written.
    QVERIFY2(defaults.values().isEmpty(), "defaults are left out of the bag");

    // Each of the six properties gets a value other than its default, so a property missing from
    // WriteProperties would make the bag smaller than six.
    control.setBarcodeString(QStringLiteral("A-1"));
    control.setBarcodeHeight(900);
    control.setEnableRightClickMenu(true);
    control.setIncludeText(true);
    control.setDesignMode(true);
    control.setBarcodeType(QStringLiteral("Code39"));
    PropertyBag bag;
    control.WriteProperties(bag);
    QCOMPARE(bag.values().size(), 6);

    // Read into a second control, so the values can come only from the bag.
    ctlBarcode loaded;
    loaded.ReadProperties(bag);
    QCOMPARE(loaded.BarcodeString(), QStringLiteral("A-1"));
    QCOMPARE(loaded.BarcodeHeight(), qint16(900));
    QVERIFY(loaded.EnableRightClickMenu());
    QVERIFY(loaded.IncludeText());
    QVERIFY(loaded.DesignMode());
    QCOMPARE(loaded.BarcodeType(), QStringLiteral("Code39"));

    // A bag without keys gives the defaults, the type as the text "1".
    ctlBarcode fresh;
    // A different type is set first, to prove that a missing key resets the property and does not
    // merely leave it alone.
    fresh.setBarcodeType(QStringLiteral("EAN8"));
    fresh.ReadProperties(PropertyBag());
    QCOMPARE(fresh.BarcodeType(), QStringLiteral("1"));
    QCOMPARE(fresh.BarcodeHeight(), qint16(400));
}

// Checks which arguments GenerateBarcode takes over and which it ignores in favour of the stored
// values.
void TestCtlBarcode::generateGuardsAndKeeps()
{
    ctlBarcode control;
    QSignalSpy started(&control, &ctlBarcode::BarcodeGenerationStarted);
    QSignalSpy finished(&control, &ctlBarcode::BarcodeGenerationFinished);
    // With no stored text and none passed, the call ends before the started event.
    control.setBarcodeString(QString());
    control.GenerateBarcode();
    QCOMPARE(started.size(), 0);
    QCOMPARE(finished.size(), 0);

    control.setBarcodeType(QStringLiteral("Code128"));
    control.setBarcodeString(QStringLiteral("Kept"));
    // Blank text and a height of 0 both count as not given, so the stored text and height stay,
    // but the code is still generated.
    control.GenerateBarcode(QStringLiteral("   "), false, 0);
    QCOMPARE(control.BarcodeString(), QStringLiteral("Kept"));
    QCOMPARE(control.BarcodeHeight(), qint16(400));
    // Spaces around real text are kept as they are, and a negative height is ignored like 0.
    control.GenerateBarcode(QStringLiteral(" New "), false, -5);
    QCOMPARE(control.BarcodeString(), QStringLiteral(" New "));
    QCOMPARE(control.BarcodeHeight(), qint16(400));
    // The two arguments are judged separately: an empty text does not stop the new height from
    // being stored.
    control.GenerateBarcode(QString(), false, 600);
    QCOMPARE(control.BarcodeHeight(), qint16(600));
    // As the card designer calls it: late-bound, no AutoGenerate.
    CallByName(&control, QStringLiteral("GenerateBarcode"), CallType::Method,
               {QStringLiteral("Late"), QVariant(), 500, true});
    QCOMPARE(control.BarcodeString(), QStringLiteral("Late"));
    QCOMPARE(control.BarcodeHeight(), qint16(500));
    QVERIFY(!control.IncludeText()); // the argument is not used
    // Four calls count: the blank one, " New ", the one with height 600 and the late-bound one.
    // The first call, with no text at all, raised nothing.
    QCOMPARE(started.size(), 4);
    QCOMPARE(finished.size(), 4);
    QCOMPARE(control.BarcodeImage(), control.surface().image());
}

void TestCtlBarcode::generateOtherTypeDrawsNothing_data()
{
    // None of these equals a known type name. The second row shows that the names are compared
    // with regard to case.
    QTest::addColumn<QString>("type");
    QTest::newRow("default 1") << "1";
    QTest::newRow("other case") << "code39";
    QTest::newRow("empty") << "";
}

void TestCtlBarcode::generateOtherTypeDrawsNothing()
{
    QFETCH(QString, type);
    ctlBarcode control;
    control.setBarcodeType(type);
    // Taken before the call, so the comparison shows an untouched surface and not just a blank
    // one.
    const QImage before = control.surface().image();
    QSignalSpy started(&control, &ctlBarcode::BarcodeGenerationStarted);
    QSignalSpy finished(&control, &ctlBarcode::BarcodeGenerationFinished);
    control.GenerateBarcode();
    // Both events still come once each, so a host waiting for the finished event is not left
    // hanging when nothing is drawn.
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(control.surface().image(), before);
    QCOMPARE(control.BarcodeImage(), before);
}

void TestCtlBarcode::code39ProgressEvents()
{
    ctlBarcode control;
    control.show(); // the picture repaints while the code is drawn
    control.setBarcodeType(QStringLiteral("Code39"));
    QSignalSpy progress(&control, &ctlBarcode::BarcodeGenerationProgress);
    control.GenerateBarcode(QStringLiteral("abc"));
    // Three characters and the start and stop delimiters make five steps. The event's last
    // argument counts them from 1 to 5, while the first two stay at 0 and 5.
    QCOMPARE(progress.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(progress.at(i).at(0).toInt(), 0);
        QCOMPARE(progress.at(i).at(1).toInt(), 5);
        QCOMPARE(progress.at(i).at(2).toInt(), i + 1);
    }
    QVERIFY(!control.BarcodeImage().isNull());
}

void TestCtlBarcode::unencodableTextIsAnError_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    // '#' is outside the Code 39 character set. '*' is the code's own start and stop mark, so it
    // is refused as data too.
    QTest::newRow("Code 39 hash") << "Code39"
                                  << "AB#";
    QTest::newRow("Code 39 delimiter") << "Code39"
                                       << "A*B";
    QTest::newRow("Code 128 accented") << "Code128" << QStringLiteral("Jos\u00e9");
}

void TestCtlBarcode::unencodableTextIsAnError()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    ctlBarcode control;
    control.setBarcodeType(type);
    // A good text first gives the test both a picture and a stored text that the failed call must
    // leave alone.
    control.GenerateBarcode(QStringLiteral("GOOD1"));
    const QImage before = control.surface().image();
    QSignalSpy finished(&control, &ctlBarcode::BarcodeGenerationFinished);
    VbError e = raised([&] { control.GenerateBarcode(text); });
    QCOMPARE(e.number(), barcodeerr::InvalidCharacter);
    QCOMPARE(e.source(), QStringLiteral("ctlBarcode::GenerateBarcode"));
    QVERIFY(e.description().startsWith(barcodeerr::invalidCharacterText()));
    // The error leaves GenerateBarcode before the finished event. A refused EAN text behaves
    // differently: see eanRefusalShowsMessage.
    QCOMPARE(finished.size(), 0);
    QCOMPARE(control.surface().image(), before);
    // The refused text is not kept: the earlier one still draws.
    QCOMPARE(control.BarcodeString(), QStringLiteral("GOOD1"));
    // Called without a text, so it can succeed only with the stored "GOOD1".
    control.GenerateBarcode();
    QCOMPARE(finished.size(), 1);

    // Late-bound, the host sees the same error.
    e = raised(
        [&] { CallByName(&control, QStringLiteral("GenerateBarcode"), CallType::Method, {text}); });
    QCOMPARE(e.number(), barcodeerr::InvalidCharacter);

    // A property stores what it is given; printing that text raises.
    control.setBarcodeString(text);
    e = raised([&] { control.PrintBarcode(true); });
    QCOMPARE(e.number(), barcodeerr::InvalidCharacter);
    QCOMPARE(e.source(), QStringLiteral("ctlBarcode::PrintBarcode"));
}

// The "Main" menu runs its commands through the error trap: a text that
// cannot be drawn is reported each time and the program goes on.
void TestCtlBarcode::menuReportsAndGoesOn()
{
    // Collects message boxes so that the test can read them without a user to close them.
    ScopedMessageScript script;
    ctlBarcode control;
    control.setEnableRightClickMenu(true);
    control.setBarcodeType(QStringLiteral("Code128"));
    QAction *generate = control.mainMenu()->findChild<QAction *>(QStringLiteral("mnuMainGenerate"));
    QVERIFY(generate);
    // Called directly, the method raises its error to the caller; the menu commands below turn the
    // same error into a message.
    QVERIFY(raised([&] { control.GenerateBarcode(QStringLiteral("Jos\u00e9")); }).number() != 0);
    // The refused text was not stored, so this draws the default text and no message appears.
    generate->trigger(); // draws the kept text
    QVERIFY(script->shown().isEmpty());

    // The property now holds the bad text, so both triggers fail. Two messages show that the first
    // failure did not disable the command.
    control.setBarcodeString(QStringLiteral("Jos\u00e9"));
    generate->trigger();
    generate->trigger();
    QCOMPARE(script->shown().size(), 2);
    QVERIFY2(script->lastText().startsWith(QStringLiteral("Error in mnuMainGenerate_Click : %1 - ")
                                               .arg(barcodeerr::InvalidCharacter)),
             qPrintable(script->lastText()));
    QCOMPARE(script->shown().last().style, int(vbCritical));
}

void TestCtlBarcode::eanRefusalShowsMessage_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    // The digits 123456789012 have the weighted sum 92, so the check digit is 8 and the given 9 is
    // refused.
    QTest::newRow("13 digits wrong check")
        << "EAN13"
        << "1234567890129"
        << "EAN-13"
        << "The Check Digit of the Barcode Text is Wrong: 9 is given, 8 is correct";
    QTest::newRow("11 digits") << "EAN13"
                               << "12345678901"
                               << "EAN-13"
                               << "Barcode text should be a 12 Digit Number";
    // Twelve characters long, so it passes the length check and is stopped only by the character
    // check.
    QTest::newRow("letter") << "EAN13"
                            << "12345678901A"
                            << "EAN-13"
                            << "An Invalid Character Found in Barcode Text";
    QTest::newRow("EAN-8 six") << "EAN8"
                               << "551234"
                               << "EAN-8"
                               << "Barcode text should be a 7 Digit Number";
}

// EAN refusals are shown in a message box and not raised as errors, so the calls here return
// normally.
void TestCtlBarcode::eanRefusalShowsMessage()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    ScopedMessageScript script;
    ctlBarcode control;
    control.setBarcodeType(type);
    const QImage before = control.surface().image();
    QSignalSpy finished(&control, &ctlBarcode::BarcodeGenerationFinished);
    control.GenerateBarcode(text);
    // The finished event still comes after a refusal, although the picture is unchanged.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(control.surface().image(), before);
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->lastText(), message);
    QCOMPARE(script->shown().first().title, caption);
    QCOMPARE(script->shown().first().style, int(vbCritical));

    // PrintBarcode is given no text, so the same message shows that GenerateBarcode stored the
    // refused one. The empty path means that no script was made.
    QCOMPARE(control.PrintBarcode(true), QString());
    QCOMPARE(script->shown().size(), 2);
    QCOMPARE(script->lastText(), message);
}

void TestCtlBarcode::drawingKeepsQuietZonesWhite()
{
    // A control a little wider than the barcode: the columns left of the first
    // bar and right of the last are white for their whole quiet zone.
    ctlBarcode control;
    control.resize(200, 60);
    control.setBarcodeType(QStringLiteral("Code128"));
    control.GenerateBarcode(QStringLiteral("12"));
    // Converted to a fixed 32-bit format so that pixels can be compared exactly with qRgb.
    const QImage image = control.BarcodeImage().convertToFormat(QImage::Format_RGB32);
    // A row of pixels that crosses the bars, worked out in twips at 15 to the pixel: 250 / 15
    // gives row 16.
    const int y = (50 + 200) / 15;
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Anything darker than mid-grey counts as bar. The loop keeps the first and last such
        // columns, and first stays -1 if there are none, which fails the next check.
        if (qGray(image.pixel(x, y)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    // The quiet zone is 150 twips, ten pixels or ten modules wide.
    QVERIFY(first >= 150 / 15);
    // Start B, 1, 2, check: 44 modules, stop 13: 57 modules of one pixel.
    QCOMPARE(last - first + 1, 57);
    for (int x = 0; x < first; ++x)
        QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
    // Ten columns are checked on the right as well, or fewer if the picture ends sooner.
    for (int x = last + 1; x <= last + 10 && x < image.width(); ++x)
        QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
}

// A script has 15 lines for each module: EAN-13 has 95 modules, so 1425 lines, and EAN-8 has 67,
// so 1005. Code 128 "1234" packs its digits in pairs: four symbols of 11 modules and a stop of 13
// make 57, so 855 lines.
void TestCtlBarcode::printScripts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inkJet");
    QTest::addColumn<int>("lines");
    // Code 39 takes 260 lines for each character, the two delimiters included: "A" gives 3 x 260 =
    // 780 and an empty text 2 x 260 = 520. Ink-jet output doubles the count.
    QTest::newRow("Code 39 A") << "Code39"
                               << "A" << false << 780;
    QTest::newRow("Code 39 a upper-cased") << "Code39"
                                           << "a" << false << 780;
    QTest::newRow("Code 39 ink-jet") << "Code39"
                                     << "A" << true << 1560;
    QTest::newRow("Code 39 empty") << "Code39"
                                   << "" << false << 520;
    QTest::newRow("Code 128 1234") << "Code128"
                                   << "1234" << false << 855;
    QTest::newRow("EAN-13") << "EAN13"
                            << "123456789012" << false << 1425;
    // Giving the check digit or leaving it out must produce the same number of lines.
    QTest::newRow("EAN-13 with check") << "EAN13"
                                       << "1234567890128" << false << 1425;
    QTest::newRow("EAN-8") << "EAN8"
                           << "5512345" << false << 1005;
}

void TestCtlBarcode::printScripts()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(bool, inkJet);
    QFETCH(int, lines);
    std::unique_ptr<QObject> control(newControl());
    set(control.get(), "BarcodeType", type);
    set(control.get(), "BarcodeString", text);
    // The first argument asks for a script in place of a printout, and the call returns the path
    // of the file it wrote.
    const QString path =
        CallByName(control.get(), QStringLiteral("PrintBarcode"), CallType::Method, {true, inkJet})
            .toString();
    QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1Char('~')));
    QVERIFY(path.endsWith(QLatin1String(".tmp")));
    const QStringList script = readLines(path);
    QCOMPARE(script.size(), lines);
    // The script holds no quiet zone; the control says how much to keep clear.
    const int left = get(control.get(), "LeftQuietZone").toInt();
    // In twips at 15 to the module, EAN-13 keeps 11 modules clear on the left, EAN-8 keeps 7 and
    // Code 128 keeps 10.
    QCOMPARE(left, type == QLatin1String("Code39")  ? 200
                   : type == QLatin1String("EAN13") ? 165
                   : type == QLatin1String("EAN8")  ? 105
                                                    : 150);
    QVERIFY(get(control.get(), "RightQuietZone").toInt() >= 105);
    for (const QString &line : script)
        QVERIFY(line == QLatin1String("Black") || line == QLatin1String("White"));
    // The script starts on a bar, which confirms that the quiet zone was left out.
    QCOMPARE(script.first(), QStringLiteral("Black"));
    // The caller owns the file: it stays behind.
    QVERIFY(QFile::remove(path));
}

// A disk that fills while the script is written: an error, and no script
// with only its first lines.
void TestCtlBarcode::printScriptWrittenWholeOrNotAtAll()
{
    QTemporaryDir tmp;
    // Sends temporary files to a folder of the test's own, so that whatever is left behind can be
    // listed.
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    // Runs on every way out, including the early return of a failed check.
    const auto restore = qScopeGuard([] { qunsetenv("TMPDIR"); });
    ctlBarcode control;
    control.setBarcodeType(QStringLiteral("Code128"));
    control.setBarcodeString(QStringLiteral("SCRIPT TEXT"));
    // Declared outside the block so that it outlives the file size limit, which has to be gone
    // before the checks below.
    VbError e(0, QString(), QString());
    {
        // The full script would have 156 modules, 2340 lines of seven bytes each, so the limit is
        // reached partway through.
        test::FileSizeLimit full(1000);
        e = raised([&] { control.PrintBarcode(true); });
    }
    // Either error is accepted, as the failure may be reported as a full disk or as a failed file
    // access.
    QVERIFY2(e.number() == vberr::PathFileAccess || e.number() == vberr::DiskFull,
             qPrintable(e.text()));
    QCOMPARE(e.source(), QStringLiteral("ctlBarcode::PrintBarcode"));
    QDirIterator it(tmp.path(), QDir::Files);
    while (it.hasNext())
        QCOMPARE(QFileInfo(it.next()).size(), 0); // at most the empty name the toolbox took
}

void TestCtlBarcode::printScriptNothingProduced()
{
    // Takes the message box that the short EAN-8 text causes below.
    ScopedMessageScript script;
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    ctlBarcode control;
    QCOMPARE(control.PrintBarcode(true), QString()); // type "1"
    control.setBarcodeType(QStringLiteral("Code128"));
    // An empty Code 128 text gives no script, unlike an empty Code 39 text, which still prints its
    // two delimiters.
    control.setBarcodeString(QString());
    QCOMPARE(control.PrintBarcode(true), QString());
    control.setBarcodeType(QStringLiteral("EAN8"));
    control.setBarcodeString(QStringLiteral("12"));
    QCOMPARE(control.PrintBarcode(true), QString());
    qunsetenv("TMPDIR");
    // No script file was begun for any of them.
    QDirIterator it(tmp.path(), {QStringLiteral("~*.tmp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    // An empty path alone would not rule out a file created and then abandoned, so the folder is
    // searched too.
    QVERIFY(!it.hasNext());
}

void TestCtlBarcode::printToPdf()
{
    QTemporaryDir folder;
    // With this variable set, printing writes PDF files into the given folder, so the test needs
    // no printer.
    qputenv("QELM_PRINT_PDF", folder.path().toLocal8Bit());
    ctlBarcode control;
    control.setBarcodeType(QStringLiteral("Code128"));
    control.setBarcodeString(QStringLiteral("Cardola"));
    // Without the script argument there is no file to hand over, so the result is empty.
    QCOMPARE(control.PrintBarcode(), QString());
    control.ClearBarcode();
    // The menu item is off after ClearBarcode; a program still prints.
    QVERIFY(!control.printAction()->isEnabled());
    control.PrintBarcode();
    qunsetenv("QELM_PRINT_PDF");
    const QStringList pdfs = QDir(folder.path()).entryList({QStringLiteral("*.pdf")});
    // Two prints give two files, so the second does not overwrite the first.
    QCOMPARE(pdfs.size(), 2);
    QFile pdf(folder.filePath(pdfs.first()));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Every PDF file begins with these five characters, so this tells a real document from an
    // empty file.
    QVERIFY(pdf.read(5) == "%PDF-");
}

void TestCtlBarcode::autoBarcode()
{
    ctlBarcode control;
    // "Kept" cannot be encoded as EAN-8, so the call can succeed only by ignoring both the stored
    // type and the stored text.
    control.setBarcodeType(QStringLiteral("EAN8"));
    control.setBarcodeString(QStringLiteral("Kept"));
    control.setIncludeText(true);
    RecordingSurface surface(20000, 3000);
    QSignalSpy progress(&control, &ctlBarcode::BarcodeGenerationProgress);
    // Wrapped as a DrawingSurface pointer, the base type, and not as the recording class.
    control.CreateAutoBarcode(QVariant::fromValue<DrawingSurface *>(&surface));
    // The generated code has no fixed length here, so the number of progress steps is checked only
    // against a range.
    QVERIFY(progress.size() >= 3 && progress.size() <= 14);
    QVERIFY(surface.texts().isEmpty()); // never text
    const QList<RecordingSurface::Op> boxes = surface.ops(RecordingSurface::Op::FilledBox);
    QVERIFY(boxes.size() > 10);
    // The first box is left out of the check; the remaining ones must all run from 0 to 1492,
    // whatever height is stored.
    for (const RecordingSurface::Op &op : boxes.mid(1)) {
        QCOMPARE(op.y1, 0.0);
        QCOMPARE(op.y2, 1492.0);
    }
    QCOMPARE(control.BarcodeString(), QStringLiteral("Kept"));
    QCOMPARE(control.BarcodeType(), QStringLiteral("EAN8"));

    // Through GenerateBarcode: the control's own picture, whatever the type.
    QSignalSpy finished(&control, &ctlBarcode::BarcodeGenerationFinished);
    // The second argument switches on automatic generation; afterwards the stored text must still
    // be there.
    control.GenerateBarcode(QString(), true);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(control.BarcodeString(), QStringLiteral("Kept"));
}

void TestCtlBarcode::menusAndEvents()
{
    ctlBarcode control;
    // Button 2 is the right button and 1 the left. The right button gives no menu until the
    // property allows it.
    QCOMPARE(control.menuForButtonUp(2), nullptr);
    control.setEnableRightClickMenu(true);
    QCOMPARE(control.menuForButtonUp(2), control.mainMenu());
    QCOMPARE(control.menuForButtonUp(1), nullptr);
    control.setDesignMode(true);
    QCOMPARE(control.menuForButtonUp(2), control.designMenu());
    control.setEnableRightClickMenu(false);
    // In design mode the design menu comes up even with the right-click property off.
    QCOMPARE(control.menuForButtonUp(2), control.designMenu());

    // Separators are written as "-" so that one list comparison covers captions, order and
    // grouping.
    QStringList captions;
    for (QAction *a : control.mainMenu()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(captions,
             (QStringList{"Generate Barcode", "-", "Clear Barcode", "-", "Print Barcode"}));
    captions.clear();
    for (QAction *a : control.designMenu()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(captions,
             (QStringList{"Edit Barcode Properties", "-", "Move Barcode Control", "-", "Remove"}));

    // The design commands leave the work to the host: each one raises its own event exactly once.
    QSignalSpy options(&control, &ctlBarcode::BarcodeOptions);
    QSignalSpy move(&control, &ctlBarcode::BarcodeMove);
    QSignalSpy remove(&control, &ctlBarcode::BarcodeRemove);
    control.designMenu()->findChild<QAction *>(QStringLiteral("mnuDesignProps"))->trigger();
    control.designMenu()->findChild<QAction *>(QStringLiteral("mnuDesignMove"))->trigger();
    control.designMenu()->findChild<QAction *>(QStringLiteral("mnuDesignRemove"))->trigger();
    QCOMPARE(options.size(), 1);
    QCOMPARE(move.size(), 1);
    QCOMPARE(remove.size(), 1);

    QSignalSpy mouse(&control, &ctlBarcode::MouseDown);
    control.show();
    QWidget *picture = control.findChild<QWidget *>(QStringLiteral("picBarcode"));
    QVERIFY(picture);
    // The picture fills the control, so a position in the picture is also one in the control.
    QCOMPARE(picture->size(), control.size());
    QTest::mousePress(picture, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 4));
    QCOMPARE(mouse.size(), 1);
    QCOMPARE(mouse.first().at(0).toInt(), 1);
    QCOMPARE(mouse.first().at(1).toInt(), 1);
    // The position is reported in twips: pixel (10, 4) at 15 twips to the pixel becomes (150, 60).
    QCOMPARE(mouse.first().at(2).toFloat(), 150.0f);
    QCOMPARE(mouse.first().at(3).toFloat(), 60.0f);
}

void TestCtlBarcode::showPropsEditsSettings()
{
    ScopedMessageScript script;
    ctlBarcode control;
    control.setBarcodeString(QString());
    control.setBarcodeHeight(0);
    control.setBarcodeType(QStringLiteral("EAN13"));
    onDialog([](frmProperties *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Barcode Properties"));
        QCOMPARE(dialog->txtText()->Text(), QStringLiteral("Default"));
        QCOMPARE(dialog->txtHeight()->Text(), QStringLiteral("400"));
        QCOMPARE(dialog->cmbBarcodeType()->currentText(), QStringLiteral("EAN13"));
        // The list offers only two types, yet the box shows EAN13, because it is editable and
        // keeps the control's own type.
        QCOMPARE(dialog->cmbBarcodeType()->count(), 2);
        QVERIFY(!dialog->chkIncludeText()->isChecked());
        QVERIFY(dialog->picNoText()->isVisible());
        QVERIFY(!dialog->picWithTezt()->isVisible());
        // Ticking the box swaps the samples at once, before OK is pressed.
        dialog->chkIncludeText()->setChecked(true);
        QVERIFY(dialog->picWithTezt()->isVisible());
        QVERIFY(!dialog->picNoText()->isVisible());
        dialog->cmbBarcodeType()->setEditText(QStringLiteral("Code128"));
        dialog->txtText()->setText(QStringLiteral("Cardola"));
        dialog->txtHeight()->setText(QStringLiteral("13"));
        dialog->cmdOK()->click();
    });
    // Returns only after the handler has clicked OK, so the control's values can be checked
    // straight away.
    CallByName(&control, QStringLiteral("ShowProps"), CallType::Method);
    QCOMPARE(control.BarcodeType(), QStringLiteral("Code128"));
    QCOMPARE(control.BarcodeString(), QStringLiteral("Cardola"));
    QCOMPARE(control.BarcodeHeight(), qint16(13));
    QVERIFY(control.IncludeText());
    QVERIFY(script->shown().isEmpty());
}

void TestCtlBarcode::showPropsRefusesAndStaysOpen()
{
    ScopedMessageScript script;
    ctlBarcode control;
    control.setBarcodeType(QStringLiteral("Code39"));
    control.setBarcodeString(QStringLiteral("ABC"));
    // The script is captured by reference, which works because ShowProps does not return until
    // this handler has closed the dialog.
    onDialog([&script](frmProperties *dialog) {
        // Thirteen characters, one more than the dialog accepts.
        dialog->txtText()->setText(QStringLiteral("ABCDEFGHIJKLM"));
        dialog->cmdOK()->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(script->lastText(),
                 QStringLiteral("Barcode length cannot be more than 12 characters"));
        // The mask keeps only the icon bits of the style, so the buttons do not affect the
        // comparison.
        QCOMPARE(script->shown().last().style & 0xF0, int(vbCritical));
        QCOMPARE(dialog->txtText()->Text(), QStringLiteral("ABCDEFGHIJKLM"));
        dialog->txtHeight()->setText(QStringLiteral("abc"));
        // The text is checked before the height, so it is cut to twelve characters here to let the
        // height refusal come through.
        dialog->txtText()->setText(QStringLiteral("ABCDEFGHIJKL"));
        dialog->cmdOK()->click();
        QCOMPARE(script->lastText(),
                 QStringLiteral("Barcode Height takes a whole bar height from 1 to 32767, not "
                                "'abc'."));
        QVERIFY(dialog->isVisible());
        dialog->reject(); // Escape does not close it
        QVERIFY(dialog->isVisible());
        dialog->txtHeight()->setText(QStringLiteral("500"));
        dialog->cmdOK()->click();
    });
    control.ShowProps();
    QCOMPARE(control.BarcodeString(), QStringLiteral("ABCDEFGHIJKL"));
    QCOMPARE(control.BarcodeHeight(), qint16(500));
    // One message for each refused OK and none for the accepted one.
    QCOMPARE(script->shown().size(), 2);
}

// The height typed as a person types, then OK: the control gets the height
// meant, or the box's refusal is said, the dialog stays and the control keeps
// its height.
void TestCtlBarcode::heightTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("height"); // 0: refused
    QTest::newRow("gb height") << "en_GB" << "500" << 500;
    // The comma groups thousands in en_GB and the point does so in de_DE, so each row is read by
    // the rules of its own locale.
    QTest::newRow("gb grouped") << "en_GB" << "1,500" << 1500;
    // A fraction is refused and not rounded to a whole height.
    QTest::newRow("gb fraction") << "en_GB" << "12.7" << 0;
    QTest::newRow("gb other separator") << "en_GB" << "12,7" << 0;
    // An exponent is refused too, although it would come to a whole number within range.
    QTest::newRow("gb exponent") << "en_GB" << "1e3" << 0;
    QTest::newRow("gb trailing letter") << "en_GB" << "500x" << 0;
    QTest::newRow("gb sign") << "en_GB" << "-400" << 0;
    // Larger than 32767, the highest value a qint16 height can hold.
    QTest::newRow("gb beyond 16 bits") << "en_GB" << "40000" << 0;
    QTest::newRow("gb empty") << "en_GB" << "" << 0;
    QTest::newRow("de grouped") << "de_DE" << "1.500" << 1500;
    QTest::newRow("de fraction") << "de_DE" << "12,7" << 0;
}

void TestCtlBarcode::heightTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(int, height);
    // Set before the control and the dialog exist, so that everything they show and read uses the
    // row's locale.
    test::ScopedLocale numbers{QLocale(locale)};
    ScopedMessageScript script;
    ctlBarcode control;
    control.setBarcodeType(QStringLiteral("Code39"));
    control.setBarcodeString(QStringLiteral("ABC"));
    // Differs from every height in the rows, so an accepted entry can be told from the starting
    // value.
    control.setBarcodeHeight(300);
    QStringList said;
    QString kept;
    onDialog([&](frmProperties *dialog) {
        auto *box = dialog->txtHeight()->findChild<QLineEdit *>();
        QCOMPARE(box->text(), QStringLiteral("300"));
        box->clear();
        // Sent as key presses and not with setText(), so the entry passes through whatever the box
        // does while a person types.
        QTest::keyClicks(box, typed);
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        // The messages and the box's text are copied before the second OK below, so they describe
        // the first attempt alone.
        said = script->texts();
        kept = box->text();
        // Still visible means that the entry was refused. A valid height is then entered, because
        // ShowProps would otherwise never return.
        if (dialog->isVisible()) {
            box->setText(QStringLiteral("300"));
            dialog->cmdOK()->click();
        }
    });
    control.ShowProps();
    if (height == 0) {
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(QStringLiteral("Barcode Height takes a whole bar height")),
                 qPrintable(said.first()));
        // The refused entry stays in the box as typed, so the user can correct it.
        QCOMPARE(kept, typed);
        QCOMPARE(control.BarcodeHeight(), qint16(300));
        return;
    }
    QVERIFY(said.isEmpty());
    QCOMPARE(control.BarcodeHeight(), qint16(height));
}

// The Q_OBJECT class is defined in a .cpp file, so its generated moc code has to be included here,
// after the class.
QELM_TEST_MAIN(TestCtlBarcode)
#include "tst_ctlbarcode.moc"
