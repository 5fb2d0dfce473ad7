// Each symbology end to end: encoded, drawn at print resolution, printed to a
// PDF, and read back by zbarimg; Code 128 texts that zint encodes with other
// code sets are compared by what both decode to.

#include "oracles.h"

#include <bar128.h>
#include <bar39.h>
#include <barcoderenderer.h>
#include <ctlbarcode.h>

#include <platform/imagesurface.h>
#include <platform/core/scriptedmessageservice.h>
#include <platform/core/vberror.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

// Takes texts through an encoder and a renderer and checks that zbarimg reads the expected text
// back from the picture. The data functions fill the rows for the tests of the same name.
// decodes() sends a text down two routes: imageOf() paints the vectorized barcode straight onto a
// surface, and pdfPageOf() has the control print it to a PDF that pdftoppm turns into a picture.
// Where zint is installed, it serves as a second opinion on the modules. The tests write their
// pictures into one shared temporary folder, so file names are built from row tags or texts to
// keep them apart.
class TestOracles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodes_data();
    void decodes();
    void code128WhereZintChoosesOtherSets_data();
    void code128WhereZintChoosesOtherSets();
    void drawingClassesDecode();
    void controlPictureDecodes_data();
    void controlPictureDecodes();

private:
    QString imageOf(const QString &type, const QString &text, const QString &name);
    // Returns an empty path unless printing left exactly one PDF, so the caller has to check that
    // the page exists before decoding it.
    QString pdfPageOf(const QString &type, const QString &text, const QString &name);

    // Lives as long as the test object; the pictures go with it unless initTestCase() turns the
    // automatic removal off.
    QTemporaryDir m_dir;
    // Read once at construction. The variable just has to be set; even an empty value keeps the
    // pictures.
    bool m_keep = qEnvironmentVariableIsSet("QELM_KEEP_BARCODES");
};

namespace {

// Gives the prefix zbarimg puts before the colon in its output. Whatever matches none of the
// comparisons is taken for EAN-8, so a new symbology needs its own test above the last return.
QString zbarName(const QString &type)
{
    if (type == QLatin1String("Code39"))
        return QStringLiteral("CODE-39");
    if (type == QLatin1String("Code128"))
        return QStringLiteral("CODE-128");
    return type == QLatin1String("EAN13") ? QStringLiteral("EAN-13") : QStringLiteral("EAN-8");
}

} // namespace

void TestOracles::initTestCase()
{
    // A skip in initTestCase() skips the test functions of the whole class, so none of them has to
    // ask for zbarimg again.
    if (!oracle::haveZbar())
        QSKIP("zbarimg is not installed");
    QVERIFY(m_dir.isValid());
    // QTemporaryDir deletes its folder on destruction, so this must be settled before the test
    // object goes.
    m_dir.setAutoRemove(!m_keep);
    if (m_keep)
        qInfo() << "pictures kept in" << m_dir.path();
}

// The barcode as the printer draws it, on a 300-dpi picture.
QString TestOracles::imageOf(const QString &type, const QString &text, const QString &name)
{
    const BarcodeEncoding encoding = ctlBarcode::encode(type, text);
    // The size of the real surface follows from the layout, and the layout needs text
    // measurements, so a small surface serves for measuring first.
    ImageSurface measure(100, 100);
    BarcodeStyle style;
    style.includeText = true;
    style.textRoom = 8;
    style.fontSize = 10;
    const BarcodeDrawing drawing =
        BarcodeVectorizer::vectorize(encoding, style, BarcodeRenderer::measureOn(measure));
    // The surface is as wide as the drawing, quiet zones included, and 300 units taller; the last
    // argument is the resolution.
    ImageSurface surface(drawing.bounds.width(), drawing.bounds.height() + 300, 300);
    BarcodeRenderer::paint(drawing, surface);
    const QString path = m_dir.filePath(name + QStringLiteral(".png"));
    surface.image().save(path);
    return path;
}

// The barcode printed by the control to a PDF, the page rendered at 300 dpi.
QString TestOracles::pdfPageOf(const QString &type, const QString &text, const QString &name)
{
    // A folder for each name, so that the count of PDFs below sees just this printout.
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder);
    // Tells the control's printing where to put the PDF. It is set before PrintBarcode() and
    // cleared right after, so that later printing in this process does not land in this folder.
    qputenv("QELM_PRINT_PDF", folder.toLocal8Bit());
    ctlBarcode control;
    control.setBarcodeType(type);
    control.setBarcodeString(text);
    control.PrintBarcode();
    qunsetenv("QELM_PRINT_PDF");
    const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")});
    // None or several PDFs mean the printing did not go as expected; the empty path then fails the
    // caller's existence check.
    if (pdfs.size() != 1)
        return QString();
    QProcess render;
    // With -singlefile pdftoppm adds no page number, so the output is the page.png returned below.
    // At 300 dpi the crop of 2400 by 900 pixels is 8 by 3 inches.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                  // The top of the page, where the barcode is, is enough.
                  QStringLiteral("-W"), QStringLiteral("2400"), QStringLiteral("-H"),
                  QStringLiteral("900"), QStringLiteral("-singlefile"),
                  QDir(folder).filePath(pdfs.first()),
                  QDir(folder).filePath(QStringLiteral("page"))});
    // A run that makes no picture is not reported here; it shows as a missing page.png in
    // decodes().
    render.waitForFinished(60000);
    return QDir(folder).filePath(QStringLiteral("page.png"));
}

void TestOracles::decodes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded"); // empty: the text is refused
    // Code 39: the standard example, every character, edge lengths, lower case.
    QTest::newRow("39 example") << "Code39"
                                << "CODE 39"
                                << "CODE 39";
    // The seven characters Code 39 has besides letters and digits, the space among them.
    QTest::newRow("39 symbols") << "Code39"
                                << "-. $/+%"
                                << "-. $/+%";
    QTest::newRow("39 one") << "Code39"
                            << "7"
                            << "7";
    // Twelve characters, the longest Code 39 text the properties dialog accepts.
    QTest::newRow("39 twelve") << "Code39"
                               << "QELM-2026-01"
                               << "QELM-2026-01";
    // Code 39 has no lower case, so the text is expected back in capitals.
    QTest::newRow("39 lower") << "Code39"
                              << "card42"
                              << "CARD42";
    QTest::newRow("39 refused") << "Code39"
                                << "AB#"
                                << "";
    // Code 128: sets B and C, odd and even digit runs, edge lengths.
    QTest::newRow("128 text") << "Code128"
                              << "Cardola"
                              << "Cardola";
    QTest::newRow("128 digits even") << "Code128"
                                     << "1234"
                                     << "1234";
    // Set C packs two digits into a symbol: 12 and 34 make pairs, and the 5 left over needs
    // another set.
    QTest::newRow("128 digits odd") << "Code128"
                                    << "12345"
                                    << "12345";
    QTest::newRow("128 mixed") << "Code128"
                               << "AB1234"
                               << "AB1234";
    QTest::newRow("128 symbols") << "Code128"
                                 << "a]b ~{|}"
                                 << "a]b ~{|}";
    QTest::newRow("128 one") << "Code128"
                             << "x"
                             << "x";
    // Eighteen characters, the longest Code 128 text the dialog accepts.
    QTest::newRow("128 eighteen") << "Code128"
                                  << "3F2504E0-4F89-11D3"
                                  << "3F2504E0-4F89-11D3";
    QTest::newRow("128 refused") << "Code128" << QStringLiteral("Jos\u00e9") << "";
    // EAN: the standard examples, zeros, a given check digit, wrong input.
    QTest::newRow("13 example") << "EAN13"
                                << "123456789012"
                                << "1234567890128";
    QTest::newRow("13 ISBN") << "EAN13"
                             << "978030640615"
                             << "9780306406157";
    // The weighted sum is 0, so the check digit must come out as 0 and not as 10.
    QTest::newRow("13 zeros") << "EAN13"
                              << "000000000000"
                              << "0000000000000";
    QTest::newRow("13 given check") << "EAN13"
                                    << "4006381333931"
                                    << "4006381333931";
    // The first twelve digits give 20 + 3 * 23 = 89, so the check digit is 1 and the 2 given here
    // is refused.
    QTest::newRow("13 wrong check") << "EAN13"
                                    << "4006381333932"
                                    << "";
    // Eleven digits, one short of the twelve needed before a check digit can be worked out.
    QTest::newRow("13 short") << "EAN13"
                              << "40063813339"
                              << "";
    // In EAN-8 the weight 3 starts at the first digit: 3 * (5 + 1 + 3 + 5) + (5 + 2 + 4) = 53, so
    // the check digit is 7.
    QTest::newRow("8 example") << "EAN8"
                               << "5512345"
                               << "55123457";
    QTest::newRow("8 standard") << "EAN8"
                                << "9638507"
                                << "96385074";
    QTest::newRow("8 given check") << "EAN8"
                                   << "96385074"
                                   << "96385074";
    // Seven characters, so the length is right and the letter alone is the reason for refusal.
    QTest::newRow("8 letter") << "EAN8"
                              << "96385A7"
                              << "";
}

void TestOracles::decodes()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    // The row tag becomes a file and folder name, with underscores for its spaces.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    if (decoded.isEmpty()) {
        ScopedMessageScript script;
        QVERIFY_THROWS_EXCEPTION(VbError, ctlBarcode::encode(type, text));
        // The control prints nothing for it: an error or a message, no page.
        QTemporaryDir folder;
        // A fresh folder, so a single PDF in it would prove that the refused text was printed
        // after all.
        qputenv("QELM_PRINT_PDF", folder.path().toLocal8Bit());
        ctlBarcode control;
        control.setBarcodeType(type);
        control.setBarcodeString(text);
        // Both outcomes are accepted, a thrown error or a normal return. Catching the error here
        // lets the variable be cleared and the folder be checked either way.
        try {
            control.PrintBarcode();
        } catch (const VbError &) {
        }
        qunsetenv("QELM_PRINT_PDF");
        QVERIFY(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
        return;
    }
    // For example "CODE-39:CARD42". Comparing with a list of one entry also fails when zbarimg
    // finds a second barcode in the picture.
    const QString expected = zbarName(type) + QLatin1Char(':') + decoded;
    if (oracle::haveZint()) {
        // The same modules as zint's; for Code 128 where zint picks other
        // code sets, the same content once both are decoded.
        const BarcodeEncoding encoding = ctlBarcode::encode(type, text);
        QString modules = encoding.modules();
        // Light modules at the end carry no bar, so they are dropped before the comparison with
        // zint.
        while (modules.endsWith(QLatin1Char('0')))
            modules.chop(1);
        // A text of 13 or 8 digits already carries its check digit and goes to EANX_CHK; one of 12
        // or 7 goes to EANX, where zint adds the digit.
        const QString zintType = type == QLatin1String("Code39")    ? QStringLiteral("CODE39")
                                 : type == QLatin1String("Code128") ? QStringLiteral("CODE128")
                                 : text.size() == 13 || text.size() == 8
                                     ? QStringLiteral("EANX_CHK")
                                     : QStringLiteral("EANX");
        const QString zint = oracle::zintModules(zintType, text);
        if (modules != zint) {
            // Different modules are tolerated for Code 128 alone; for another type this comparison
            // fails and ends the test.
            QCOMPARE(type, QStringLiteral("Code128"));
            const QString zintPng = m_dir.filePath(name + QStringLiteral("-zint.png"));
            QVERIFY(oracle::zintImage(zintType, text, zintPng));
            QCOMPARE(oracle::zbarDecode(zintPng), QStringList{expected});
        }
    }
    QCOMPARE(oracle::zbarDecode(imageOf(type, text, name)), QStringList{expected});
    const QString page = pdfPageOf(type, text, name);
    QVERIFY(QFile::exists(page));
    QCOMPARE(oracle::zbarDecode(page), QStringList{expected});
}

void TestOracles::controlPictureDecodes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("includeText");
    QTest::newRow("39") << "Code39"
                        << "CODE 39" << false;
    QTest::newRow("39 with text") << "Code39"
                                  << "QELM-42" << true;
    QTest::newRow("128") << "Code128"
                         << "Card 42" << false;
    // There is no column for the decoded text, so an EAN row must give all 13 digits, check digit
    // included.
    QTest::newRow("EAN-13") << "EAN13"
                            << "4006381333931" << true;
}

// The control's own picture, at the screen's 96 dpi, as a user would hold a
// scanner to it: bars on whole pixels, so it scans.
void TestOracles::controlPictureDecodes()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(bool, includeText);
    ctlBarcode control;
    control.resize(400, 80);
    control.setBarcodeType(type);
    control.setIncludeText(includeText);
    control.GenerateBarcode(text);
    const QString path = m_dir.filePath(
        QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + QStringLiteral("-96.png"));
    QVERIFY(control.BarcodeImage().save(path));
    // The capitals matter for Code 39 alone: the comparison below takes the Code 128 text as
    // typed, so "Card 42" keeps its lower case.
    const QString decoded = type == QLatin1String("EAN13") ? text : text.toUpper();
    QCOMPARE(oracle::zbarDecode(path),
             QStringList{zbarName(type) + QLatin1Char(':')
                         + (type == QLatin1String("Code128") ? text : decoded)});
}

// Digit runs of different length and position, alone or beside letters, where an encoder has a
// choice of when to enter and leave set C.
void TestOracles::code128WhereZintChoosesOtherSets_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("odd run") << "12345";
    QTest::newRow("run inside") << "A12345678B";
    QTest::newRow("long odd run") << "X1234567";
    QTest::newRow("card identifier") << "004217983311";
}

void TestOracles::code128WhereZintChoosesOtherSets()
{
    QFETCH(QString, text);
    // Here zint is half of the test, so its absence skips it, while decodes() merely leaves the
    // comparison out.
    if (!oracle::haveZint())
        QSKIP("zint is not installed");
    const QString name = QStringLiteral("zint-") + text;
    const QString zintPng = m_dir.filePath(name + QStringLiteral(".png"));
    QVERIFY(oracle::zintImage(QStringLiteral("CODE128"), text, zintPng));
    const QStringList expected{QStringLiteral("CODE-128:") + text};
    // Zint's picture is checked first, so a failure here points at the oracle and one below at our
    // own encoding.
    QCOMPARE(oracle::zbarDecode(zintPng), expected);
    QCOMPARE(oracle::zbarDecode(imageOf(QStringLiteral("Code128"), text, name + "-ours")),
             expected);
}

void TestOracles::drawingClassesDecode()
{
    // Starts far smaller than either barcode, so a readable picture depends on the drawing call
    // giving it a new size. The same surface then serves Bar128.
    ImageSurface picture(15, 15);
    Bar39 bar39;
    // The asterisks are the start and stop characters, and the last argument asks for a check
    // character: A, B, -, 1 and 2 count 10 + 11 + 36 + 1 + 2 = 60, and 60 modulo 43 is 17, which
    // is H.
    bar39.Code39(QVariant::fromValue(&picture), 6, QStringLiteral("*AB-12*"), true);
    QCOMPARE(bar39.keptText(), QStringLiteral("AB-12"));
    // One pixel a module: enlarged for the decoder.
    QString path = m_dir.filePath(QStringLiteral("bar39.png"));
    // scaled() repeats pixels by default and does not smooth, so the bar edges stay sharp at four
    // times the size.
    picture.image().scaled(picture.image().size() * 4).save(path);
    // zbar reads the check character as data unless told it is one.
    QCOMPARE(oracle::zbarDecode(path), QStringList{QStringLiteral("CODE-39:AB-12H")});

    Bar128 bar128;
    // Needs no flag for a check symbol: it is a fixed part of Code 128, and zbarimg does not
    // report it as data.
    bar128.Code128(QVariant::fromValue(&picture), 6, QStringLiteral("a]b1234"));
    path = m_dir.filePath(QStringLiteral("bar128.png"));
    picture.image().scaled(picture.image().size() * 4).save(path);
    QCOMPARE(oracle::zbarDecode(path), QStringList{QStringLiteral("CODE-128:a]b1234")});
}

// The main with a GUI application, since the tests create the control itself.
QELM_TEST_MAIN(TestOracles)
#include "tst_oracles.moc"
