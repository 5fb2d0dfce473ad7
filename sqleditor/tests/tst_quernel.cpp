/*
 * Drives the SQL editor control through its public members and checks the text, colours and
 * visibility it leaves. Most steps put text into the inner editor, call CheckSyntax and read the
 * colours back character by character. The application name is shared by all controls in the
 * process, so init clears it before each test.
 */
#include "quernel.h"

#include <platform/colors.h>
#include <platform/core/componentregistry.h>
#include <platform/core/settings.h>
#include "testsupport.h"

#include <QFrame>
#include <QListWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using qelm::sqleditor::Quernel;

namespace {

// The colour of one character of the editor; black where none was given.
quint32 colourAt(QTextEdit *editor, int position)
{
    QTextCursor cursor(editor->document());
    // charFormat describes the character before the cursor, so the cursor stands one past the
    // wanted position: character 0 is read from position 1.
    cursor.setPosition(position + 1);
    const QBrush brush = cursor.charFormat().foreground();
    return brush.style() == Qt::NoBrush ? 0 : fromQColor(brush.color());
}

QString colourOf(QTextEdit *editor, int from, int length)
{
    QStringList colours;
    for (int p = from; p < from + length; ++p)
        colours << QString::number(colourAt(editor, p), 16);
    // Each colour stays once, in order of first appearance, so "ff0000,0" means that the run
    // starts in ff0000 and has black somewhere after it.
    colours.removeDuplicates();
    return colours.join(u',');
}

} // namespace

class TestQuernel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyEditorBecomesASelectedBlackSpace();
    void keywordsColouredInTheEditor();
    void coloursComeFromTheApplicationsSettings();
    void openAndCloseOnlyShowAndHide();
    void createdAndDrivenByProgId();
};

void TestQuernel::init()
{
    Quernel::settAppName(QString());
}

void TestQuernel::emptyEditorBecomesASelectedBlackSpace()
{
    Quernel q;
    q.CheckSyntax();
    QCOMPARE(q.editor()->toPlainText(), QStringLiteral(" "));
    const QTextCursor cursor = q.editor()->textCursor();
    // The space is left selected, so the next character typed replaces it.
    QCOMPARE(cursor.selectionStart(), 0);
    QCOMPARE(cursor.selectionEnd(), 1);
    QCOMPARE(colourAt(q.editor(), 0), 0u);
}

void TestQuernel::keywordsColouredInTheEditor()
{
    Quernel q;
    q.editor()->setPlainText(QStringLiteral("select * from t"));
    q.CheckSyntax();
    QCOMPARE(q.editor()->toPlainText(), QStringLiteral("SELECT * FROM T "));
    // The range is the whole statement without the trailing space that the check adds. FROM starts
    // at 9, and the table name at 14 takes the keyword colour too.
    QCOMPARE(colourOf(q.editor(), 0, 15), QStringLiteral("ff0000,0"));
    QCOMPARE(colourOf(q.editor(), 9, 4), QStringLiteral("ff0000"));
    QCOMPARE(colourAt(q.editor(), 14), 0xFF0000u);

    q.editor()->setPlainText(QStringLiteral("DELETE FROM t WHERE x IN (1)"));
    q.CheckSyntax();
    // The table name after FROM goes to capitals, while x at 20 keeps its case and stays black, as
    // does "(1)" at 25 to 27.
    QCOMPARE(q.editor()->toPlainText(), QStringLiteral("DELETE FROM T WHERE x IN (1) "));
    QCOMPARE(colourOf(q.editor(), 0, 6), QStringLiteral("ff00"));
    QCOMPARE(colourOf(q.editor(), 22, 2), QStringLiteral("ff00"));
    QCOMPARE(colourAt(q.editor(), 20), 0u);
    QCOMPARE(colourOf(q.editor(), 25, 3), QStringLiteral("0"));

    // Checked twice, the text stays as it is.
    q.CheckSyntax();
    QCOMPARE(q.editor()->toPlainText(), QStringLiteral("DELETE FROM T WHERE x IN (1) "));
    QCOMPARE(colourOf(q.editor(), 0, 6), QStringLiteral("ff00"));
}

void TestQuernel::coloursComeFromTheApplicationsSettings()
{
    const QString app = QStringLiteral("QuernelHost");
    SaveSetting(app, QStringLiteral("Options"), QStringLiteral("SQLViewColor"), 255);
    // Text that is no number gives ff00 for DROP below, the same colour that DELETE gets when no
    // application is named.
    SaveSetting(app, QStringLiteral("Options"), QStringLiteral("SQLEditColor"), "green please");
    Quernel first;
    Quernel second;
    // One name for the whole process, whichever control it was set on.
    first.setProperty("tAppName", app);
    QCOMPARE(Quernel::tAppName(), app);

    second.editor()->setPlainText(QStringLiteral("select x"));
    second.CheckSyntax();
    QCOMPARE(colourOf(second.editor(), 0, 6), QStringLiteral("ff"));
    second.editor()->setPlainText(QStringLiteral("drop x"));
    second.CheckSyntax();
    QCOMPARE(colourOf(second.editor(), 0, 4), QStringLiteral("ff00"));

    // The settings are only read.
    const QString before = QString::fromUtf8(qelm::test::fileBytes(settingsFilePath(app)));
    second.CheckSyntax();
    QCOMPARE(QString::fromUtf8(qelm::test::fileBytes(settingsFilePath(app))), before);
}

void TestQuernel::openAndCloseOnlyShowAndHide()
{
    Quernel q;
    q.resize(300, 200);
    // The control has to be on screen, because isVisible is false for a child of a hidden parent
    // whatever the child's own state.
    q.show();
    QCOMPARE(q.editor()->geometry(), QRect(0, 0, 300, 200));
    q.editor()->setPlainText(QStringLiteral("select"));
    q.CloseScript();
    QVERIFY(!q.editor()->isVisible());
    q.OpenScript(QString());
    // An empty path changes nothing: it leaves the hidden editor hidden here and the shown one
    // shown at the end.
    QVERIFY(!q.editor()->isVisible());
    q.OpenScript(QStringLiteral("/no/such/script.sql"));
    QVERIFY(q.editor()->isVisible());
    QCOMPARE(q.editor()->toPlainText(), QStringLiteral("select"));
    q.OpenScript(QString());
    QVERIFY(q.editor()->isVisible());
}

void TestQuernel::createdAndDrivenByProgId()
{
    std::unique_ptr<QObject> object(CreateObject(QStringLiteral("QuernelOCX.Quernel")));
    auto *q = qobject_cast<Quernel *>(object.get());
    QVERIFY(q);
    QCOMPARE(q->popupStyle(), Quernel::Classic);
    QVERIFY(q->referenceFilePath().isEmpty());
    // The control is not shown in this test, so isVisible would be false in any case; isVisibleTo
    // asks whether the parts would appear along with it.
    QVERIFY(!q->popupFrame()->isVisibleTo(q));
    QVERIFY(!q->popupShadow()->isVisibleTo(q));
    QCOMPARE(q->nameList()->font().family(), QStringLiteral("Verdana"));
    CallByName(object.get(), QStringLiteral("tAppName"), CallType::Let, {QStringLiteral("Late")});
    QCOMPARE(Quernel::tAppName(), QStringLiteral("Late"));
    q->editor()->setPlainText(QStringLiteral("from t"));
    CallByName(object.get(), QStringLiteral("CheckSyntax"), CallType::Method);
    QCOMPARE(q->editor()->toPlainText(), QStringLiteral("FROM T "));
}

QELM_TEST_MAIN(TestQuernel)
#include "tst_quernel.moc"
