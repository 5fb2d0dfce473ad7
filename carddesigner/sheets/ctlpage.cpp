/*
 * Shows one sheet of cards and drives its filling, preview and printing. PageLoad takes the scaled
 * page layout from the shared library state and rebuilds the card instances; LoadLabelLayouts then
 * fills those named in colSelected, and DrawPrintPreview or printSheet puts the filled cards out.
 * Filling and drawing address cards by position, so PageLoad has to run first. The position in the
 * staff list is shared through the library's data context, so the order in which sheets are filled
 * decides who lands where.
 */
#include "ctlpage.h"

#include "carddesigner/layout/sheetscale.h"
#include "carddesigner/layout/staffrecord.h"

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/itemlayoutreader.h"
#include "carddesigner/cards/modgeneral.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/geometry/frmsheetproperties.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/model/cardrenderer.h"
#include "carddesigner/printing/frmprintpreview.h"
#include "carddesigner/printing/printrun.h"
#include "carddesigner/sheets/sheetprinter.h"

#include "platform/colors.h"
#include "platform/core/componentregistry.h"
#include "platform/drawingsurface.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/printersurface.h"
#include "platform/core/vbrt.h"

#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>

QELM_REGISTER_COMPONENT("Qelm_Cardola.ctlPage", qelm::cardola::ctlPage)

namespace qelm::cardola {

ctlPage::ctlPage(QWidget *parent) : QWidget(parent)
{
    m_pageView = new PictureBox(this);
    m_pageView->setObjectName(QStringLiteral("picPageView"));
    m_pageView->setBackColor(qint32(vbApplicationWorkspace));
    m_labels = new ControlArray(QStringLiteral("Label"), m_pageView,
                                [](QWidget *p) { return new ctlLabel(p); });
    m_cardPrint = new PictureBox(this);
    m_cardPrint->setObjectName(QStringLiteral("picCardPrint"));
    m_cardPrint->hide();
    m_temp = new PictureBox(this);
    m_temp->setObjectName(QStringLiteral("picTemp"));
    m_temp->hide();

    m_menu = new QMenu(QStringLiteral("Page"), this);
    m_menu->setObjectName(QStringLiteral("mnuPage"));
    m_add = m_menu->addAction(QStringLiteral("Add New Page"));
    m_add->setObjectName(QStringLiteral("mnuPageAdd"));
    m_menu->addSeparator()->setObjectName(QStringLiteral("mnuPageBrk1"));
    m_remove = m_menu->addAction(QStringLiteral("Remove Page"));
    m_remove->setObjectName(QStringLiteral("mnuPageRemove"));
    // The first sheet of a container cannot go.
    m_remove->setEnabled(library().PageCount >= 2);
    // The sheet only passes the wish on: adding or removing pages is left to whoever handles these
    // signals.
    connect(m_add, &QAction::triggered, this, &ctlPage::AddNewPage);
    connect(m_remove, &QAction::triggered, this, &ctlPage::RemovePage);
}

ctlPage::~ctlPage() = default;

void ctlPage::setMousePointer(qint32 shape)
{
    m_mousePointer = vb::CInt(shape);
    applyMousePointer(this, m_mousePointer);
}

ctlLabel *ctlPage::label(int index) const
{
    return static_cast<ctlLabel *>(m_labels->element(index));
}

double ctlPage::sheetWidth() const
{
    return Extender::width(this);
}

double ctlPage::sheetHeight() const
{
    return Extender::height(this);
}

void ctlPage::PageLoad(QObject *tLabelLayout)
{
    Q_UNUSED(tLabelLayout)
    DrawnOnce = true;
    LibraryState &state = library();
    // Assigns only the SheetScale part of this object: the layout fields are replaced together,
    // and the sheet's other fields stay as they are.
    static_cast<SheetScale &>(*this) =
        SheetScale::of(*state.CurrentPageLayout(), state.ZoomDivisor);

    const qint32 width = controlWidth();
    const qint32 height = controlHeight();
    Extender::resize(this, width, height);
    Extender::setWidth(m_cardPrint, iWidth);
    Extender::setHeight(m_cardPrint, iHeight);

    // The old instances are emptied and removed before any new one is loaded, because the loop
    // below uses the indexes from 1 upward again.
    ClearLabels();
    UnloadLabels();

    // Each label is placed from its left and upper neighbours, as the sheet
    // has always done; the result is the margin plus whole steps.
    qint32 n = 1;
    // n runs as (row - 1) * pItemsWide + column, so label(n - 1) is the left neighbour and label(n
    // - pItemsWide) the one above; this order loads both before they are asked for. With 2
    // columns, card 3 takes its top from card 1. With a left margin of 300, cards 5000 wide and a
    // gap of 200, column 2 starts at 5500.
    for (qint32 row = 1; row <= pItemsHigh; ++row) {
        for (qint32 column = 1; column <= pItemsWide; ++column) {
            const qint32 left =
                column == 1 ? pLeftMargin
                            : vb::CLng(Extender::left(label(n - 1)) + iWidth + pHorizontalSpacing);
            const qint32 top =
                row == 1
                    ? pTopMargin
                    : vb::CLng(Extender::top(label(n - pItemsWide)) + iHeight + pVerticalSpacing);
            LoadItem(n, left, top, iHeight, iWidth);
            ++n;
        }
    }
}

void ctlPage::LoadItem(qint32 Index, qint32 iLeft, qint32 iTop, qint32 iHeight, qint32 iWidth)
{
    auto *card = static_cast<ctlLabel *>(m_labels->load(Index));
    // The cards' faces are drawn at the sheet's zoom; a divisor of 10 is the
    // real size.
    const qint16 divisor = library().ZoomDivisor;
    // A divisor of 20 gives a scale of 0.5 and 10 gives 1; a divisor of 0 counts as 1, which
    // avoids dividing by zero.
    card->setDisplayScale(10.0 / (divisor == 0 ? 1 : divisor));
    Extender::setWidth(card, iWidth);
    Extender::setHeight(card, iHeight);
    Extender::setLeft(card, iLeft);
    Extender::setTop(card, iTop);
    card->setVisible(true);
}

void ctlPage::UnloadLabels()
{
    const int count = m_labels->count();
    for (int i = 1; i < count; ++i)
        m_labels->unload(i);
}

void ctlPage::ClearLabels()
{
    const int count = m_labels->count();
    for (int i = 1; i < count; ++i) {
        ctlLabel *card = label(i);
        card->UnloadItems();
        card->ResetBackground();
    }
}

qint16 ctlPage::LabelLeft(qint16 LabelIndex) const
{
    return vb::CInt(Extender::left(label(LabelIndex)));
}

qint16 ctlPage::LabelTop(qint16 LabelIndex) const
{
    return vb::CInt(Extender::top(label(LabelIndex)));
}

void ctlPage::buildCard(qint32 position)
{
    // Hands the card's own item objects to the layout reader together with the card, so the
    // current layout file is built into this one instance. The position must have been loaded by
    // PageLoad.
    ctlLabel *card = label(position);
    LoadItemLayout(library().ItemLayoutPath, card->ItemObject(), card->TextObject(),
                   card->PictureObject(), card->BarcodeObject(), card);
}

// Takes one of three routes after clearing the cards: a quick preview fills position 1 alone, an
// empty staff list gives the selected positions the same card, and otherwise staff and positions
// are paired in order.
void ctlPage::LoadLabelLayouts()
{
    // However the filling ends, the host may take commands again and no
    // record stays behind.
    struct Finish
    {
        ctlPage *page;
        ~Finish()
        {
            page->GeneratingPreview = false;
            library().DataContext()->setCurRst(nullptr);
        }
    } finish{this};
    GeneratingPreview = true;
    // The filling reports its own failures, as the sheet always has.
    const auto report = [] {
        // Must run inside a catch block, since it reads the exception now being handled.
        const VbError e = errorOf(std::current_exception());
        MsgBox(QStringLiteral("%1 - %2 in LoadLabelLayouts").arg(e.number()).arg(e.description()));
        // With the developer switch on the filling goes on past a failure.
        return library().DevMode;
    };
    try {
        ClearLabels();
    } catch (...) {
        if (!report())
            return;
    }
    if (UseQuickPreview) {
        try {
            buildCard(1);
        } catch (...) {
            report();
        }
        return;
    }
    clsData &data = *library().DataContext();
    if (data.ColCurUsers().isEmpty()) {
        for (qint32 position : std::as_const(colSelected)) {
            try {
                buildCard(position);
            } catch (...) {
                if (!report())
                    return;
            }
        }
        return;
    }

    QStringList notFound;
    // CurUsersPos is the zero-based index of the next member and outlives this call. Starting from
    // 0 with 6 staff and two sheets of 4 positions, the first sheet takes members 0 to 3 and the
    // second 4 and 5; the loop then stops and the last two positions stay empty.
    for (qsizetype i = 1; i <= colSelected.size(); ++i) {
        if (data.CurUsersPos() >= data.ColCurUsers().size())
            break;
        const QString userId = data.ColCurUsers().at(data.CurUsersPos());
        // The member counts as placed even when the filling fails.
        if (library().PageCount == 1)
            data.setCurUsersPos(qint32(i));
        else
            data.setCurUsersPos(data.CurUsersPos() + 1);
        try {
            // The record is the data context's current one just while this card is built; both the
            // normal end and the catch block clear it, so the next member starts without it.
            data.setCurRst(StaffRecord::open(data, userId));
            Recordset *record = data.CurRst();
            // A member without a staff row leaves the position empty.
            if (StaffRecord::found(*record)) {
                buildCard(colSelected.at(i - 1));
                // A null name is stored as empty text, which makes DrawPrintPreview report a
                // barcode failure without a name.
                const QVariant name = record->Fields(QStringLiteral("UserRealName"));
                label(colSelected.at(i - 1))
                    ->setStaffName(name.isNull() ? QString() : name.toString());
            } else
                notFound.append(userId);
            data.setCurRst(nullptr);
        } catch (...) {
            data.setCurRst(nullptr);
            // Leaves the loop but not the method, so members already found missing are still
            // reported below.
            if (!report())
                break;
        }
    }
    if (!notFound.isEmpty())
        StaffRecord::reportNotFound(notFound);
}

namespace {

const QString LayoutFilter = QStringLiteral("Cardola Page Layout (*.pgv)");

QString withLayoutExtension(const QString &name)
{
    // The test is case-sensitive: "a.pgv" stays as it is, while "a" becomes "a.pgv".
    return name.endsWith(QLatin1String(".pgv")) ? name : name + QStringLiteral(".pgv");
}

} // namespace

void ctlPage::PrintPreview()
{
    // Held until the method returns, so it covers both the preview window and the printing that
    // may follow.
    PrintRun run;
    if (run.refused())
        return;
    frmPrintPreview preview(window());
    preview.objPage = this;
    // The preview shows the sheet at life size, whatever its zoom.
    const SheetScale life = SheetScale::of(*library().CurrentPageLayout(), 10);
    preview.setPageSize(life.pWidth, life.pHeight);
    ModalRunner::run(preview);
    // PrintMe is read after the modal window has closed. The new job is started before printing,
    // and passing true ends it with this one sheet.
    if (preview.PrintMe) {
        // A sheet printed from the preview is a job of its own.
        SheetPrinter::startJob();
        printSheet(true);
    }
}

void ctlPage::DrawPrintPreview(QObject *picToPreviewIn)
{
    if (CurrentLayoutFile.isEmpty()) {
        MsgBox(QStringLiteral("You must first Create or Load a Page Layout"), vbInformation);
        return;
    }
    auto *picture = qobject_cast<PictureBox *>(picToPreviewIn);
    // qobject_cast gives null both for a null argument and for an object of another class; either
    // raises 91.
    if (!picture)
        throw VbError(91, QStringLiteral("ctlPage::DrawPrintPreview"),
                      QStringLiteral("Object variable not set: no picture to preview in"));
    setMousePointer(11);
    picture->Cls();
    DrawingSurface &page = picture->surface();
    CardRenderer renderer;
    const qint32 positions = pItemsWide * pItemsHigh;
    // Walks the sheet by position and not in colSelected order, so a position listed twice is
    // drawn once.
    for (qint32 i = 1; i <= positions; ++i) {
        if (!colSelected.contains(i))
            continue;
        // A card that fails is reported and the next one drawn.
        try {
            const QPointF place = SheetPrinter::cardPlace(*this, i);
            renderer.drawPreviewCard(label(i)->model(), page, place.x(), place.y());
        } catch (...) {
            const VbError e = errorOf(std::current_exception());
            // A barcode that cannot print to scan is told of the staff
            // member, as printing tells it.
            if (CardRenderer::isUnprintableBarcode(e.number()) && !label(i)->staffName().isEmpty())
                MsgBox(label(i)->staffName() + QStringLiteral(": ") + e.description()
                       + QLatin1Char('.'));
            else
                MsgBox(e.text());
        }
    }
    setMousePointer(0);
}

void ctlPage::PrintLabels(QObject *prObject)
{
    Q_UNUSED(prObject)
    printSheet(library().IsLastSheet);
}

bool ctlPage::printSheet(bool isLastSheet)
{
    CardRenderer renderer;
    // Shared by both print paths: PrintPreview passes true after starting its own job, while
    // PrintLabels passes the library's IsLastSheet, so that a job can span several sheets.
    return SheetPrinter::PrintLabels(*this, SheetPrinter::targetOf(SheetPrinter::job()),
                                     isLastSheet, renderer);
}

void ctlPage::LoadLayoutFile(const QString &StartDir)
{
    const QString before = m_dialogFileName;
    FileDialogRequest request;
    request.filter = LayoutFilter;
    request.initialDir = StartDir;
    request.fileName = m_dialogFileName;
    const QString chosen = messages().openFileName(request);
    if (!chosen.isEmpty())
        m_dialogFileName = chosen;
    // A cancelled dialog leaves the name unchanged, so nothing is read and the sheet is not laid
    // out again. A failed read skips the signal too, because the exception leaves the method here.
    if (!m_dialogFileName.isEmpty() && m_dialogFileName != before) {
        try {
            library().CurrentPageLayout()->loadForSheets(withLayoutExtension(m_dialogFileName));
        } catch (...) {
            // The same file chosen again is read again.
            m_dialogFileName = before;
            throw;
        }
        PageLoad();
    }
    CurrentLayoutFile = m_dialogFileName;
    emit LayoutFileLoaded(CurrentLayoutFile);
}

void ctlPage::LoadFile(const QString &tLayoutFile)
{
    // A file that is not there leaves the sheet's layout file as it was.
    if (!tLayoutFile.isEmpty() && QFileInfo(tLayoutFile).isFile()) {
        // Named only once it was read whole and laid out.
        library().CurrentPageLayout()->loadForSheets(tLayoutFile);
        PageLoad();
        CurrentLayoutFile = tLayoutFile;
        return;
    }
    MsgBox(QStringLiteral("Default Layout File Not Found\n\nContact Vantrel Software For More "
                          "Information"),
           vbInformation, QStringLiteral("Cardola"));
}

void ctlPage::NewLayoutFile()
{
    // Taken before the window opens: a sheet with no layout yet is left that way, whereas
    // ShowPageProperties lays it out in either case.
    const bool laidOut = iWidth != 0 && iHeight != 0 && pItemsWide != 0 && pItemsHigh != 0;
    frmSheetProperties window(this->window());
    ModalRunner::run(window);
    if (laidOut)
        PageLoad();
}

void ctlPage::ShowPageProperties()
{
    frmSheetProperties window(this->window());
    ModalRunner::run(window);
    PageLoad();
}

void ctlPage::SaveLayoutFile()
{
    FileDialogRequest request;
    request.filter = LayoutFilter;
    request.overwritePrompt = false;
    const QString chosen = messages().saveFileName(request);
    if (!chosen.isEmpty())
        library().CurrentPageLayout()->SaveLayOutToFile(withLayoutExtension(chosen));
}

void ctlPage::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // popup returns at once; the chosen action reaches the host later through the AddNewPage or
    // RemovePage signal.
    if (event->button() == Qt::RightButton)
        m_menu->popup(event->globalPosition().toPoint());
}

void ctlPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manager holds the sheet picture, so it is stretched by hand, before the host hears
    // of the new size.
    m_pageView->setGeometry(0, 0, width(), height());
    emit PageResize();
}

} // namespace qelm::cardola
