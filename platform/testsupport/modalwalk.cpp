/*
 * Makes each dialog of the tested folder with the test's factories, runs it through execModal()
 * under an unattended message service, and fails the test unless it comes back rejected, quickly
 * and unseen. Two scans of the source text come first: dialogClassesOf() gives the classes the map
 * must name, and directModalLoops() finds dialogs run by their own exec(). The message service and
 * QELM_ANSWERS belong to the whole process, so walkModalWindows() replaces them for the run and
 * restores them before its final check.
 */
#include "modalwalk.h"

#include "platform/messageservice.h"
#include "platform/modalwindow.h"
#include "platform/core/unattendedmessageservice.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace qelm::test {

namespace {

QString testedFolder()
{
    // With QELM_TEST_DATA at /x/app/tests/data the two steps up give /x/app; cleanPath() works the
    // ".." out of the text, which keeps the relative paths below plain.
    return QDir::cleanPath(qEnvironmentVariable("QELM_TEST_DATA") + QStringLiteral("/../.."));
}

// The folder's own sources: tests, and subfolders that hold tests of their
// own, are left out.
QStringList sourcesOf(const QString &folder, const QStringList &patterns)
{
    QStringList files;
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        bool own = !relative.startsWith(QLatin1String("tests/"));
        QString sub = QFileInfo(relative).path();
        // Climbs from the file's folder towards the top: for a/b/c.h it looks for a/b/tests, then
        // a/tests. It stops at "." without asking about the top folder's own tests, which would
        // rule out every file.
        while (own && sub != QLatin1String(".") && !sub.isEmpty()) {
            if (QFileInfo(QDir(folder).filePath(sub + QStringLiteral("/tests"))).isDir())
                own = false;
            sub = QFileInfo(sub).path();
        }
        if (own && !relative.contains(QLatin1String("/tests/")))
            files << path;
    }
    files.sort();
    return files;
}

// A file that cannot be opened reads as empty, so it adds no classes and no loops to the scans.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Fails the walk when a window shows itself.
class ShowWatcher : public QObject
{
public:
    bool shown = false;

protected:
    // A window with WA_DontShowOnScreen gets a Show event without appearing, so it does not count.
    // The event is passed on either way; the filter only observes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && window
            && !window->testAttribute(Qt::WA_DontShowOnScreen))
            shown = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QStringList dialogClassesOf(const QString &folder)
{
    // Matches a class that names QDialog as its first, public base, with or without final. A
    // forward declaration has no colon and is passed over.
    static const QRegularExpression declared(
        QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+QDialog\\b"));
    QStringList classes;
    for (const QString &header : sourcesOf(folder, {QStringLiteral("*.h")})) {
        auto it = declared.globalMatch(fileText(header));
        while (it.hasNext())
            classes << it.next().captured(1);
    }
    // The order must be that of a QMap's keys, since walkModalWindows() compares the two lists
    // entry by entry.
    classes.sort();
    return classes;
}

QStringList directModalLoops(const QString &folder, const QStringList &dialogClasses)
{
    const QStringList types =
        dialogClasses
        + QStringList{QStringLiteral("QDialog"),      QStringLiteral("QMessageBox"),
                      QStringLiteral("QFileDialog"),  QStringLiteral("QInputDialog"),
                      QStringLiteral("QColorDialog"), QStringLiteral("QFontDialog"),
                      QStringLiteral("QPrintDialog"), QStringLiteral("QProgressDialog")};
    const QString typeAlternatives = types.join(QLatin1Char('|'));
    // A variable of a dialog's type: "frmX name(", "frmX *name =", "auto *name = new frmX".
    const QRegularExpression variable(
        QStringLiteral("\\b(?:%1)\\s*[*&]?\\s*(\\w+)\\s*[({;=]|\\b(\\w+)\\s*=\\s*new\\s+(?:%1)\\b")
            .arg(typeAlternatives));
    // A modal loop started by the window itself; an override of exec() and
    // its call of the base's are the runner's road, not a loop of their own.
    const QRegularExpression bareExec(QStringLiteral("(?<![\\w.>:])exec\\(\\)"));
    // "int exec() override" has a space before exec and would match bareExec, so a line that
    // declares the function is skipped.
    const QRegularExpression declaration(QStringLiteral("\\bint\\s+(?:\\w+::)?exec\\(\\)"));
    QStringList found;
    const QStringList patterns{QStringLiteral("*.cpp"), QStringLiteral("*.h")};
    for (const QString &path : sourcesOf(folder, patterns)) {
        const QString text = fileText(path);
        QStringList names;
        auto it = variable.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // "QMessageBox box(" fills the first capture, "auto *box = new QMessageBox" the
            // second.
            names << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
        }
        names.removeDuplicates();
        names.removeAll(QString());
        // Stays unused when the file has no dialog variable: an empty group of names would match
        // any word before ".exec(", such as app.exec().
        QRegularExpression loop;
        if (!names.isEmpty())
            loop.setPattern(QStringLiteral("\\b(?:%1)\\s*(?:\\.|->)\\s*exec\\(")
                                .arg(names.join(QLatin1Char('|'))));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).section(QStringLiteral("//"), 0, 0);
            if (declaration.match(line).hasMatch())
                continue;
            const bool ownLoop = !names.isEmpty() && loop.match(line).hasMatch();
            if (ownLoop || bareExec.match(line).hasMatch())
                found << QStringLiteral("%1:%2: %3")
                             .arg(QDir(folder).relativeFilePath(path))
                             .arg(i + 1)
                             .arg(line.trimmed());
        }
    }
    return found;
}

void walkModalWindows(const QMap<QString, DialogFactory> &windows)
{
    const QString folder = testedFolder();
    // The walk knows every window the folder declares, and no other.
    QCOMPARE(QStringList(windows.keys()), dialogClassesOf(folder));
    const QStringList loops = directModalLoops(folder, windows.keys());
    QVERIFY2(loops.isEmpty(), qPrintable(loops.join(QLatin1Char('\n'))));

    const QByteArray answers = qgetenv("QELM_ANSWERS");
    qunsetenv("QELM_ANSWERS");
    // The service in use until now is held here and handed back after the loop.
    auto previous = setMessageService(std::make_unique<UnattendedMessageService>());
    // Faults are gathered, not verified inside the loop, because QVERIFY returns from the function
    // at once and would skip restoring the service and the environment.
    QStringList waited;
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        std::unique_ptr<QDialog> window = it.value()();
        if (!window) {
            waited << it.key() + QStringLiteral(": not made");
            continue;
        }
        ShowWatcher watcher;
        window->installEventFilter(&watcher);
        // The window is also the timer's context, so a window that answers at once takes its
        // pending timer with it when it is destroyed at the end of the turn.
        QPointer<QDialog> guard(window.get());
        // A window that waits is closed again, so the walk itself never hangs.
        QTimer::singleShot(3000, window.get(), [guard] {
            if (guard)
                guard->reject();
        });
        QElapsedTimer clock;
        clock.start();
        const int result = execModal(window.get());
        // A window the timer had to close answers Rejected as well, so the result alone cannot
        // tell it apart; its 3000 ms, over the 2000 allowed, does.
        if (watcher.shown || clock.elapsed() > 2000 || result != QDialog::Rejected)
            waited << QStringLiteral("%1: shown %2, %3 ms, result %4")
                          .arg(it.key())
                          .arg(watcher.shown)
                          .arg(clock.elapsed())
                          .arg(result);
    }
    setMessageService(std::move(previous));
    // A null value means the variable was not set, so it stays unset; one set to an empty text is
    // put back as empty.
    if (!answers.isNull())
        qputenv("QELM_ANSWERS", answers);
    QVERIFY2(waited.isEmpty(), qPrintable(waited.join(QLatin1Char('\n'))));
}

} // namespace qelm::test
