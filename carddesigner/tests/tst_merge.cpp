// Staff chosen from the staff database and merged into cards on label
// sheets, on SQLite and on PostgreSQL.

#include "carddesigner/tests/stafffixture.h"

#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/frmextfields.h"
#include "carddesigner/cards/frmselector.h"
#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/cards/stafftree.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/clslabelpageprops.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/layout/recordset.h"
#include "carddesigner/sheets/ctlpage.h"

#include "platform/core/scriptedmessageservice.h"
#include "suite/core/rtvconnection.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::cardola;
using namespace cardtest;

namespace {

// What the data-field picker hands to the designer.
class FakeDesigner : public QObject
{
    Q_OBJECT
public:
    // One line for each call, in the order the calls arrive, so a test can compare kind, arguments
    // and order at once.
    QStringList calls;
    // Invokable by name, since the picker's ItemForm also accepts a plain QObject that has no such
    // method.
    Q_INVOKABLE void AddTextObject(const QString &Text, const QString &Tag)
    {
        calls << QStringLiteral("Text %1 %2").arg(Text, Tag);
    }
    // The width comes before the height here, so 1700 by 1500 is recorded as "1700 1500".
    Q_INVOKABLE void AddPictureObject(const QString &Tag, qint32 Width, qint32 Height)
    {
        calls << QStringLiteral("Picture %1 %2 %3").arg(Tag).arg(Width).arg(Height);
    }
    Q_INVOKABLE void AddBarcodeObject(const QString &BarcodeString, const QString &BarcodeType)
    {
        calls << QStringLiteral("Barcode %1 %2").arg(BarcodeString, BarcodeType);
    }
};

// Reads the first column of the top-level nodes only, in the order shown.
QStringList nodeTexts(const QTreeWidget &tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(0);
    return texts;
}

// Gives "-" when the card has no such text item, which keeps an empty position apart from an item
// whose text is empty, as with a member who has no address.
QString cardText(ctlPage &page, int position, int item)
{
    ControlArray &texts = page.label(position)->TextObject();
    return texts.exists(item) ? static_cast<TextBox *>(texts[item])->Text() : QStringLiteral("-");
}

// Returns an empty string when the card holds no barcode, as the existence check comes before the
// element is used.
QString cardId(ctlPage &page, int position)
{
    ControlArray &barcodes = page.label(position)->BarcodeObject();
    return barcodes.exists(1) ? barcodes[1]->property("BarcodeString").toString() : QString();
}

} // namespace

// Each test points the library at a staff database, lays out one or two sheets, sets the chosen
// staff and the selected positions, and lets LoadLabelLayouts fill the cards. The sheets share the
// list of staff and the position reached in it through the library's data context, so the order in
// which they are filled decides who goes where.
class MergeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StaffFixture> m_sqlite;
    // Stays empty until a test opens the PostgreSQL backend, so a run on SQLite alone never makes
    // this fixture.
    std::unique_ptr<StaffFixture> m_postgres;
    // Connection string for each backend already set up, keyed by the number of the backend.
    QHash<int, QString> m_databases;
    // Path of the card layout saved by initTestCase; init makes it current again before each test.
    QString m_layout;

    // Makes the database of a backend on first use and keeps it for later tests. The connection
    // string is set on every call, because another test may have pointed the library elsewhere.
    void open(Backend backend)
    {
        if (!m_databases.contains(int(backend))) {
            // A reference to the member, so the new fixture is kept there and outlives this call.
            auto &fixture = backend == Backend::SQLite ? m_sqlite : m_postgres;
            fixture = std::make_unique<StaffFixture>(backend);
            m_databases.insert(int(backend), fixture->make(QStringLiteral("staff")));
        }
        library().DataContext()->setKdlDataConnectionString(m_databases.value(int(backend)));
    }

    // Shared rows for the tests that run on both backends; the column name must match the one each
    // test fetches.
    static void backends_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::newRow("SQLite") << Backend::SQLite;
        QTest::newRow("PostgreSQL") << Backend::PostgreSQL;
    }

    // Sheets of 2 x 2 labels.
    void layOut(ctlPage &page)
    {
        // The layout belongs to the library and not to the page, so all sheets of a test share it.
        // Two by two gives the positions 1 to 4.
        clsLabelLayout &layout = *library().CurrentPageLayout();
        layout.PageProps()->ItemsWide = 2;
        layout.PageProps()->ItemsHigh = 2;
        layout.PageProps()->LeftMargin = 100;
        layout.ItemProps()->Width = 600;
        layout.ItemProps()->Height = 400;
        library().ZoomDivisor = 10;
        // Called last, when the measures and the zoom are set.
        page.PageLoad();
    }

private slots:
    void initTestCase()
    {
        // The card: name, first address line, photograph and card identifier.
        TestLayout d;
        // The order fixes the numbers used below: text 1 is the name, text 2 the address line,
        // picture 1 the photograph and barcode 1 the card identifier.
        d.addText(QStringLiteral("DATA"), QStringLiteral("<<UserRealName>>"));
        d.addText(QStringLiteral("DATA"), QStringLiteral("<<Add1>>"), 100, 600);
        d.addPicture(QStringLiteral("<<UserImage>>"));
        d.addBarcode(FourLines(QStringLiteral("<<CardID>>")));
        SaveCardLayout(d.card, QString(), true);
        // The writer chose the file itself, so its path is kept here for init.
        m_layout = library().ItemLayoutPath;
    }

    // Puts back the library-wide state that the tests change, above all the staff list and the
    // position reached in it, which would otherwise make the next sheet start in the middle.
    void init()
    {
        library().ItemLayoutPath = m_layout;
        library().CompanyID.clear();
        library().DevMode = false;
        library().PageCount = 1;
        clsData &data = *library().DataContext();
        data.setColCurUsers({});
        data.setCurUsersPos(0);
    }

    void fillsTheStaffTree_data() { backends_data(); }
    void fillsTheStaffTree()
    {
        QFETCH(Backend, backend);
        if (backend == Backend::PostgreSQL)
            QELM_REQUIRE_POSTGRES();
        open(backend);
        QTreeWidget tree;
        QVERIFY(modGeneral::FillStaffTree(&tree));
        const QStringList everybody{QStringLiteral("Ann Archer"), QStringLiteral("Bob O'Neill"),
                                    QStringLiteral("Cyd Cole"),   QStringLiteral("Dee Evans"),
                                    QStringLiteral("Eve Fry"),    QStringLiteral("Fay Gale")};
        QCOMPARE(nodeTexts(tree), everybody);
        // The node shows the name and carries the member's identifier as its user data.
        QCOMPARE(tree.topLevelItem(1)->data(0, Qt::UserRole).toString(), StaffFixture::bob());
        QVERIFY(tree.topLevelItem(0)->isExpanded());

        // A company leaves out the other company's departments only.
        library().CompanyID = StaffFixture::companyA();
        // Filling the same tree again replaces the old nodes; otherwise the six earlier names
        // would still be in the list. Eve and Fay stay under either company.
        QVERIFY(modGeneral::FillStaffTree(&tree));
        QCOMPARE(nodeTexts(tree),
                 (QStringList{QStringLiteral("Ann Archer"), QStringLiteral("Bob O'Neill"),
                              QStringLiteral("Eve Fry"), QStringLiteral("Fay Gale")}));
        library().CompanyID = StaffFixture::companyB();
        QVERIFY(modGeneral::FillStaffTree(&tree));
        QCOMPARE(nodeTexts(tree),
                 (QStringList{QStringLiteral("Cyd Cole"), QStringLiteral("Dee Evans"),
                              QStringLiteral("Eve Fry"), QStringLiteral("Fay Gale")}));

        // The second argument picks the answer: 2 gives the department's identifier, 1 its name.
        // For Fay the result is an empty string.
        QCOMPARE(modGeneral::GetUserDepartment(StaffFixture::ann(), 2), QStringLiteral("{D1}"));
        QCOMPARE(modGeneral::GetUserDepartment(StaffFixture::ann(), 1), QStringLiteral("Sales"));
        QCOMPARE(modGeneral::GetUserDepartment(StaffFixture::fay(), 2), QString());
    }

    void anEmptyStaffTableFillsNothing()
    {
        // A fixture of its own, so the shared staff database keeps its rows. Later tests call
        // open, which sets the connection string again.
        StaffFixture empty(Backend::SQLite);
        library().DataContext()->setKdlDataConnectionString(
            empty.make(QStringLiteral("empty"), false));
        QTreeWidget tree;
        QVERIFY(!modGeneral::FillStaffTree(&tree));
        QCOMPARE(tree.topLevelItemCount(), 0);
    }

    void theSelectorCollectsTickedMembers()
    {
        open(Backend::SQLite);
        frmSelector selector;
        modGeneral::FillStaffTree(selector.tvwStaff());
        selector.ReturnKeys = true;
        // Nothing is set before OK is clicked; afterwards it holds a list, even an empty one. That
        // keeps "not answered" apart from "nobody chosen".
        QVERIFY(!selector.SelectedItems);
        selector.okClicked();
        QCOMPARE(*selector.SelectedItems, QStringList());

        // Dee is ticked before Bob, yet Bob comes first in the result: the list follows the tree
        // and not the order of ticking.
        selector.tvwStaff()->topLevelItem(3)->setCheckState(0, Qt::Checked);
        selector.tvwStaff()->topLevelItem(1)->setCheckState(0, Qt::Checked);
        selector.okClicked();
        QCOMPARE(*selector.SelectedItems, (QStringList{StaffFixture::bob(), StaffFixture::dee()}));

        // With this off, the same selection gives the names in place of the identifiers.
        selector.ReturnKeys = false;
        selector.selectAllClicked();
        selector.okClicked();
        QCOMPARE(selector.SelectedItems->size(), 6);
        QCOMPARE(selector.SelectedItems->first(), QStringLiteral("Ann Archer"));
    }

    void thePickerOffersTheStaffColumns()
    {
        open(Backend::SQLite);
        frmExtFields picker;
        picker.loadFields();
        QStringList names;
        for (int i = 0; i < picker.lstFields()->count(); ++i)
            names << picker.lstFields()->item(i)->text();
        QCOMPARE(names, frmExtFields::fieldNames());

        picker.insertSelected(); // no designer yet: nothing happens
        FakeDesigner designer;
        picker.ItemForm = &designer;
        for (const QString &name : {QStringLiteral("UserCardIdentifier"),
                                    QStringLiteral("UserImage"), QStringLiteral("Postcode")})
            picker.lstFields()->findItems(name, Qt::MatchExactly).first()->setSelected(true);
        picker.insertSelected();
        // The field decides the kind of item: the card identifier becomes a Code128 barcode with
        // its marker between hash marks, the photograph a picture of 1700 by 1500, and an ordinary
        // column a text tagged DATA.
        QCOMPARE(designer.calls, (QStringList{QStringLiteral("Barcode #<<CardID>># Code128"),
                                              QStringLiteral("Picture <<UserImage>> 1700 1500"),
                                              QStringLiteral("Text <<Postcode>> DATA")}));

        // A window that cannot take the items: the double click reports it and goes on.
        QObject notADesigner;
        // A plain object has none of the three methods; 438 is the Visual Basic number for a
        // member the object does not support.
        picker.ItemForm = &notADesigner;
        ScopedMessageScript script;
        emit picker.lstFields()->itemDoubleClicked(picker.lstFields()->item(0));
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(script->lastText().startsWith(QStringLiteral("Error in lstFields_DblClick : 438")));
    }

    void mergesAcrossSheets_data() { backends_data(); }
    void mergesAcrossSheets()
    {
        QFETCH(Backend, backend);
        if (backend == Backend::PostgreSQL)
            QELM_REQUIRE_POSTGRES();
        open(backend);
        ctlPage first;
        ctlPage second;
        layOut(first);
        layOut(second);
        library().PageCount = 2;
        clsData &data = *library().DataContext();
        // Five members for four selected positions, so one is left over for the later fill.
        data.setColCurUsers({StaffFixture::ann(), StaffFixture::bob(), StaffFixture::dee(),
                             StaffFixture::eve(), StaffFixture::fay()});
        first.colSelected = {2, 4};
        second.colSelected = {1, 3};
        ScopedMessageScript script;
        // The first sheet takes Ann and Bob and moves the shared position from 0 to 2; the second
        // goes on from there with Dee and Eve and leaves it at 4. Swapping the two calls would
        // swap the cards.
        first.LoadLabelLayouts();
        second.LoadLabelLayouts();
        QVERIFY(script->shown().isEmpty());

        QCOMPARE(cardText(first, 2, 1), QStringLiteral("Ann Archer"));
        QCOMPARE(cardText(first, 2, 2), QStringLiteral("1 High Street"));
        QCOMPARE(cardId(first, 2), QStringLiteral("123456789012"));
        QCOMPARE(cardText(first, 4, 1), QStringLiteral("Bob O'Neill"));
        QCOMPARE(cardText(second, 1, 1), QStringLiteral("Dee Evans"));
        QCOMPARE(cardText(second, 3, 1), QStringLiteral("Eve Fry"));
        QCOMPARE(cardText(first, 1, 1), QStringLiteral("-"));
        QCOMPARE(cardText(second, 2, 1), QStringLiteral("-"));
        QCOMPARE(data.CurUsersPos(), 4);
        // The flag must be down again after filling, and the record read for the last card closed.
        QVERIFY(!first.GeneratingPreview);
        QVERIFY(!data.CurRst()->isOpen());

        // Bob has no image row: his card is made, without a photograph.
        auto *bobPhoto = static_cast<PictureBox *>(first.label(4)->PictureObject()[1]);
        QVERIFY(!bobPhoto->hasDrawing());
        if (backend == Backend::SQLite)
            QVERIFY(static_cast<PictureBox *>(first.label(2)->PictureObject()[1])->hasDrawing());

        // The last member is placed by the next sheet that asks.
        second.colSelected = {4};
        second.LoadLabelLayouts();
        QCOMPARE(cardText(second, 4, 1), QStringLiteral("Fay Gale"));
        QCOMPARE(cardText(second, 4, 2), QString());           // no contact, so no address
        QCOMPARE(cardText(second, 1, 1), QStringLiteral("-")); // the sheet was cleared
        QCOMPARE(data.CurUsersPos(), 5);
    }

    void oneSheetCountsPositionsFilled()
    {
        open(Backend::SQLite);
        ctlPage page;
        layOut(page);
        clsData &data = *library().DataContext();
        // An identifier that matches nobody in the staff table, placed between two real members to
        // show that filling goes on after it.
        const QString stranger = QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}");
        data.setColCurUsers({StaffFixture::ann(), stranger, StaffFixture::fay()});
        // Positions are filled in the order of this list: Ann goes to 2, the unknown member leaves
        // 3 blank, Fay goes to 4, and nobody is left for 1.
        page.colSelected = {2, 3, 4, 1};
        ScopedMessageScript script;
        page.LoadLabelLayouts();
        QCOMPARE(cardText(page, 2, 1), QStringLiteral("Ann Archer"));
        QCOMPARE(cardText(page, 3, 1), QStringLiteral("-")); // nobody of that identifier
        QCOMPARE(cardText(page, 4, 1), QStringLiteral("Fay Gale"));
        QCOMPARE(cardText(page, 1, 1), QStringLiteral("-")); // more positions than staff
        // All three entries are used up; the unknown one counts although it made no card.
        QCOMPARE(data.CurUsersPos(), 3);
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(script->lastText().contains(stranger));
        QVERIFY(!page.GeneratingPreview);
    }

    // No database is opened and init has emptied the staff list, so the cards are built without a
    // record.
    void withoutStaffOrWithQuickPreviewTheMarkersShow()
    {
        ctlPage page;
        layOut(page);
        page.colSelected = {1, 3};
        page.LoadLabelLayouts();
        QCOMPARE(cardText(page, 1, 1), QStringLiteral("<<UserRealName>>"));
        QCOMPARE(cardText(page, 3, 2), QStringLiteral("<<Add1>>"));
        QCOMPARE(cardText(page, 2, 1), QStringLiteral("-"));

        // The quick preview ignores the selection: position 3 is selected, but the one card
        // appears at position 1.
        page.UseQuickPreview = true;
        page.colSelected = {3};
        page.LoadLabelLayouts();
        QCOMPARE(cardText(page, 1, 1), QStringLiteral("<<UserRealName>>"));
        QCOMPARE(cardText(page, 3, 1), QStringLiteral("-"));

        page.UseQuickPreview = false;
        // With no position selected the sheet is still cleared, which removes the preview card.
        page.colSelected.clear();
        page.LoadLabelLayouts();
        QCOMPARE(cardText(page, 1, 1), QStringLiteral("-"));
        QVERIFY(!page.GeneratingPreview);
    }

    void aFailureIsReportedAndEndsTheFilling()
    {
        open(Backend::SQLite);
        ctlPage page;
        layOut(page);
        clsData &data = *library().DataContext();
        data.setColCurUsers({StaffFixture::ann(), StaffFixture::bob()});
        // Closed after the staff are chosen, so the failure comes when the first member is read.
        data.KdlDataConnection()->close();
        page.colSelected = {1, 2};
        ScopedMessageScript script;
        page.LoadLabelLayouts();
        QCOMPARE(script->shown().size(), 1);
        QVERIFY(script->lastText().endsWith(QStringLiteral(" in LoadLabelLayouts")));
        QVERIFY(!page.GeneratingPreview);
        // The position had already moved past Ann when her record failed. Bob was not tried: the
        // position would then be 2, and only one message was shown.
        QCOMPARE(data.CurUsersPos(), 1);
    }
};

// As the classes with Q_OBJECT stand in this source file, their moc code is included after them.
QELM_TEST_MAIN(MergeTest)
#include "tst_merge.moc"
