// The designer's card is its model: what the grips, a move, typing and the
// stacking order dialog do on the item widgets reaches the model, and the
// layout saved from it, read back as plain data.

#include "carddesigner/cards/cardlayoutreader.h"
#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/designer/frmobjectorder.h"
#include "carddesigner/designer/sizer.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "designerfixture.h"

#include "platform/core/scriptedmessageservice.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;

namespace {

QStringList savedTags(const QList<ReadCardItem> &items)
{
    QStringList tags;
    for (const ReadCardItem &read : items)
        tags << read.item.tag;
    return tags;
}

} // namespace

class DesignerModelTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void init() { designertest::resetLibrary(); }

    void gripsMoveAndTypingReachTheSavedLayout()
    {
        const QString path = m_dir.filePath(QStringLiteral("grips.kdl"));
        ScopedMessageScript script({"Name", path});
        designertest::ShownDesigner d;
        frmItemProperties &w = d.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.AddTextObject(QStringLiteral("Harbour Care"), QString());
        QWidget *item = w.Txt().element(1);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        QCOMPARE(w.sizer()->BoundControl(), item);

        // At 15 twips a pixel: the bottom-right grip dragged 20 x 10 pixels
        // makes the 1890 x 330 text 2190 x 480; in move mode a drag of
        // 30 x 12 pixels moves it from (1555, 1435) to (2005, 1615).
        QLabel *corner = w.sizer()->grip(7);
        designertest::drag(corner, corner->rect().center(), QPoint(20, 10));
        w.MoveItem();
        const QPoint on =
            w.sizer()->mapFrom(w.picLayout(), item->mapTo(w.picLayout(), QPoint(10, 10)));
        designertest::drag(w.sizer(), on, on + QPoint(30, 12));
        w.clickSurface();
        // Typed at the end of the text.
        QTest::keyClick(item, Qt::Key_End);
        QTest::keyClicks(item, QStringLiteral(" Ltd"));
        w.selectItem(item);
        w.AlignText(2);

        const CardItem &shown = w.model().items.at(0);
        QCOMPARE(shown.text, QStringLiteral("Harbour Care Ltd"));
        QCOMPARE(QList<double>({shown.left, shown.top, shown.width, shown.height}),
                 QList<double>({2005, 1615, 2190, 480}));

        w.SaveAsTemplate();
        CardLayoutContent saved;
        ReadCardLayoutContent(path, saved);
        QCOMPARE(saved.items.size(), 1);
        const CardItem &text = saved.items.at(0).item;
        QCOMPARE(text.text, QStringLiteral("Harbour Care Ltd"));
        QCOMPARE(QList<double>({text.left, text.top, text.width, text.height}),
                 QList<double>({2005, 1615, 2190, 480}));
        QCOMPARE(text.alignment, 2);
        QVERIFY(!w.hasUnsavedChanges());
    }

    void stackingOrderReordersTheModelAndTheSavedLayout()
    {
        const QString path = m_dir.filePath(QStringLiteral("order.kdl"));
        ScopedMessageScript script({"One", "Two", "Three", path});
        designertest::ShownDesigner d;
        frmItemProperties &w = d.window;
        w.AddTextObject(QStringLiteral("first"), QString());
        w.AddTextObject(QStringLiteral("second"), QString());
        w.AddTextObject(QStringLiteral("third"), QString());
        w.AddPictureObject(QStringLiteral("<<UserImage>>"), 1200, 1500);
        const QImage placeholder = w.model().items.at(0).picture;
        QVERIFY(!placeholder.isNull());
        // A removed item is not listed.
        w.AddBarcodeObject(QString(), QString());
        w.RemoveItem(frmItemProperties::ItemKind::Barcode);

        frmObjectOrder order;
        order.DesignerForm = &w;
        order.fillLists();
        QCOMPARE(order.lstControls()->count(), 4);
        order.lstControls()->setCurrentRow(1);
        order.downClicked();
        order.okClicked();

        QStringList tags;
        for (const CardItem &item : w.model().items)
            tags << item.tag;
        QCOMPARE(tags, (QStringList{"One", "Three", "Two", "<<UserImage>>"}));
        QCOMPARE(w.itemView(2), w.Txt().element(2));
        // The photograph, now in front on a new box, still shows its
        // placeholder there and on the face.
        QCOMPARE(w.model().items.at(3).picture, placeholder);
        auto *photo = qobject_cast<PictureBox *>(w.itemView(3));
        QVERIFY(photo);
        QCOMPARE(photo->Image(), placeholder);

        w.SaveAsTemplate();
        CardLayoutContent saved;
        ReadCardLayoutContent(path, saved);
        QCOMPARE(savedTags(saved.items), (QStringList{"One", "Three", "Two", "<<UserImage>>"}));
    }
    void newItemsStartAsTheTemplatesOfTheirKinds()
    {
        // The container's text colours are taken when the designer opens.
        const QScopedValueRollback fore(library().DefTextColor, quint32(0x112233));
        const QScopedValueRollback back(library().DefTextBackColor, quint32(0x00EEFF));
        const QString path = m_dir.filePath(QStringLiteral("start.kdl"));
        ScopedMessageScript script({"Title", path});
        designertest::ShownDesigner d;
        frmItemProperties &w = d.window;
        w.AddTextObject(QStringLiteral("Harbour Care"), QString());
        w.AddPictureObject(QString(), 0, 0);
        w.AddBarcodeObject(QString(), QString());

        // Centred on the 4800 x 3000 card: a text of 1890 x 330 in the
        // application's font, a picture of 1230 x 960 with none chosen, a
        // barcode of 2325 x 705 250 twips above the bottom; each 100 twips
        // down and right of that, as the first item after its kind's template.
        const QFont font = QApplication::font();
        const CardItem &text = w.model().items.at(1);
        QCOMPARE(QList<double>({text.left, text.top, text.width, text.height}),
                 QList<double>({1555, 1435, 1890, 330}));
        QCOMPARE(text.fontName, font.family());
        QCOMPARE(text.fontSize, font.pointSizeF());
        QCOMPARE(text.foreColor, 0x112233u);
        QCOMPARE(text.backColor, 0x00EEFFu);
        QCOMPARE(w.itemView(1)->font().family(), font.family());
        const CardItem &picture = w.model().items.at(0);
        QCOMPARE(QList<double>({picture.left, picture.top, picture.width, picture.height}),
                 QList<double>({1885, 1120, 1230, 960}));
        QCOMPARE(picture.tag, QStringLiteral("Picture"));
        const CardItem &barcode = w.model().items.at(2);
        QCOMPARE(QList<double>({barcode.left, barcode.top, barcode.width, barcode.height}),
                 QList<double>({1337.5, 2145, 2325, 705}));

        w.SaveAsTemplate();
        CardLayoutContent saved;
        ReadCardLayoutContent(path, saved);
        QCOMPARE(saved.items.size(), 3);
        QCOMPARE(saved.items.at(1).item.fontName, font.family());
        QCOMPARE(saved.items.at(1).item.foreColor, 0x112233u);
    }
};

QELM_TEST_MAIN(DesignerModelTest)
#include "tst_designermodel.moc"
