/*
 * Checks how FileTypes presents Rotavo's two file types to a Linux desktop: the Exec command, the
 * desktop entry, the MIME package, and the files put in a user's data folder or an install prefix.
 * The helpers in the unnamed namespace read that output back with their own small parsers, so a
 * test can compare what a desktop would understand as well as the raw bytes. Checks that need an
 * outside tool, or the CTest environment, are left out when it is absent.
 */
#include "trackerhost/filetypes.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up in the callers as a
// failed comparison or search.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the raw value of the first Exec line, with its escapes still in place for readExec().
// The key must start the line, so a TryExec line does not match. Without an Exec line the result
// is null.
QString execLine(const QByteArray &entry)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return QString();
}

// How a desktop reads an Exec value: string escapes first, then the quoting
// of arguments (backslash escapes inside double quotes), %% as one %.
QStringList readExec(const QString &value)
{
    // The two passes must stay separate and in this order. The file text a\\"b, with two
    // backslashes, becomes a\"b in the first pass and a"b in the second, provided it stands inside
    // double quotes.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == QLatin1Char('s')    ? QStringLiteral(" ")
                         : next == QLatin1Char('\\') ? QStringLiteral("\\")
                                                     : QString(QLatin1Char('\\')) + next;
            continue;
        }
        unescaped += value[i];
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Tells an empty quoted argument from no argument: "" sets it and yields an empty string,
    // while two blanks in a row yield nothing.
    bool any = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            // Within quotes a backslash makes the next character literal, whatever it is, so an
            // escaped quote does not end the argument. Blanks are plain text here.
            if (c == QLatin1Char('\\') && i + 1 < unescaped.size())
                current += unescaped[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            // A quote does not begin a new argument by itself: a"b c" reads as the single argument
            // ab c.
            quoted = any = true;
        } else if (c == QLatin1Char(' ')) {
            if (any)
                arguments.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // The last argument has no blank after it to end it, so it is added here.
    if (any)
        arguments.append(current);
    // Doubled percent signs are reduced only after splitting: /x/100%%/Rotavo becomes
    // /x/100%/Rotavo, while the field code %f stays recognisable.
    for (QString &argument : arguments)
        if (argument != QLatin1String("%f"))
            argument.replace(QLatin1String("%%"), QLatin1String("%"));
    return arguments;
}

// What the tests look at in one mime-type element. There is room for a single comment and a single
// glob, so a later one replaces an earlier one.
struct MimeType
{
    QString comment;
    QString glob;
    bool caseSensitive = false;
};

// Collects the types in one forward pass, keyed by their type attribute. A mime-type start tag
// comes before its children, so current names the type to which the next comment or glob belongs.
QMap<QString, MimeType> mimeTypes(const QByteArray &xml)
{
    QMap<QString, MimeType> types;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("mime-type"))
            current = reader.attributes().value(QLatin1String("type")).toString();
        else if (reader.name() == QLatin1String("comment"))
            types[current].comment = reader.readElementText();
        else if (reader.name() == QLatin1String("glob")) {
            types[current].glob = reader.attributes().value(QLatin1String("pattern")).toString();
            const auto sensitive = reader.attributes().value(QLatin1String("case-sensitive"));
            types[current].caseSensitive = sensitive == QLatin1String("true");
        }
    }
    // A parse error also ends the loop. The types read up to then are dropped, so malformed XML
    // gives an empty map and cannot pass for a complete package.
    return reader.hasError() ? QMap<QString, MimeType>() : types;
}

// desktop-file-validate, when installed, as the desktop's own judge.
void validateEntry(const QString &path)
{
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        return;
    // The channels are merged so that messages on standard error are also searched for "error" and
    // shown on failure. A failed QVERIFY leaves only this function, which is why callers make it
    // their last step.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {path});
    QVERIFY(process.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(process.readAll());
    QVERIFY2(process.exitCode() == 0 && !output.contains(QLatin1String("error")),
             qPrintable(output));
}

} // namespace

class tst_FileTypes : public QObject
{
    Q_OBJECT

private slots:
    void execQuotesTheProgramPath_data();
    void execQuotesTheProgramPath();
    void mimePackageNamesBothTypes();
    void refreshWritesMissingEntriesOnce();
    void refreshKeepsTheUsersOwnEntry();
    void refreshReportsWhatItCannotWrite();
    void desktopKnowsTheTypesAfterRefresh();
    void installWritesTheSameEntries();
};

void tst_FileTypes::execQuotesTheProgramPath_data()
{
    // The expected values carry C++ escaping on top of the file's own. In the "backslash" row,
    // eight backslashes in the source are four in the file, two after the string escapes and one
    // after the quoting, which is the one in the path.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/qelm/bin/Rotavo"
                           << "\"/opt/qelm/bin/Rotavo\" %f";
    QTest::newRow("blank") << "/home/ann/my apps/Rotavo"
                           << "\"/home/ann/my apps/Rotavo\" %f";
    QTest::newRow("quote") << "/x/a\"b/Rotavo"
                           << "\"/x/a\\\\\"b/Rotavo\" %f";
    QTest::newRow("dollar and backtick") << "/x/$y`z/Rotavo"
                                         << "\"/x/\\\\$y\\\\`z/Rotavo\" %f";
    QTest::newRow("backslash") << "/x/a\\b/Rotavo"
                               << "\"/x/a\\\\\\\\b/Rotavo\" %f";
    // A percent sign is doubled, not given a backslash, since a single one would introduce a field
    // code such as %f.
    QTest::newRow("percent") << "/x/100%/Rotavo"
                             << "\"/x/100%%/Rotavo\" %f";
}

void tst_FileTypes::execQuotesTheProgramPath()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(FileTypes::execCommand(program).value_or(QString()), exec);
    // Reads the expected text itself back to the path. Together with the comparison above, this
    // shows that the command survives the round trip and that the table row is right.
    QCOMPARE(readExec(exec), (QStringList{program, QStringLiteral("%f")}));
    const std::optional<QByteArray> entry = FileTypes::desktopEntry(program);
    QVERIFY(entry);
    QCOMPARE(execLine(*entry), exec);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Rotavo.desktop"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*entry);
    // Closing flushes the buffer, so the validator, a separate process, finds the whole entry on
    // disk.
    file.close();
    validateEntry(path);
}

void tst_FileTypes::mimePackageNamesBothTypes()
{
    const QMap<QString, MimeType> types = mimeTypes(FileTypes::mimePackage());
    QCOMPARE(types.size(), 2);
    // Each type keeps its own description, unlike one shared registry key.
    QCOMPARE(types.value("application/x-rotavo-backup").comment,
             QStringLiteral("Rotavo Backup File"));
    QCOMPARE(types.value("application/x-rotavo-backup").glob, QStringLiteral("*.rvk"));
    QCOMPARE(types.value("application/x-rotavo-settings").comment,
             QStringLiteral("Rotavo Settings File"));
    QCOMPARE(types.value("application/x-rotavo-settings").glob, QStringLiteral("*.rvs"));
    // Rotavo reads only the lower-case extensions from its command line.
    QVERIFY(types.value("application/x-rotavo-backup").caseSensitive);

    const QByteArray entry = FileTypes::desktopEntry(QStringLiteral("/opt/q/Rotavo")).value();
    // The newlines at both ends make this match a whole line, with the types in this order and a
    // semicolon after the last.
    QVERIFY(entry.contains("\nMimeType=application/x-rotavo-backup;"
                           "application/x-rotavo-settings;\n"));
    // A path with a line break, which would cut the Exec line in two, and an empty path must both
    // give no value.
    QVERIFY(!FileTypes::execCommand(QStringLiteral("/x/a\nb/Rotavo")));
    QVERIFY(!FileTypes::desktopEntry(QString()));
}

void tst_FileTypes::refreshWritesMissingEntriesOnce()
{
    QTemporaryDir home;
    const QString data = home.path();
    const QString program = QStringLiteral("/opt/my apps/bin/Rotavo");
    const FileTypes::Refresh first = FileTypes::refreshUserEntries(data, program);
    QVERIFY2(first.failures.isEmpty(), qPrintable(first.failures.join('\n')));
    const QString icons = data + "/icons/hicolor/scalable/";
    // Lists are compared in order, so this also fixes the sequence of writing: package, desktop
    // entry, then icons.
    QCOMPARE(
        first.written,
        (QStringList{data + "/mime/packages/Rotavo.xml", data + "/applications/Rotavo.desktop",
                     icons + "apps/rotavo.svg", icons + "mimetypes/application-x-rotavo-backup.svg",
                     icons + "mimetypes/application-x-rotavo-settings.svg"}));
    QCOMPARE(readAll(data + "/mime/packages/Rotavo.xml"), FileTypes::mimePackage());
    QCOMPARE(readExec(execLine(readAll(data + "/applications/Rotavo.desktop"))),
             (QStringList{program, "%f"}));

    // The tool is optional, but once found it must be reported as run and its result must be
    // there. The searched text leaves out the weight that starts a globs2 line.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        QVERIFY(first.toolsRun.contains(QStringLiteral("update-mime-database")));
        QVERIFY(readAll(data + "/mime/globs2").contains("application/x-rotavo-backup:*.rvk"));
        QVERIFY(readAll(data + "/mime/globs2").contains("application/x-rotavo-settings:*.rvs"));
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) {
        QVERIFY(first.toolsRun.contains(QStringLiteral("update-desktop-database")));
        QVERIFY(readAll(data + "/applications/mimeinfo.cache")
                    .contains("application/x-rotavo-backup=Rotavo.desktop;"));
    }

    // A second start finds everything in place: nothing is written or run.
    const FileTypes::Refresh second = FileTypes::refreshUserEntries(data, program);
    QVERIFY(second.written.isEmpty());
    QVERIFY(second.toolsRun.isEmpty());

    // Only what went missing comes back.
    QVERIFY(QFile::remove(data + "/applications/Rotavo.desktop"));
    // Only the desktop entry is missing now. The MIME package is untouched, so its database must
    // not be rebuilt.
    const FileTypes::Refresh third = FileTypes::refreshUserEntries(data, program);
    QCOMPARE(third.written, QStringList{data + "/applications/Rotavo.desktop"});
    QVERIFY(!third.toolsRun.contains(QStringLiteral("update-mime-database")));
}

void tst_FileTypes::refreshKeepsTheUsersOwnEntry()
{
    QTemporaryDir home;
    // The entry placed here has other contents than a generated one. It must be neither reported
    // as written nor changed, so a refresh may not replace a file merely because it differs.
    QVERIFY(QDir().mkpath(home.filePath("applications")));
    QFile own(home.filePath("applications/Rotavo.desktop"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("[Desktop Entry]\nType=Application\nName=Mine\nExec=/mine/Rotavo %f\n");
    own.close();
    const FileTypes::Refresh refresh =
        FileTypes::refreshUserEntries(home.path(), QStringLiteral("/opt/q/Rotavo"));
    QVERIFY(!refresh.written.contains(home.filePath("applications/Rotavo.desktop")));
    QVERIFY(readAll(home.filePath("applications/Rotavo.desktop")).contains("Name=Mine"));
}

void tst_FileTypes::refreshReportsWhatItCannotWrite()
{
    QTemporaryDir home;
    // A file where the folders should be.
    QFile blocker(home.filePath("mime"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const FileTypes::Refresh refresh =
        FileTypes::refreshUserEntries(home.path(), QStringLiteral("/opt/q/Rotavo"));
    // One blocked file gives one failure, which begins with its path, and does not keep the
    // desktop entry from being written.
    QCOMPARE(refresh.failures.size(), 1);
    QVERIFY(refresh.failures.first().startsWith(home.filePath("mime/packages/Rotavo.xml")));
    QVERIFY(refresh.written.contains(home.filePath("applications/Rotavo.desktop")));

    // Uses another data folder, free of the blocker, so the first failure comes from the tab in
    // the program path.
    const FileTypes::Refresh unrepresentable =
        FileTypes::refreshUserEntries(home.filePath("other"), QStringLiteral("/x/a\tb/Rotavo"));
    QVERIFY(unrepresentable.failures.first().startsWith(QLatin1String("No desktop entry")));
}

void tst_FileTypes::desktopKnowsTheTypesAfterRefresh()
{
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        QSKIP("update-mime-database is not installed");
    // The test's own data home, which Qt's MIME database reads as the user's.
    const QString data = FileTypes::userDataHome();
    QVERIFY(data.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    QDir(data).removeRecursively();
    FileTypes::refreshUserEntries(data, QStringLiteral("/opt/q/Rotavo"));
    QMimeDatabase mime;
    // MatchExtension goes by the name alone, so neither file has to exist.
    const QMimeType backup =
        mime.mimeTypeForFile(QStringLiteral("week 1.rvk"), QMimeDatabase::MatchExtension);
    QCOMPARE(backup.name(), QStringLiteral("application/x-rotavo-backup"));
    QCOMPARE(backup.comment(), QStringLiteral("Rotavo Backup File"));
    QCOMPARE(mime.mimeTypeForFile(QStringLiteral("a.rvs"), QMimeDatabase::MatchExtension).name(),
             QStringLiteral("application/x-rotavo-settings"));
}

void tst_FileTypes::installWritesTheSameEntries()
{
    const QString cmake = qEnvironmentVariable("QELM_CMAKE");
    const QString build = qEnvironmentVariable("QELM_HOST_BUILD");
    if (cmake.isEmpty() || build.isEmpty())
        QSKIP("run through CTest");
    QTemporaryDir dir;
    // The blank, dollar and percent signs need quoting, escaping and doubling in turn. The prefix
    // is passed as one argument without a shell, so $HOME stays literal.
    const QString prefix = dir.filePath(QStringLiteral("pre fix $HOME 50%"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(cmake, {"--install", build, "--prefix", prefix, "--component", "filetypes"});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    const QString share = prefix + QStringLiteral("/share");
    const QByteArray entry = readAll(share + "/applications/Rotavo.desktop");
    // The prefix is a fresh temporary folder, so its path cannot have been fixed when the build
    // was configured: the install step has to produce the same bytes as desktopEntry() does at run
    // time.
    QCOMPARE(entry, FileTypes::desktopEntry(prefix + QStringLiteral("/bin/Rotavo")).value());
    QCOMPARE(readExec(execLine(entry)), (QStringList{prefix + "/bin/Rotavo", "%f"}));
    QCOMPARE(readAll(share + "/mime/packages/Rotavo.xml"), FileTypes::mimePackage());
    QVERIFY(QFile::exists(share + "/icons/hicolor/scalable/apps/rotavo.svg"));
    QVERIFY(
        QFile::exists(share + "/icons/hicolor/scalable/mimetypes/application-x-rotavo-backup.svg"));
    validateEntry(share + "/applications/Rotavo.desktop");
}

// The class has Q_OBJECT but is declared in a .cpp file, so the generated .moc must be included
// after it for its meta-object code to be compiled.
QELM_TEST_MAIN(tst_FileTypes)
#include "tst_filetypes.moc"
