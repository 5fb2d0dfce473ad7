// Labels that run past the paper, through the page layout window and the
// sheet container: OK to the window's question keeps the layout, File, Save
// Layout writes it, and the file reads back.

#include "carddesigner/geometry/pageproperties.h"
#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/sheets/ctlpagecontainer.h"

#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;

// Takes one over-tall layout from typed fields to disk and back. The page editor saves into the
// layout that library() shares, and the page container then writes that shared layout to a
// temporary file. A separate layout object reads the file, so the last checks cannot be met by
// values still in memory.
class OverPaperTest : public QObject
{
    Q_OBJECT

private slots:
    void okKeepsAndSavesTheLayout()
    {
        // The shared layout is overwritten with a blank one first, so nothing left in it can
        // supply the values checked later.
        clsLabelLayout empty;
        library().CurrentPageLayout()->copyFrom(empty);
        // Eight rows of 38 mm with 15 mm margins: 334 mm on A4's 297.
        PageProperties editor;
        // Lengths are typed in millimetres and stored in tenths, so 38 comes back as 380 and 297
        // as 2970; the two counts are stored as typed.
        const QList<std::pair<const char *, const char *>> fields{
            {"txtItemWidth", "63.5"}, {"txtItemHeight", "38"}, {"txtAboveBelow", "0"},
            {"txtLeftRight", "2.5"},  {"txtObjectsWide", "3"}, {"txtObjectsHigh", "8"},
            {"txtTop", "15"},         {"txtBottom", "15"},     {"txtLeft", "7.2"},
            {"txtRight", "7.2"},      {"txtPWidth", "210"},    {"txtPHeight", "297"}};
        for (const auto &[name, value] : fields)
            editor.field(QString::fromLatin1(name))->setText(QString::fromLatin1(value));
        {
            // One answer is enough: only the height is over, as 7.2 + 3 x 63.5 + 2 x 2.5 + 7.2 =
            // 209.9 stays within 210.
            ScopedMessageScript script({QStringLiteral("ok")});
            QVERIFY(editor.Save());
            QCOMPARE(script->shown().size(), 1);
            QVERIFY(script->lastText().startsWith(
                QLatin1String("The Properties you have entered exceed the Paper Height")));
        }
        QCOMPARE(library().CurrentPageLayout()->PageProps()->ItemsHigh, 8);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tall.pgv"));
        // Made by its registered name, not its constructor; qobject_cast below gives null if that
        // name yields another type.
        std::unique_ptr<QObject> made(
            CreateObject(QStringLiteral("Qelm_Cardola.ctlPageContainer")));
        auto *container = qobject_cast<ctlPageContainer *>(made.get());
        QVERIFY(container);
        {
            // Here the scripted answer is the path itself, which the save takes as its file name
            // and keeps as CurrentLayoutFile.
            ScopedMessageScript script({file});
            container->SaveLayoutFile();
            QCOMPARE(script->lastText(), QStringLiteral("Successfully Created\n\n") + file);
        }
        QCOMPARE(container->CurrentLayoutFile(), file);

        clsLabelLayout read;
        read.LoadLayOutFromFile(file);
        QCOMPARE(read.PageProps()->ItemsHigh, 8);
        QCOMPARE(read.ItemProps()->Height, 380);
        QCOMPARE(read.PageProps()->Height, 2970);
    }
};

QELM_TEST_MAIN(OverPaperTest)
#include "tst_overpaper.moc"
