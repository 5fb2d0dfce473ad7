// The one modal runner in a run nobody watches: windows answer from
// QELM_ANSWERS or Cancel without being shown, a default Retry gives up when
// asked again, and every folder of the suite that declares a modal window
// walks all of them through the runner.

#include "platform/messageservice.h"
#include "platform/modalwindow.h"
#include "platform/core/programlog.h"
#include "platform/core/unattendedmessageservice.h"

#include "modalwalk.h"
#include "testsupport.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// A window with an OK that checks its entry, as the suite's windows do.
class AskName : public QDialog
{
public:
    // AskName has no Q_OBJECT, so its meta-object still reports QDialog; that is the class name
    // the logged lines below carry.
    AskName()
    {
        setWindowTitle(QStringLiteral("Name"));
        name = new QLineEdit(this);
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] {
            if (!name->text().isEmpty())
                accept();
        });
    }
    QLineEdit *name = nullptr;
};

// Installs an unattended service loaded with the given comma-separated answers and returns the one
// it replaced, which the caller must hand back to setMessageService at the end. The variable is
// set just around the construction, so the answers must be picked up there, and nothing built
// later inherits them.
std::unique_ptr<MessageService> unattended(const QByteArray &answers)
{
    qputenv("QELM_ANSWERS", answers);
    auto previous = setMessageService(std::make_unique<UnattendedMessageService>());
    qunsetenv("QELM_ANSWERS");
    return previous;
}

} // namespace

class TestModalRunner : public QObject
{
    Q_OBJECT

private slots:
    void windowsAnswerWithoutBeingShown()
    {
        // The counts at the end are exact totals, so lines left in the log by an earlier run would
        // break them.
        QFile::remove(programLogPath());
        auto previous = unattended("ok,ok,cancel");
        AskName filled;
        filled.name->setText(QStringLiteral("Ann"));
        QCOMPARE(execModal(&filled), int(QDialog::Accepted));
        // OK goes through the window's own button: an empty entry is refused.
        AskName empty;
        // The second ok is used up here, but the click finds no text and accept() is not called,
        // so the result is Rejected although the answer was OK.
        QCOMPARE(execModal(&empty), int(QDialog::Rejected));
        AskName cancelled;
        cancelled.name->setText(QStringLiteral("Bob"));
        QCOMPARE(execModal(&cancelled), int(QDialog::Rejected));
        AskName byDefault;
        byDefault.name->setText(QStringLiteral("Cat"));
        // The three answers are spent by now, so this window and the plain widget after it get the
        // default, Cancel.
        QCOMPARE(execModal(&byDefault), int(QDialog::Rejected));
        QWidget plain;
        QCOMPARE(execModal(&plain), int(QDialog::Rejected));
        QVERIFY(!filled.isVisible());
        QVERIFY(!byDefault.isVisible());
        QVERIFY(!plain.isVisible());
        setMessageService(std::move(previous));
        const QString log = QString::fromUtf8(test::fileBytes(programLogPath()));
        // The log records the answer and not the result: OK stands twice, for filled and for
        // empty, and Cancel twice, for cancelled and byDefault. The plain widget has no title,
        // hence the empty field in its line.
        QCOMPARE(log.count(QStringLiteral("DLG|Window|Name|QDialog: OK")), 2);
        QCOMPARE(log.count(QStringLiteral("DLG|Window|Name|QDialog: Cancel")), 2);
        QCOMPARE(log.count(QStringLiteral("DLG|Window||QWidget: Cancel")), 1);
    }

    void aDefaultRetryGivesUpWhenAskedAgain()
    {
        auto previous = unattended("retry");
        const auto ask = [](const QString &text, int style) {
            return MsgBox(text, style | vbCritical, QStringLiteral("Load"));
        };
        // Asked for, Retry stands; by default it is tried once more only.
        QCOMPARE(ask(QStringLiteral("broken"), vbRetryCancel), int(vbRetry));
        QCOMPARE(ask(QStringLiteral("broken"), vbRetryCancel), int(vbRetry));
        QCOMPARE(ask(QStringLiteral("broken"), vbRetryCancel), int(vbCancel));
        // The repeat limit does not carry over from the box before: a new text with Retry as its
        // second, default button gets Retry once more, and its repeat gets Abort, as this box has
        // no Cancel.
        QCOMPARE(ask(QStringLiteral("other"), vbAbortRetryIgnore | vbDefaultButton2), int(vbRetry));
        QCOMPARE(ask(QStringLiteral("other"), vbAbortRetryIgnore | vbDefaultButton2), int(vbAbort));
        setMessageService(std::move(previous));
    }

    void directModalLoopsAreFound()
    {
        QTemporaryDir folder;
        test::writeBytes(folder.filePath(QStringLiteral("frmx.h")),
                         "class frmX : public QDialog\n{\n    int exec() override;\n};\n");
        test::writeBytes(folder.filePath(QStringLiteral("frmx.cpp")),
                         "int frmX::exec()\n{\n    return QDialog::exec();\n}\n"
                         "void a()\n{\n    frmX window(this);\n    window.exec();\n}\n"
                         "void b()\n{\n    auto *d = new QDialog;\n    d->exec(); // waits\n}\n"
                         "void c()\n{\n    QSqlQuery q;\n    q.exec();\n    execModal(&w);\n}\n"
                         "void frmX::run()\n{\n    exec();\n}\n");
        QCOMPARE(test::dialogClassesOf(folder.path()), QStringList{QStringLiteral("frmX")});
        const QStringList loops = test::directModalLoops(folder.path(), {QStringLiteral("frmX")});
        QCOMPARE(loops.size(), 3);
        QVERIFY(loops.at(0).startsWith(QStringLiteral("frmx.cpp:8:")));
        QVERIFY(loops.at(1).startsWith(QStringLiteral("frmx.cpp:13:")));
        QVERIFY(loops.at(2).startsWith(QStringLiteral("frmx.cpp:23:")));
    }

    void everyFolderWithModalWindowsWalksThem()
    {
        // The suite's folders with tests of their own: each that declares a
        // dialog has the walk over its windows.
        const QString root =
            QDir::cleanPath(qEnvironmentVariable("QELM_TEST_DATA") + QStringLiteral("/../../.."));
        QStringList missing;
        // Each folder named tests below the root stands for its parent, the folder whose dialog
        // classes are looked up.
        QDirIterator it(root, {QStringLiteral("tests")}, QDir::Dirs, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString tests = it.next();
            if (tests.contains(QLatin1String("/build")) || tests.contains(QLatin1String("/.git")))
                continue;
            const QString folder = QFileInfo(tests).path();
            if (test::dialogClassesOf(folder).isEmpty())
                continue;
            bool walked = false;
            for (const QString &name : QDir(tests).entryList({QStringLiteral("tst_*.cpp")})) {
                const QByteArray text = test::fileBytes(QDir(tests).filePath(name));
                walked = walked || text.contains("walkModalWindows(");
            }
            // Folders are gathered rather than failed at once, so one run names all that lack the
            // walk.
            if (!walked)
                missing << QDir(root).relativeFilePath(folder);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QELM_TEST_MAIN(TestModalRunner)
#include "tst_modalrunner.moc"
