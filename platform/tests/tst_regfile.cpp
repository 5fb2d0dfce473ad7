/*
 * Checks that registry export files are written and read correctly by RegFile, using the settings
 * store as the other end of the exchange. Each test fills the store with SaveSetting or a file
 * with raw text, runs an export or import for one application and section, then compares file
 * bytes, the import result or the stored settings. Settings files and .reg files share one
 * temporary directory. The environment must point there before a settings path is asked for, and
 * init() clears the stored settings between tests.
 */
#include "platform/core/regfile.h"
#include "platform/core/settings.h"
#include "testsupport.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::test;

namespace {

constexpr QLatin1String rotavo("Rotavo");
constexpr QLatin1String prefs("Preferences");
// Ends in a separator, so an application name can be appended directly, both in the expected key
// names and where the sample texts have %1.
constexpr QLatin1String key("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\");

} // namespace

class TstRegFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void exportWritesTheEditorLayout();
    void importTouchesOnlyItsOwnSections();
    void importReadsEditorEncodings_data();
    void importReadsEditorEncodings();
    void brokenFileWritesNothing();
    void exportThenImportRoundTrips();

private:
    // Outlives the single tests, so .reg files stay between them and each test uses its own file
    // name. The directory goes when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TstRegFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Runs once before the first init(), so the files removed there lie in the temporary directory
    // and not in the user's own configuration.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
}

// Runs before each test. brokenFileWritesNothing() depends on it, since it takes a missing
// settings file as proof that nothing was written.
void TstRegFile::init()
{
    QFile::remove(settingsFilePath(rotavo));
    QFile::remove(settingsFilePath(QStringLiteral("Cardola")));
}

void TstRegFile::exportWritesTheEditorLayout()
{
    SaveSetting(rotavo, prefs, QStringLiteral("ShowWizard"), true);
    SaveSetting(rotavo, prefs, QStringLiteral("Database"), "C:\\Data\\qelm_kdl.mdb");
    SaveSetting(rotavo, prefs, QStringLiteral("Greeting"), "say \"hi\"");
    SaveSetting(rotavo, QStringLiteral("Preferences\\Printing"), QStringLiteral("Copies"), 2);
    // Lies outside Preferences, so it must not appear in the expected bytes, while the nested
    // Printing section must.
    SaveSetting(rotavo, QStringLiteral("Monitor"), QStringLiteral("Port"), "COM1");

    const QString path = m_dir.filePath(QStringLiteral("RtvSettings.reg"));
    RegFile::exportSettings(path, rotavo, prefs);
    // Compares bytes, which pins the CRLF line ends, the blank line after each section and the
    // escaping: C:\Data becomes C:\\Data and a quote becomes \". Values come sorted by name, so
    // ShowWizard is last although it was saved first, and the number 2 is written as quoted text.
    QCOMPARE(fileBytes(path),
             QByteArray("Windows Registry Editor Version 5.00\r\n"
                        "\r\n"
                        "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Rotavo\\"
                        "Preferences]\r\n"
                        "\"Database\"=\"C:\\\\Data\\\\qelm_kdl.mdb\"\r\n"
                        "\"Greeting\"=\"say \\\"hi\\\"\"\r\n"
                        "\"ShowWizard\"=\"True\"\r\n"
                        "\r\n"
                        "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Rotavo\\"
                        "Preferences\\Printing]\r\n"
                        "\"Copies\"=\"2\"\r\n"
                        "\r\n"));
}

void TstRegFile::importTouchesOnlyItsOwnSections()
{
    SaveSetting(QStringLiteral("Cardola"), QStringLiteral("Options"), QStringLiteral("Theme"),
                "Light");
    SaveSetting(rotavo, QStringLiteral("Monitor"), QStringLiteral("Port"), "COM1");
    SaveSetting(rotavo, prefs, QStringLiteral("Kept"), "yes");
    const QByteArray cardolaBefore = fileBytes(settingsFilePath(QStringLiteral("Cardola")));
    QVERIFY(!cardolaBefore.isEmpty());

    // One arg() call fills each %1 with the same key prefix. The text mixes entries to apply
    // (plain strings, a string with a line break, a dword, names in other case) with entries to
    // skip: hex data over two lines, the default value, foreign keys and a key deletion.
    const QString text =
        QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                       "; exported settings\r\n"
                       "[%1Rotavo\\Preferences]\r\n"
                       "\"ShowWizard\"=\"False\"\r\n"
                       "\"Database\"=\"D:\\\\x.mdb\"\r\n"
                       "\"Note\"=\"line one\r\nline two\"\r\n"
                       "\"Binary\"=hex:01,02,\\\r\n"
                       "  03,04\r\n"
                       "@=\"default\"\r\n\r\n"
                       "[%1rotavo\\preferences\\Printing]\r\n"
                       "\"Copies\"=dword:0000000a\r\n\r\n"
                       "[%1Rotavo\\Monitor]\r\n"
                       "\"Port\"=\"COM9\"\r\n\r\n"
                       "[%1Cardola\\Options]\r\n"
                       "\"Theme\"=\"Dark\"\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\VB and VBA Program Settings\\Rotavo\\"
                       "Preferences]\r\n"
                       "\"ShowWizard\"=\"True\"\r\n\r\n"
                       "[%1RotavoOld\\Preferences]\r\n"
                       "\"Kept\"=\"no\"\r\n\r\n"
                       "[-%1Rotavo\\Preferences\\Old]\r\n")
            .arg(key);
    const QString path = m_dir.filePath(QStringLiteral("import.reg"));
    TextFile::write(path, text);

    const RegImportResult result = RegFile::importSettings(path, rotavo, prefs);
    // ShowWizard, Database, Note and Copies, in file order, which is why index 2 is Note and index
    // 3 is Copies.
    QCOMPARE(result.applied.size(), 4);
    QCOMPARE(result.applied[2].value, QStringLiteral("line one\r\nline two"));
    // The result keeps the section as the file spells it, although application and section were
    // matched without regard to case.
    QCOMPARE(result.applied[3].section, QStringLiteral("preferences\\Printing"));
    // Skipped keys are reported in full and in file order, and the deletion entry keeps its
    // leading minus sign. RotavoOld shows that a mere prefix of the application name is no match.
    QCOMPARE(result.ignoredKeys,
             QStringList({key + QStringLiteral("Rotavo\\Monitor"),
                          key + QStringLiteral("Cardola\\Options"),
                          QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\VB and VBA Program "
                                         "Settings\\Rotavo\\Preferences"),
                          key + QStringLiteral("RotavoOld\\Preferences"),
                          QStringLiteral("-") + key + QStringLiteral("Rotavo\\Preferences\\Old")}));
    // hex data, the default value, and one value under each foreign key
    QCOMPARE(result.ignoredValues, 6);

    QCOMPARE(GetSetting(rotavo, prefs, QStringLiteral("ShowWizard")), QStringLiteral("False"));
    QCOMPARE(GetSetting(rotavo, prefs, QStringLiteral("Database")), QStringLiteral("D:\\x.mdb"));
    // Import merges: a value the file does not mention under Preferences survives.
    QCOMPARE(GetSetting(rotavo, prefs, QStringLiteral("Kept")), QStringLiteral("yes"));
    // The dword digits are hexadecimal, so 0000000a is stored as the decimal text 10.
    QCOMPARE(GetSetting(rotavo, QStringLiteral("Preferences\\Printing"), QStringLiteral("Copies")),
             QStringLiteral("10"));
    QCOMPARE(GetSetting(rotavo, QStringLiteral("Monitor"), QStringLiteral("Port")),
             QStringLiteral("COM1"));
    // Lists top-level sections, so Printing is absent, and the lower-case key in the file has not
    // created a second Preferences.
    QCOMPARE(GetSettingSections(rotavo, QString()),
             QStringList({QStringLiteral("Monitor"), prefs}));
    QCOMPARE(fileBytes(settingsFilePath(QStringLiteral("Cardola"))), cardolaBefore);
}

void TstRegFile::importReadsEditorEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The pound sign tells the encodings apart: it is the two bytes C2 A3 in UTF-8 but the single
    // byte A3 in Windows-1252, and a lone A3 is not valid UTF-8.
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[%1Rotavo\\Preferences]\r\n"
                                        "\"Symbol\"=\"\u00A3\"\r\n\r\n")
                             .arg(key);
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("utf-8") << text.toUtf8();
    QTest::newRow("utf-16le with BOM") << QByteArray(utf16.encode(text));
    // Latin-1 and Windows-1252 differ only in the range 80 to 9F, so toLatin1() gives the right
    // bytes for this text.
    QTest::newRow("windows-1252") << text.toLatin1();
}

void TstRegFile::importReadsEditorEncodings()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("encoded.reg"));
    writeBytes(path, bytes);
    const RegImportResult result = RegFile::importSettings(path, rotavo, prefs);
    QCOMPARE(result.applied.size(), 1);
    QCOMPARE(GetSetting(rotavo, prefs, QStringLiteral("Symbol")), QStringLiteral("\u00A3"));
}

void TstRegFile::brokenFileWritesNothing()
{
    const QString path = m_dir.filePath(QStringLiteral("broken.reg"));
    // Entry A is well formed and comes before the fault, so the test shows that a parse error
    // further down also holds back the values already read.
    writeBytes(path, QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[%1Rotavo\\Preferences]\r\n"
                                    "\"A\"=\"1\"\r\n"
                                    "\"B\"=\"never closed\r\n")
                         .arg(key)
                         .toUtf8());
    QCOMPARE(errorNumber([&] { RegFile::importSettings(path, rotavo, prefs); }),
             RegFile::InvalidFileFormat);
    QVERIFY(!QFile::exists(settingsFilePath(rotavo)));

    // The entry itself is well formed, but the header line is absent, which is enough to refuse
    // the file.
    writeBytes(path, "[HKEY_CURRENT_USER\\x]\r\n\"A\"=\"1\"\r\n");
    QCOMPARE(errorNumber([&] { RegFile::importSettings(path, rotavo, prefs); }),
             RegFile::InvalidFileFormat);
    QCOMPARE(errorNumber([&] {
                 RegFile::importSettings(m_dir.filePath(QStringLiteral("none.reg")), rotavo, prefs);
             }),
             int(vberr::FileNotFound));
    QVERIFY(!QFile::exists(settingsFilePath(rotavo)));
}

void TstRegFile::exportThenImportRoundTrips()
{
    // Separators at both ends of the path test the escaping next to the quotes: the final one is
    // doubled in the file and must not be taken as escaping the closing quote.
    SaveSettings(rotavo, {{prefs, QStringLiteral("Path"), QStringLiteral("\\\\server\\share\\")},
                          {prefs, QStringLiteral("Quote"), QStringLiteral("\"")},
                          {QStringLiteral("Preferences\\Printing"), QStringLiteral("Font"),
                           QStringLiteral("DejaVu Sans, 10")}});
    const QString path = m_dir.filePath(QStringLiteral("round.reg"));
    RegFile::exportSettings(path, rotavo, prefs);
    const SettingPairs before = GetAllSettings(rotavo, prefs);
    const QString printing = QStringLiteral("Preferences\\Printing");
    const SettingPairs printingBefore = GetAllSettings(rotavo, printing);
    // Deleting Preferences takes the nested Printing section with it, so both comparisons below
    // can succeed only with values that came from the file. The snapshots must therefore be taken
    // first.
    QVERIFY(DeleteSetting(rotavo, prefs));

    const RegImportResult result = RegFile::importSettings(path, rotavo, prefs);
    QCOMPARE(result.applied.size(), 3);
    QVERIFY(result.ignoredKeys.isEmpty());
    QCOMPARE(GetAllSettings(rotavo, prefs), before);
    QCOMPARE(GetAllSettings(rotavo, printing), printingBefore);
}

// The .moc include must follow, because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QELM_TEST_GUILESS_MAIN(TstRegFile)
#include "tst_regfile.moc"
