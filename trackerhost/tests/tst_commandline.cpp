#include "trackerhost/commandline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parse_data();
    void parse();
    void tailSearchOfTheText();

private:
    void touch(const QString &relative);
    QString path(const QString &relative) const
    {
        return m_dir.path() + QLatin1Char('/') + relative;
    }

    QTemporaryDir m_dir;
    QString m_previousFolder;
};

void tst_CommandLine::touch(const QString &relative)
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void tst_CommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    touch(QStringLiteral("my dir/swipes.sync"));
    touch(QStringLiteral("my dir/week 1.rvk"));
    touch(QStringLiteral("old.sync.d/day.sync"));
    touch(QStringLiteral("settings.rvs"));
    touch(QStringLiteral("here/swipes.sync"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("folder.sync"))));
    // A file of the same name in the current folder must not stand in for the
    // one the command line names.
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(path(QStringLiteral("here"))));
}

void tst_CommandLine::cleanupTestCase()
{
    QDir::setCurrent(m_previousFolder);
}

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test folder
    QTest::addColumn<bool>("development");
    QTest::addColumn<bool>("diagnostic");
    QTest::addColumn<QString>("restore");
    QTest::addColumn<QString>("import");

    QTest::newRow("nothing") << QStringList() << false << false << ""
                             << "";
    QTest::newRow("development") << QStringList{"/developmentmode"} << true << false << ""
                                 << "";
    QTest::newRow("capitals set nothing") << QStringList{"/DevelopmentMode"} << false << false << ""
                                          << "";
    QTest::newRow("switch followed by letters")
        << QStringList{"/developmentmodeplus"} << true << false << ""
        << "";
    QTest::newRow("diagnostic alone") << QStringList{"/diagnostic"} << false << true << ""
                                      << "";
    QTest::newRow("both switches")
        << QStringList{"/diagnostic", "/developmentmode"} << true << true << ""
        << "";
    QTest::newRow("one quoted argument with a blank")
        << QStringList{"@/my dir/swipes.sync"} << false << false << ""
        << "@/my dir/swipes.sync";
    QTest::newRow("after a slash, as the monitor passes it")
        << QStringList{"/@/my dir/swipes.sync"} << false << false << ""
        << "@/my dir/swipes.sync";
    QTest::newRow("unquoted, split at the blanks")
        << QStringList{"/", "@/my", "dir/week", "1.rvk"} << false << false << "@/my dir/week 1.rvk"
        << "";
    QTest::newRow("unquoted sync file named in the current folder too")
        << QStringList{"/@/my", "dir/swipes.sync"} << false << false << ""
        << "@/my dir/swipes.sync";
    QTest::newRow("backup with switches around it")
        << QStringList{"/diagnostic", "@/my dir/week 1.rvk", "more"} << false << true
        << "@/my dir/week 1.rvk"
        << "";
    QTest::newRow("backup and sync") << QStringList{"@/my dir/week 1.rvk", "@/my dir/swipes.sync"}
                                     << false << false << "@/my dir/week 1.rvk"
                                     << "@/my dir/swipes.sync";
    QTest::newRow("extension in a folder name")
        << QStringList{"@/old.sync.d/day.sync"} << false << false << ""
        << "@/old.sync.d/day.sync";
    QTest::newRow("capital extension")
        << QStringList{"@/MY DIR/SWIPES.SYNC"} << false << false << ""
        << "";
    QTest::newRow("missing file") << QStringList{"@/nowhere/a.sync", "@/nowhere/b.rvk"} << false
                                  << false << ""
                                  << "";
    QTest::newRow("a folder is no file") << QStringList{"@/folder.sync"} << false << false << ""
                                         << "";
    QTest::newRow("settings file ignored") << QStringList{"@/settings.rvs"} << false << false << ""
                                           << "";
    QTest::newRow("relative to the current folder")
        << QStringList{"swipes.sync"} << false << false << ""
        << "@/here/swipes.sync";
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, development);
    QFETCH(bool, diagnostic);
    QFETCH(QString, restore);
    QFETCH(QString, import);
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), m_dir.path());
    restore.replace(QLatin1Char('@'), m_dir.path());
    import.replace(QLatin1Char('@'), m_dir.path());

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.DevelopmentMode, development);
    QCOMPARE(line.DiagnosticMode, diagnostic);
    QCOMPARE(line.RestoreFile, restore);
    QCOMPARE(line.ImportFile, import);
    QCOMPARE(line.isImportRun(), !import.isEmpty());
}

void tst_CommandLine::tailSearchOfTheText()
{
    const QString ext = QStringLiteral(".sync");
    // The longest tail that exists wins: a leading blank and slash are
    // skipped, and a same-named file in the current folder does not stand in
    // for the full path.
    QCOMPARE(CommandLine::findFileInText(QStringLiteral(" /") + path("my dir/week 1.rvk"),
                                         QStringLiteral(".rvk")),
             path(QStringLiteral("my dir/week 1.rvk")));
    QCOMPARE(CommandLine::findFileInText(QStringLiteral(" /") + path("my dir/swipes.sync"), ext),
             path(QStringLiteral("my dir/swipes.sync")));
    QCOMPARE(CommandLine::findFileInText(QStringLiteral("/diagnostic swipes.sync"), ext),
             path(QStringLiteral("here/swipes.sync")));
    // Only the first occurrence of the extension is searched from.
    QCOMPARE(CommandLine::findFileInText(path("old.sync.d/day.sync"), ext), QString());
    // Plain text never names a file relative to nothing.
    QCOMPARE(CommandLine::findFileInText(QStringLiteral(".sync"), ext), QString());
    QCOMPARE(CommandLine::findFileInText(QString(), ext), QString());
}

QELM_TEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
