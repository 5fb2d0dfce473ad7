/*
 * Tests the settings functions against real files in a temporary configuration folder. Values go
 * in through SaveSetting or SaveSettings and are read back through the API, and some tests also
 * read or replace the file itself to pin its format and to show that outside changes are seen. The
 * environment variable is set once before the first path is used, and init() removes the
 * application's file so that each test starts empty.
 */
#include "platform/core/settings.h"
#include "platform/core/vberror.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// Bypasses the settings functions, so the checks see the text on disk. A file that cannot be
// opened gives an empty string.
QString rawText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TstSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void roundTripKeepsTextAndBooleans();
    void namesMatchInAnyCase();
    void readsWhatOtherProgramsWrote();
    void listAndDelete();
    void badNamesAreRefused();

private:
    QTemporaryDir m_config;
};

void TstSettings::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void TstSettings::init()
{
    // roundTripKeepsTextAndBooleans() needs the file gone, because it checks that reading alone
    // does not create it.
    QFile::remove(settingsFilePath(QStringLiteral("Rotavo")));
}

void TstSettings::roundTripKeepsTextAndBooleans()
{
    const QString app = QStringLiteral("Rotavo");
    const QString path = settingsFilePath(app);
    QCOMPARE(path, m_config.path() + QStringLiteral("/Qelm/Rotavo.conf"));
    QCOMPARE(GetSetting(app, QStringLiteral("Preferences"), QStringLiteral("Nothing"),
                        QStringLiteral("fallback")),
             QStringLiteral("fallback"));
    // Looking up a missing value returns the fallback and leaves no file behind.
    QVERIFY(!QFile::exists(path));

    SaveSetting(app, QStringLiteral("Preferences"), QStringLiteral("ShowWizard"), true);
    SaveSetting(app, QStringLiteral("Preferences"), QStringLiteral("Backup"), false);
    // The name has a space and the value a comma, which INI readers such as QSettings take as a
    // list separator when unquoted. Both must come back unchanged.
    SaveSetting(app, QStringLiteral("Preferences"), QStringLiteral("Last Database"),
                "/srv/qelm/qelm_kdl.mdb, copy");
    SaveSetting(app, QStringLiteral("Preferences\\Printing"), QStringLiteral("Copies"), 2);
    SaveSetting(app, QStringLiteral("Preferences\\Printing"), QStringLiteral("Margin"), 0.5);

    QCOMPARE(GetSetting(app, QStringLiteral("Preferences"), QStringLiteral("ShowWizard")),
             QStringLiteral("True"));
    QCOMPARE(GetSetting(app, QStringLiteral("Preferences"), QStringLiteral("Last Database")),
             QStringLiteral("/srv/qelm/qelm_kdl.mdb, copy"));
    // Slash and backslash both separate nested sections, so this finds what was saved under
    // Preferences\Printing.
    QCOMPARE(GetSetting(app, QStringLiteral("Preferences/Printing"), QStringLiteral("Copies")),
             QStringLiteral("2"));
    // Each stored value is read with the opposite default, so a lookup that fell back would show.
    // The Absent lookup then expects the default itself.
    QVERIFY(
        GetSettingBool(app, QStringLiteral("Preferences"), QStringLiteral("ShowWizard"), false));
    QVERIFY(!GetSettingBool(app, QStringLiteral("Preferences"), QStringLiteral("Backup"), true));
    QVERIFY(GetSettingBool(app, QStringLiteral("Preferences"), QStringLiteral("Absent"), true));

    const QString raw = rawText(path);
    // Booleans are stored as the words True and False. Keys are sorted, so Backup follows the
    // header although it was saved second.
    QVERIFY2(raw.contains(QStringLiteral("[Preferences]\nBackup=False\n")), qPrintable(raw));
    QVERIFY2(raw.contains(QStringLiteral("\nShowWizard=True\n")), qPrintable(raw));
    // A nested section has no header of its own: its name becomes a key prefix inside the
    // top-level section, so Copies is stored as Printing\Copies.
    QVERIFY2(raw.contains(QStringLiteral("Printing\\Copies=2\n")), qPrintable(raw));
    QVERIFY2(raw.contains(QStringLiteral("Printing\\Margin=0.5\n")), qPrintable(raw));
}

void TstSettings::namesMatchInAnyCase()
{
    const QString app = QStringLiteral("Rotavo");
    SaveSetting(app, QStringLiteral("Preferences\\Printing"), QStringLiteral("ShowWizard"), true);
    QCOMPARE(GetSetting(app, QStringLiteral("PREFERENCES\\printing"), QStringLiteral("showwizard")),
             QStringLiteral("True"));
    // A save in other case overwrites the stored name, as the registry did.
    SaveSetting(app, QStringLiteral("preferences\\PRINTING"), QStringLiteral("SHOWWIZARD"), false);
    // One entry with the new value is left, under the name as first saved, so the second spelling
    // neither added a key nor renamed one.
    QCOMPARE(GetAllSettings(app, QStringLiteral("Preferences\\Printing")),
             SettingPairs({{QStringLiteral("ShowWizard"), QStringLiteral("False")}}));
    const QString raw = rawText(settingsFilePath(app));
    // The search has to respect case, or it would find the original ShowWizard and fail.
    QVERIFY2(!raw.contains(QLatin1String("SHOWWIZARD"), Qt::CaseSensitive), qPrintable(raw));
    QVERIFY2(!raw.contains(QLatin1String("PRINTING"), Qt::CaseSensitive), qPrintable(raw));
}

void TstSettings::readsWhatOtherProgramsWrote()
{
    const QString app = QStringLiteral("Rotavo");
    // Saving and reading first gives the store a chance to remember the old value, so the check
    // after the rewrite can catch a stale copy.
    SaveSetting(app, QStringLiteral("Monitor"), QStringLiteral("Port"), QStringLiteral("1"));
    QCOMPARE(GetSetting(app, QStringLiteral("Monitor"), QStringLiteral("Port")),
             QStringLiteral("1"));

    // Another program rewrites the file behind our back.
    QSaveFile other(settingsFilePath(app));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // Changes one value and adds another. QSaveFile replaces the file as a whole on commit(), so
    // the store must notice a new file and not just an edited one.
    other.write("[Monitor]\nPort=COM3\nBaud=9600\n");
    QVERIFY(other.commit());
    QCOMPARE(GetSetting(app, QStringLiteral("Monitor"), QStringLiteral("Port")),
             QStringLiteral("COM3"));
    QCOMPARE(GetSetting(app, QStringLiteral("Monitor"), QStringLiteral("Baud")),
             QStringLiteral("9600"));
}

void TstSettings::listAndDelete()
{
    const QString app = QStringLiteral("Rotavo");
    const QString prefs = QStringLiteral("Preferences");
    // Saved out of order on purpose, because both lists below must come back sorted by name.
    SaveSettings(app, {{prefs, QStringLiteral("zeta"), QStringLiteral("1")},
                       {prefs, QStringLiteral("Alpha"), QStringLiteral("2")},
                       {prefs, QStringLiteral("beta"), QStringLiteral("3")},
                       {QStringLiteral("Preferences\\Printing"), QStringLiteral("Copies"),
                        QStringLiteral("1")},
                       {QStringLiteral("Preferences\\Colours"), QStringLiteral("Absent"),
                        QStringLiteral("255")}});
    // Values of the nested sections are not included.
    QCOMPARE(GetAllSettings(app, QStringLiteral("Preferences")),
             SettingPairs({{QStringLiteral("Alpha"), QStringLiteral("2")},
                           {QStringLiteral("beta"), QStringLiteral("3")},
                           {QStringLiteral("zeta"), QStringLiteral("1")}}));
    // Returns the names directly below the given section, without the parent's name in front.
    QCOMPARE(GetSettingSections(app, QStringLiteral("preferences")),
             QStringList({QStringLiteral("Colours"), QStringLiteral("Printing")}));
    // An unknown section gives an empty list and no error.
    QVERIFY(GetAllSettings(app, QStringLiteral("Nowhere")).isEmpty());

    // The result tells whether something was removed, so repeating the call gives false.
    QVERIFY(DeleteSetting(app, QStringLiteral("Preferences"), QStringLiteral("BETA")));
    QVERIFY(!DeleteSetting(app, QStringLiteral("Preferences"), QStringLiteral("beta")));
    QCOMPARE(GetAllSettings(app, QStringLiteral("Preferences")).size(), 2);

    // Without a key the whole section goes, but its sibling Colours stays.
    QVERIFY(DeleteSetting(app, QStringLiteral("Preferences\\Printing")));
    QCOMPARE(GetSettingSections(app, QStringLiteral("Preferences")),
             QStringList{QStringLiteral("Colours")});
    // Deleting a parent also removes the sections nested in it. The listing with an empty section
    // name covers the top level and finds nothing left.
    QVERIFY(DeleteSetting(app, QStringLiteral("Preferences")));
    QVERIFY(GetSettingSections(app, QString()).isEmpty());
    QVERIFY(!DeleteSetting(app, QStringLiteral("Preferences")));
}

// Names that cannot be stored raise error 5, on reading as well as saving. Application names are
// handled differently: unless empty they are rewritten to fit a file name, so "../x" becomes
// "_._x".
void TstSettings::badNamesAreRefused()
{
    // Returns 0 when the call raises nothing, so a name that was wrongly accepted fails the
    // comparison with 5.
    const auto numberOf = [](auto &&call) {
        try {
            call();
        } catch (const VbError &e) {
            return e.number();
        }
        return 0;
    };
    const QString app = QStringLiteral("Rotavo");
    QCOMPARE(numberOf([&] { SaveSetting(app, QString(), QStringLiteral("k"), 1); }), 5);
    // A slash separates sections, so the key a/b could not be told from key b in a nested section
    // a.
    QCOMPARE(numberOf([&] { SaveSetting(app, QStringLiteral("s"), QStringLiteral("a/b"), 1); }), 5);
    QCOMPARE(numberOf([] { SaveSetting(QString(), QStringLiteral("s"), QStringLiteral("k"), 1); }),
             5);
    QCOMPARE(numberOf([&] { GetSetting(app, QStringLiteral("s"), QString()); }), 5);
    // An application name cannot lead the file out of the settings folder.
    QCOMPARE(settingsFilePath(QStringLiteral("../x")),
             m_config.path() + QStringLiteral("/Qelm/_._x.conf"));
}

QELM_TEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
