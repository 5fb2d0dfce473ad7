/*
 * Shows one or more card sheets as child widgets under a sliding toolbar, and lets a host load,
 * edit, fill, print and save their page layout. The constructor makes the first sheet, which is
 * never removed while the container lives, so several properties are stored on it; others are
 * stored in the object library() returns. Layout commands change the current page layout, then
 * PageLoad draws it on the first sheet, whose signals add or remove further sheets.
 * ShowItemProperties needs a saved layout and hands the chosen label positions to the sheets, and
 * PrintLabels prints the sheets in order. Positions and sizes are in twips.
 */
#include "ctlpagecontainer.h"

#include "ctlpage.h"
#include "frmsheetprintproperties.h"
#include "carddesigner/layout/sheetscale.h"

#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/modgeneral.h"
#include "carddesigner/designer/frmitemproperties.h"
#include "carddesigner/designer/kdlagent.h"
#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/geometry/frmsheetproperties.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/clslabellayout.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/printing/clsprintdialog.h"
#include "carddesigner/printing/printrun.h"
#include "carddesigner/sheets/sheetprinter.h"

#include "platform/core/componentregistry.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"
#include "platform/printersurface.h"
#include "platform/twips.h"
#include "platform/core/vbrt.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <memory>

QELM_REGISTER_COMPONENT("Qelm_Cardola.ctlPageContainer", qelm::cardola::ctlPageContainer)

namespace qelm::cardola {

namespace {

// The collapsed toolbar sits at TopStrip - ToolbarHeight = 240 - 675 = -435, so only its lowest
// 240 twips show. The arrows, 225 high at 450 inside the toolbar, then land at 15 to 240 and stay
// in view.
constexpr double ToolbarHeight = 675;
constexpr double TopStrip = 240;
const QString Title = QStringLiteral("Qelm_Cardola");
const QString ctlpagecontainerLayoutFilter = QStringLiteral("Cardola Page Layout (*.pgv)");

QString ctlpagecontainerWithLayoutExtension(const QString &name)
{
    return name.endsWith(QLatin1String(".pgv")) ? name : name + QStringLiteral(".pgv");
}

// Returns the widget it was given, so that creating and placing fit in one expression. Ownership
// stays with the Qt parent passed to the widget's constructor.
template <typename W> W *placed(W *widget, double left, double top, double width, double height)
{
    Extender::attach(widget);
    Extender::setBounds(widget, left, top, width, height);
    return widget;
}

clsPrintDialog &pagePrintDialog()
{
    // One for the process, so a second run starts from the first one's choice.
    static clsPrintDialog *dialog = new clsPrintDialog;
    return *dialog;
}

} // namespace

// The first sheet comes before everything else, because bindPageBox takes its upper limit from
// m_pages and the forwarded properties read m_pages.first().
ctlPageContainer::ctlPageContainer(QWidget *parent) : QWidget(parent)
{
    m_pages.append(makePage());

    m_hScroll = placed(new QScrollBar(Qt::Horizontal, this), 0, 0, 3000, 255);
    m_hScroll->setObjectName(QStringLiteral("HScroll1"));
    m_vScroll = placed(new QScrollBar(Qt::Vertical, this), 0, 0, 255, 3000);
    m_vScroll->setObjectName(QStringLiteral("VScroll1"));

    m_back = placed(new QPushButton(QStringLiteral("<"), this), 0, TopStrip, 255, 310);
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_txtPage = placed(new QLineEdit(QStringLiteral("1"), this), 255, TopStrip, 495, 285);
    m_txtPage->setObjectName(QStringLiteral("txtPage"));
    // Bound before the first value is shown, and before textChanged is connected, so filling the
    // box here does not run refreshNavigation on half-built controls.
    bindPageBox();
    NumberBox::show(m_txtPage, QVariant(qint64(1)));
    m_forward = placed(new QPushButton(QStringLiteral(">"), this), 750, TopStrip, 255, 310);
    m_forward->setObjectName(QStringLiteral("cmdForward"));

    m_toolbar = placed(new QWidget(this), 0, -(ToolbarHeight - TopStrip), 6000, ToolbarHeight);
    m_toolbar->setObjectName(QStringLiteral("picToolbar"));
    m_toolbar->setAutoFillBackground(true);
    // A click has to give the toolbar the focus, or it would get no FocusOut afterwards and
    // eventFilter would never collapse it.
    m_toolbar->setFocusPolicy(Qt::ClickFocus);
    m_toolbar->installEventFilter(this);
    m_zoom = placed(new QComboBox(m_toolbar), 0, 120, 1000, 315);
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    m_zoomLabel = placed(new QLabel(QStringLiteral("Zoom"), m_toolbar), 0, 155, 420, 255);
    m_zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    m_print = placed(new QPushButton(QStringLiteral("Print"), m_toolbar), 120, 90, 900, 330);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_printerSelect =
        placed(new QPushButton(QStringLiteral("Select Printer"), m_toolbar), 1080, 90, 1400, 330);
    m_printerSelect->setObjectName(QStringLiteral("cmdPrinterSelect"));
    m_arrowDown = placed(new QLabel(QStringLiteral("\u25BE"), m_toolbar), 0, 450, 240, 225);
    m_arrowDown->setObjectName(QStringLiteral("imgArrowDown"));
    m_arrowUp = placed(new QLabel(QStringLiteral("\u25B4"), m_toolbar), 0, 450, 240, 225);
    m_arrowUp->setObjectName(QStringLiteral("imgArrowUp"));
    m_arrowUp->hide();
    for (QLabel *arrow : {m_arrowDown, m_arrowUp}) {
        arrow->setAlignment(Qt::AlignCenter);
        arrow->installEventFilter(this);
    }
    m_toolbar->raise();

    connect(m_txtPage, &QLineEdit::textChanged, this,
            trapped(QStringLiteral("txtPage_Change"), [this] { refreshNavigation(); }));
    connect(m_back, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdBack_Click"), [this] { backClicked(); }));
    connect(m_forward, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdForward_Click"), [this] { forwardClicked(); }));
    connect(m_printerSelect, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdPrinterSelect_Click"), [this] { printerSelectClicked(); }));
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int value) {
        trapErrors(QStringLiteral("VScroll1_Change"), [&] { vScrollChanged(value); });
    });
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int value) {
        trapErrors(QStringLiteral("HScroll1_Change"), [&] { hScrollChanged(value); });
    });
    connect(m_zoom, &QComboBox::currentIndexChanged, this,
            trapped(QStringLiteral("cmbZoom_Click"), [this] { zoomChanged(); }));

    // Start: the zoom list at 100 %, one sheet.
    for (int percent = 10; percent <= 100; percent += 10)
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    // The signal is already connected, so moving to the last entry runs zoomChanged and sets the
    // divisor to 110 - 100 = 10. Nothing is drawn, as m_drawnOnce is still false.
    m_zoom->setCurrentIndex(m_zoom->count() - 1);
    library().PageCount = 1;
    refreshNavigation();
}

ctlPageContainer::~ctlPageContainer() = default;

// Creates a sheet and connects its signals, but leaves adding it to m_pages to the caller. Qt
// keeps a child hidden when it is created under a visible parent, which is why the methods that
// add sheets later call setVisible(true).
ctlPage *ctlPageContainer::makePage()
{
    auto *page = new ctlPage(this);
    Extender::attach(page);
    page->setObjectName(QStringLiteral("Page"));
    connect(page, &ctlPage::AddNewPage, this,
            trapped(QStringLiteral("Page_AddNewPage"), [this] { sheetAddsPage(); }));
    connect(page, &ctlPage::RemovePage, this,
            trapped(QStringLiteral("Page_RemovePage"), [this] { sheetRemovesPage(); }));
    // This signal carries no sender of its own, so the lambda captures the sheet to tell
    // sheetResized which one changed.
    connect(page, &ctlPage::PageResize, this, [this, page] {
        trapErrors(QStringLiteral("Page_PageResize"), [&] { sheetResized(page); });
    });
    return page;
}

// The index counts from 0, while the page box counts from 1. An index outside the list raises
// error 340 instead of reaching the list access.
ctlPage *ctlPageContainer::Page(int index) const
{
    if (index < 0 || index >= m_pages.size()) {
        throw VbError(340, QStringLiteral("ctlPageContainer::Page"),
                      QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    }
    return m_pages.at(index);
}

// Turns the number in the page box into a sheet: 2 gives index 1. A refused text becomes index -1,
// and that or a number past the last sheet falls back to the first sheet, so the result is never
// null.
ctlPage *ctlPageContainer::shownPage() const
{
    const std::optional<qint64> page = typedPage();
    const qint64 index = page ? *page - 1 : -1;
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : m_pages.first();
}

// The upper limit is the sheet count at the moment of binding; it does not follow m_pages.
// sheetAddsPage and sheetRemovesPage therefore bind again after changing the list.
void ctlPageContainer::bindPageBox()
{
    NumberBox::bind(m_txtPage, TypedNumber(QStringLiteral("Page"), QStringLiteral("a page number"),
                                           1, double(m_pages.size()), 0));
}

// Gives no value when the box refuses its text or the value read is not a number. A caller that
// wants to tell the user why passes a string for the refusal; the others leave it out.
std::optional<qint64> ctlPageContainer::typedPage(QString *refusal) const
{
    const std::optional<QVariant> value = NumberBox::read(m_txtPage, refusal);
    const std::optional<double> number = value ? TypedNumber::storedNumber(*value) : std::nullopt;
    if (!number)
        return std::nullopt;
    return qint64(*number);
}

// --- forwarded and library-wide values --------------------------------

QString ctlPageContainer::CompID() const
{
    return library().CompanyID;
}
void ctlPageContainer::setCompID(const QString &value)
{
    library().CompanyID = value;
}
QObject *ctlPageContainer::AgentControl() const
{
    return library().AgentControl;
}
void ctlPageContainer::setAgentControl(QObject *value)
{
    library().AgentControl = value;
    // The host's agent brings the character: loaded the first time, shown again after.
    if (value)
        KdlAgent::LoadAssistant();
}
// This and the following forwarded properties live on the first sheet alone. They need no check
// for an empty list, because both ways of removing a sheet stop when only one is left.
bool ctlPageContainer::GeneratingPreview() const
{
    return m_pages.first()->GeneratingPreview;
}
void ctlPageContainer::setGeneratingPreview(bool value)
{
    m_pages.first()->GeneratingPreview = value;
}
bool ctlPageContainer::UseQuickPreview() const
{
    return m_pages.first()->UseQuickPreview;
}
void ctlPageContainer::setUseQuickPreview(bool value)
{
    m_pages.first()->UseQuickPreview = value;
}
bool ctlPageContainer::UseDefaultPrinter() const
{
    return m_pages.first()->UseDefaultPrinter;
}
void ctlPageContainer::setUseDefaultPrinter(bool value)
{
    m_pages.first()->UseDefaultPrinter = value;
}
QString ctlPageContainer::CurrentLayoutFile() const
{
    return m_pages.first()->CurrentLayoutFile;
}
void ctlPageContainer::setCurrentLayoutFile(const QString &value)
{
    m_pages.first()->CurrentLayoutFile = value;
}
bool ctlPageContainer::PrintPreviewMode() const
{
    return m_pages.first()->PrintPreviewMode;
}
void ctlPageContainer::setPrintPreviewMode(bool value)
{
    m_pages.first()->PrintPreviewMode = value;
}

// The value is kept here and applied to the container and the first sheet.
void ctlPageContainer::setMousePointer(qint16 value)
{
    m_mousePointer = value;
    applyMousePointer(this, value);
    m_pages.first()->setMousePointer(value);
}

QObject *ctlPageContainer::DataInstance() const
{
    return library().DataContext();
}
// An object that is not a clsData casts to null, so the library is then handed a null data
// context.
void ctlPageContainer::setDataInstance(QObject *value)
{
    library().setDataContext(qobject_cast<clsData *>(value));
}
QString ctlPageContainer::DefaultPicPath() const
{
    return library().DefaultPicPath;
}
void ctlPageContainer::setDefaultPicPath(const QString &value)
{
    library().DefaultPicPath = value;
}
qint32 ctlPageContainer::DefTextColor() const
{
    return qint32(library().DefTextColor);
}
// The colour crosses the property as a signed number with the same 32 bits: 0xFFFFFFFF is read as
// -1, and writing -1 stores 0xFFFFFFFF again.
void ctlPageContainer::setDefTextColor(qint32 value)
{
    library().DefTextColor = quint32(value);
}
qint32 ctlPageContainer::DefTextBackColor() const
{
    return qint32(library().DefTextBackColor);
}
void ctlPageContainer::setDefTextBackColor(qint32 value)
{
    library().DefTextBackColor = quint32(value);
}

// Reading this also changes state: the library's path is copied to the first sheet before it is
// returned.
QString ctlPageContainer::CurrentItemLayoutFile()
{
    m_pages.first()->CurrentItemLayoutFile = library().ItemLayoutPath;
    return library().ItemLayoutPath;
}

bool ctlPageContainer::DevMode() const
{
    return library().DevMode;
}
void ctlPageContainer::setDevMode(bool value)
{
    library().DevMode = value;
}

// Labels on one sheet, from the two counts that ShowItemProperties fills: 3 across and 8 down give
// 24. The product is formed in 64 bits, so it cannot overflow before CInt narrows it to 16.
qint16 ctlPageContainer::LabelCount() const
{
    return vb::CInt(qint64(pItemsWide) * pItemsHigh);
}

// --- layout -------------------------------------------------------------

double ctlPageContainer::widthTwips() const
{
    return width() * screenTwipsPerPixelX();
}

double ctlPageContainer::heightTwips() const
{
    return height() * screenTwipsPerPixelY();
}

double ctlPageContainer::toolbarTop() const
{
    return Extender::top(m_toolbar);
}

// Places everything anew for the current size, which also puts the first sheet back to its
// unscrolled position and collapses the toolbar. The work runs inside trapErrors because Qt does
// not support exceptions leaving an event handler.
void ctlPageContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    trapErrors(QStringLiteral("UserControl_Resize"), [this] {
        const double w = widthTwips();
        const double h = heightTwips();
        ctlPage *first = m_pages.first();
        Extender::setLeft(first, 0);
        Extender::setTop(first, TopStrip);

        // Without a layout file there is no scrolling to offer here; sheetResized can still bring
        // a bar up when a sheet outgrows the container.
        const bool bars = !CurrentLayoutFile().isEmpty();
        m_hScroll->setVisible(bars);
        m_vScroll->setVisible(bars);
        const double hBar = Extender::height(m_hScroll);
        const double vBar = Extender::width(m_vScroll);
        // The vertical bar stops where the horizontal one begins. With a height of 6000 and a bar
        // of 255 it gets 6000 - 255 - 240 = 5505, and so ends at 240 + 5505 = 5745, the top of the
        // horizontal bar.
        Extender::setBounds(m_vScroll, w - vBar, TopStrip, vBar, h - hBar - TopStrip);
        Extender::setBounds(m_hScroll, 0, h - hBar, w, hBar);

        Extender::setWidth(m_toolbar, w);
        Extender::setTop(m_toolbar, -(Extender::height(m_toolbar) - TopStrip));
        for (QLabel *arrow : {m_arrowDown, m_arrowUp})
            Extender::setLeft(arrow, w / 2 - Extender::width(arrow) / 2);
        Extender::setTop(m_zoom, 120);
        // Anchored to the right edge with a gap of 100, and the label follows from the combo box,
        // so the combo has to be placed first. At a width of 6000 and a combo of 1000 wide it
        // starts at 4900.
        Extender::setLeft(m_zoom, w - (Extender::width(m_zoom) + 100));
        Extender::setTop(m_zoomLabel, 155);
        Extender::setLeft(m_zoomLabel,
                          Extender::left(m_zoom) - (Extender::width(m_zoomLabel) + 20));

        const double boxHeight = Extender::height(m_txtPage);
        Extender::setBounds(m_back, 0, TopStrip, Extender::width(m_back), boxHeight + 25);
        Extender::setTop(m_txtPage, TopStrip);
        Extender::setLeft(m_txtPage, Extender::left(m_back) + Extender::width(m_back));
        Extender::setBounds(m_forward, Extender::left(m_txtPage) + Extender::width(m_txtPage),
                            TopStrip, Extender::width(m_forward), boxHeight + 25);
        // Qt stacks a newly created child above its older siblings, so sheets made since the last
        // raise would otherwise cover the toolbar.
        m_toolbar->raise();
    });
}

// --- navigation, zoom, scrolling, toolbar ---------------------------------

void ctlPageContainer::refreshNavigation()
{
    const int count = int(m_pages.size());
    const bool several = count > 1;
    m_back->setVisible(several);
    m_txtPage->setVisible(several);
    m_forward->setVisible(several);
    // A text the page box refuses leaves both buttons to press, so a press
    // says what the box takes.
    const std::optional<qint64> page = typedPage();
    m_forward->setEnabled(several && (!page || *page < count));
    m_back->setEnabled(several && (!page || *page > 1));
}

void ctlPageContainer::hideAllSheets()
{
    for (ctlPage *page : std::as_const(m_pages))
        page->setVisible(false);
}

void ctlPageContainer::showSheet(int index)
{
    // A number typed beyond the sheets shows none.
    if (index >= 0 && index < m_pages.size())
        m_pages.at(index)->setVisible(true);
}

void ctlPageContainer::backClicked()
{
    stepPage(-1);
}

void ctlPageContainer::forwardClicked()
{
    stepPage(1);
}

// Steps from the number in the box, not from the sheet on view, because typing alone only
// refreshes the buttons. With five sheets, typing 3 and pressing forward shows sheet 4. When the
// text is refused, the user gets the reason and the sheets stay as they are.
void ctlPageContainer::stepPage(int by)
{
    QString refusal;
    const std::optional<qint64> from = typedPage(&refusal);
    if (!from) {
        MsgBox(refusal, vbOKOnly | vbExclamation);
        m_txtPage->setFocus();
        return;
    }
    const qint64 page = *from + by;
    NumberBox::show(m_txtPage, QVariant(page));
    hideAllSheets();
    // The box counts from 1 and showSheet from 0, hence the minus one.
    showSheet(int(page - 1));
    refreshNavigation();
}

void ctlPageContainer::zoomChanged()
{
    // The list's own percentage, not its caption read back as a number.
    library().ZoomDivisor = qint16(110 - m_zoom->currentData().toInt());
    // Until PageLoad has run once there is no drawing to refresh, so a choice made earlier,
    // including the one in the constructor, only stores the divisor.
    if (m_drawnOnce)
        PageLoad();
}

// Works out where the toolbar ends up, in steps of a twelfth of its height; nothing is moved
// during the loops. For a height of 675 the step is 56.25: from -435 eight steps down give 15, and
// from 15 eight steps up give -435. A top of exactly 0 comes back unchanged. The height must be
// above 0, since a step of 0 would never end a loop.
double ctlPageContainer::toolbarSlide(double top, double height)
{
    const double step = height / 12;
    if (top > 0) {
        while (-(height - TopStrip) < top)
            top -= step;
    } else {
        while (top < 0)
            top += step;
    }
    return top;
}

void ctlPageContainer::toolbarClicked()
{
    // Read before the move: a negative top means the toolbar is about to open, so the up arrow is
    // the one to show, and a positive top means the reverse.
    const double top = Extender::top(m_toolbar);
    m_arrowUp->setVisible(top < 0);
    m_arrowDown->setVisible(top > 0);
    Extender::setTop(m_toolbar, toolbarSlide(top, Extender::height(m_toolbar)));
}

void ctlPageContainer::collapseToolbar()
{
    Extender::setTop(m_toolbar, -(Extender::height(m_toolbar) - TopStrip));
}

bool ctlPageContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolbar || watched == m_arrowDown || watched == m_arrowUp) {
        if (event->type() == QEvent::MouseButtonRelease)
            trapErrors(QStringLiteral("picToolbar_Click"), [this] { toolbarClicked(); });
        else if (watched == m_toolbar && event->type() == QEvent::FocusOut)
            trapErrors(QStringLiteral("picToolbar_LostFocus"), [this] { collapseToolbar(); });
    }
    // The filter only watches. Passing the event to the base class lets the widgets still receive
    // their own mouse and focus events.
    return QWidget::eventFilter(watched, event);
}

void ctlPageContainer::printerSelectClicked()
{
    // Prints go to the PDF folder named for the run: there is no printer to choose.
    if (!PrinterSurface::pdfFolder().isEmpty()) {
        MsgBox(QStringLiteral("Every print of this run goes to the folder %1 as a PDF file.")
                   .arg(PrinterSurface::pdfFolder()),
               vbInformation, Title);
        return;
    }
    // The printer chosen, a PDF file too where there is no printer, is the
    // one the next sheets print on.
    PrinterSurface::choosePrinter(QStringLiteral("Cardola"), QStringLiteral("Select Printer"));
}

void ctlPageContainer::vScrollChanged(int value)
{
    // Sheets added by sheetAddsPage lie on top of one another with one shown at a time, so they
    // share one top and a page step keeps the scroll position. A value of 500 gives 240 - 500 =
    // -260.
    for (ctlPage *page : std::as_const(m_pages))
        Extender::setTop(page, TopStrip - value);
}

void ctlPageContainer::hScrollChanged(int value)
{
    Extender::setLeft(m_pages.first(), -value);
}

// --- sheets ---------------------------------------------------------------

void ctlPageContainer::PageLoad(QObject *tLabelLayout)
{
    auto *layout = qobject_cast<clsLabelLayout *>(tLabelLayout);
    if (!layout) {
        if (!m_currentLayout)
            m_currentLayout = new clsLabelLayout(this);
        layout = m_currentLayout;
    }
    m_currentLayout = layout;
    m_pages.first()->PageLoad(layout);
    // Set after the drawing, so a PageLoad that throws on the first attempt does not let
    // zoomChanged start redraws.
    m_drawnOnce = true;
    refreshNavigation();
}

// Answers a sheet's request for another one. The new sheet is laid exactly over the last one, then
// the page box steps on to it.
void ctlPageContainer::sheetAddsPage()
{
    // The count before the new sheet is appended, so n - 1 is the sheet that was last and whose
    // position is copied.
    const int n = int(m_pages.size());
    ctlPage *page = makePage();
    m_pages.append(page);
    // Has to follow the append and precede the step forward: with one sheet the box accepts at
    // most 1, and page 2 is only within its range after this.
    bindPageBox();
    Extender::setTop(page, Extender::top(m_pages.at(n - 1)));
    Extender::setLeft(page, Extender::left(m_pages.at(n - 1)));
    page->setVisible(true);
    m_vScroll->setMinimum(0);
    // The bar covers the part of the sheet that does not fit, plus 50. A sheet 8000 high in a
    // container 6000 high gives 8000 + 50 - 6000 = 2050.
    m_vScroll->setMaximum(vb::CInt(Extender::height(m_pages.first()) + 50 - heightTwips()));
    page->PageLoad(m_currentLayout);
    refreshNavigation();
    forwardClicked();
    // Written last, so the new sheet's own PageLoad above runs while the library still holds the
    // old count.
    library().PageCount = qint32(m_pages.size());
}

void ctlPageContainer::sheetRemovesPage()
{
    const int count = int(m_pages.size());
    // The first sheet is never removed.
    if (count < 2)
        return;
    NumberBox::show(m_txtPage, QVariant(qint64(count - 2)));
    ctlPage *last = m_pages.takeLast();
    // Deletion waits for the event loop because this runs inside a signal that the sheet being
    // removed may have sent. It is hidden at once so it does not stay on view until then.
    last->hide();
    last->deleteLater();
    bindPageBox();
    library().PageCount = qint32(m_pages.size());
}

// Only brings bars up and sets their range; it never hides one. A sheet 9000 wide in a container
// 6000 wide gives a horizontal range of 0 to 3000.
void ctlPageContainer::sheetResized(ctlPage *sheet)
{
    const double w = widthTwips();
    const double h = heightTwips();
    if (Extender::width(sheet) > w) {
        m_hScroll->setVisible(true);
        m_hScroll->setRange(0, vb::CInt(Extender::width(sheet) - w));
    }
    if (Extender::height(sheet) > h) {
        m_vScroll->setVisible(true);
        m_vScroll->setRange(0, vb::CInt(Extender::height(m_pages.first()) + 50 - h));
    }
}

// Puts the new sheet below the last one with a gap of 50, where sheetAddsPage lays it on top. Two
// sheets of 8000 in a container of 6000 give a scroll range of (8000 + 50) * 2 - 6000 = 10100.
void ctlPageContainer::AddNewPage()
{
    ctlPage *previous = m_pages.last();
    ctlPage *page = makePage();
    m_pages.append(page);
    Extender::setLeft(page, Extender::left(previous));
    Extender::setTop(page, Extender::top(previous) + Extender::height(previous) + 50);
    page->setVisible(true);
    m_vScroll->setRange(
        0, vb::CInt((Extender::height(m_pages.first()) + 50) * m_pages.size() - heightTwips()));
    m_back->setEnabled(true);
    m_forward->setEnabled(true);
}

// The first sheet stays, since the forwarded properties and the layout code use it without a
// check.
void ctlPageContainer::RemovePage()
{
    if (m_pages.size() < 2)
        return;
    ctlPage *last = m_pages.takeLast();
    last->hide();
    last->deleteLater();
    m_vScroll->setRange(0, vb::CInt((Extender::height(m_pages.first()) + 50) * m_pages.size()));
}

// --- card filling ----------------------------------------------------------

void ctlPageContainer::ShowItemProperties()
{
    if (m_newLayoutUnsaved) {
        MsgBox(QStringLiteral("This new Page Layout has not been saved yet.\n\nSave it first "
                              "(File, Save Layout), then design its cards."),
               vbInformation, Title);
        return;
    }
    if (CurrentLayoutFile().isEmpty()) {
        MsgBox(QStringLiteral("You must first Create or Load a Page Layout"), vbInformation, Title);
        return;
    }
    // Dereferenced at once, so a data context must have been set before this command runs.
    clsData &data = *library().DataContext();
    std::unique_ptr<frmItemProperties> designer;
    frmSheetPrintProperties *chooser = nullptr;
    // Holds a reference to the pointer, not a copy, so it deletes whatever chooser points to when
    // the method ends, by whichever return. After the step that deletes the window itself the
    // pointer is null, and deleting null does nothing.
    struct Chooser
    {
        frmSheetPrintProperties *&window;
        ~Chooser() { delete window; }
    } ownChooser{chooser};

    // Each step answers false to end the command; a failing step is
    // reported, and with the developer switch on the next step runs.
    enum class Next { Go, Clear, Unload, Stop };
    const QList<std::function<Next()>> steps{
        [&] {
            const SheetScale s =
                SheetScale::of(*library().CurrentPageLayout(), library().ZoomDivisor);
            pVerticalSpacing = s.pVerticalSpacing;
            pHorizontalSpacing = s.pHorizontalSpacing;
            pLeftMargin = s.pLeftMargin;
            pRightMargin = s.pRightMargin;
            pTopMargin = s.pTopMargin;
            pBottomMargin = s.pBottomMargin;
            pWidth = s.pWidth;
            pHeight = s.pHeight;
            pItemsWide = s.pItemsWide;
            pItemsHigh = s.pItemsHigh;
            iWidth = s.iWidth;
            iHeight = s.iHeight;
            return Next::Go;
        },
        [&] {
            // The card is designed at its real size: it prints at that size
            // whatever the zoom.
            const SheetScale life = SheetScale::of(*library().CurrentPageLayout(), 10);
            designer = frmItemProperties::open(life.iWidth, life.iHeight, this);
            if (designer->Applied) {
                // The card applied is saved when the designer saved it as
                // it is; changed afterwards, it is saved nowhere.
                if (designer->hasUnsavedChanges())
                    m_cardUnsaved = true;
                else if (designer->savedLayout())
                    m_cardUnsaved = false;
            }
            return designer->Applied ? Next::Go : Next::Clear;
        },
        [&] {
            // A card with data fields needs records to fill them, so an empty list ends the
            // command; otherwise the position goes back to the first record.
            if (designer->HasDataFields) {
                if (data.ColCurUsers().isEmpty())
                    return Next::Unload;
                data.setCurUsersPos(0);
            }
            return Next::Go;
        },
        [&] {
            // The last step appends to these lists when there are several sheets, so positions
            // from an earlier run would be kept without this.
            for (ctlPage *page : std::as_const(m_pages))
                page->colSelected.clear();
            return Next::Go;
        },
        [&] {
            chooser = new frmSheetPrintProperties(this);
            chooser->SetupForm(pItemsWide, pItemsHigh,
                               designer->HasDataFields ? vb::CInt(qint64(data.ColCurUsers().size()))
                                                       : qint16(0));
            ModalRunner::run(*chooser);
            return chooser->PrintLabels ? Next::Go : Next::Stop;
        },
        [&] {
            // Copied out before the window is deleted, because the collection is a member of it.
            // The copy in m_chosen is what the last step works from.
            m_chosen = chooser->SelectionCollection;
            delete chooser;
            chooser = nullptr;
            return Next::Go;
        },
        [&] {
            if (library().PageCount < 2) {
                m_pages.first()->colSelected = m_chosen;
                m_pages.first()->LoadLabelLayouts();
                return Next::Go;
            }
            // Chosen positions count from 1 across all sheets, and each sheet wants its own
            // numbering. With 24 labels a sheet, sheet 2 takes 25 to 48, so position 30 becomes 30
            // - 24 = 6 there.
            const qint32 perSheet = pItemsWide * pItemsHigh;
            const qint32 sheets = library().PageCount;
            // Bounded by the list as well as by the library's count, because the two are changed
            // in separate statements.
            for (qint32 i = 1; i <= sheets && i <= m_pages.size(); ++i) {
                ctlPage *page = m_pages.at(i - 1);
                for (qint32 p : std::as_const(m_chosen)) {
                    if (p >= perSheet * (i - 1) + 1 && p <= perSheet * i)
                        page->colSelected.append(p - perSheet * (i - 1));
                }
                // A sheet with nothing chosen keeps what it shows.
                if (!page->colSelected.isEmpty())
                    page->LoadLabelLayouts();
            }
            return Next::Go;
        },
    };

    bool clear = true;
    for (const auto &step : steps) {
        // Starts as Go so that a step that threw counts as passed when the developer switch lets
        // the loop continue.
        Next next = Next::Go;
        try {
            next = step();
        } catch (...) {
            const VbError e = errorOf(std::current_exception());
            MsgBox(QStringLiteral("%1 - %2 in ShowItemProperties")
                       .arg(e.number())
                       .arg(e.description()),
                   vbOKOnly, Title);
            if (!library().DevMode)
                return;
        }
        if (next == Next::Stop)
            return;
        if (next == Next::Unload) {
            clear = false;
            break;
        }
        if (next == Next::Clear)
            break;
    }
    if (clear)
        data.setColCurUsers({});
}

// --- printing ----------------------------------------------------------------

void ctlPageContainer::PrintLabels()
{
    PrintRun run;
    if (run.refused())
        return;
    clsPrintDialog &dialog = pagePrintDialog();
    const qint16 sheets = vb::CInt(qint64(m_pages.size()));
    dialog.setToPage(sheets);
    qint32 from = 1;
    qint32 to = sheets;
    if (!UseDefaultPrinter()) {
        dialog.flags = 0x80006;
        dialog.setMin(1);
        dialog.setFromPage(1);
        dialog.setToPage(sheets);
        dialog.setMax(100);
        // A cancelled dialog prints nothing.
        if (!dialog.ShowPrinter())
            return;
        // The dialog accepts pages up to 100 whatever the number of sheets, so the answer is cut
        // to what exists: 0 to 9 with three sheets becomes 1 to 3. If the start lies past the end,
        // the loop prints nothing.
        from = std::max<qint32>(1, dialog.FromPage());
        to = std::min<qint32>(dialog.ToPage(), sheets);
    }
    SheetPrinter::startJob();
    for (qint32 i = from - 1; i < to; ++i) {
        // Handles waiting events between sheets so the windows can repaint. User input is among
        // them, so other slots of this class can run while a print is under way.
        QApplication::processEvents();
        // True for the final sheet of the range, not of the document: for pages 2 to 3, i runs
        // over 1 and 2, and the flag is set at 2.
        library().IsLastSheet = i == to - 1;
        const bool printed = m_pages.at(i)->printSheet(library().IsLastSheet);
        QApplication::processEvents();
        // A failed sheet ended the job: the rest would print over nothing.
        if (!printed)
            break;
    }
    // Reset after a stopped print too, since the flag is kept in the library and outlives this
    // method.
    library().IsLastSheet = false;
}

void ctlPageContainer::PrintPreview()
{
    shownPage()->PrintPreview();
}

// --- page layout commands ------------------------------------------------------

bool ctlPageContainer::showSheetGeometryDialog()
{
    frmSheetProperties window(this);
    ModalRunner::run(window);
    return !window.Cancelled;
}

void ctlPageContainer::NewLayoutFile()
{
    if (showSheetGeometryDialog()) {
        // Cards are designed for a saved layout: this one has no file yet.
        m_newLayoutUnsaved = true;
        PageLoad();
        emit MakeVisible();
    }
}

void ctlPageContainer::ShowPageProperties()
{
    if (showSheetGeometryDialog()) {
        // Unlike m_newLayoutUnsaved this does not block card design; it only makes unsavedWork
        // report the page layout.
        m_layoutEdited = true;
        PageLoad();
    }
}

// Reads a file only if the remembered name changed. After a cancelled dialog, or with the same
// file picked again, nothing is read and the remembered name is set and announced once more.
void ctlPageContainer::LoadLayoutFile(const QString &StartDir)
{
    const QString before = m_dialogFileName;
    FileDialogRequest request;
    request.filter = ctlpagecontainerLayoutFilter;
    request.fileName = m_dialogFileName;
    if (!StartDir.isEmpty())
        request.initialDir = StartDir;
    const QString chosen = messages().openFileName(request);
    if (!chosen.isEmpty())
        m_dialogFileName = chosen;
    if (!m_dialogFileName.isEmpty() && m_dialogFileName != before) {
        if (!readLayoutFile(ctlpagecontainerWithLayoutExtension(m_dialogFileName))) {
            // With the old name back, picking the same file a second time counts as a change again
            // and is tried anew; otherwise it would be taken as already loaded.
            m_dialogFileName = before;
            return;
        }
        m_newLayoutUnsaved = false;
        m_layoutEdited = false;
        PageLoad();
    }
    setCurrentLayoutFile(m_dialogFileName);
    emit LayoutFileLoaded(m_dialogFileName);
}

// Loads a file named by the caller, without a dialog. MakeVisible is sent whether the file is
// usable, damaged or not found, while a damaged file is the one case that sends no
// LayoutFileLoaded.
void ctlPageContainer::LoadFile(const QString &tLayoutFile)
{
    // A file that is not there changes nothing but the message.
    if (!tLayoutFile.isEmpty() && QFileInfo(tLayoutFile).isFile()) {
        // A damaged file is reported and leaves the sheet as it was.
        if (!readLayoutFile(tLayoutFile)) {
            emit MakeVisible();
            return;
        }
        m_newLayoutUnsaved = false;
        m_layoutEdited = false;
        PageLoad();
        setCurrentLayoutFile(tLayoutFile);
    } else {
        MsgBox(QStringLiteral("Default Layout File Not Found\n\nContact Vantrel Software For More "
                              "Information"),
               vbInformation, QStringLiteral("Cardola"));
    }
    emit LayoutFileLoaded(tLayoutFile);
    emit MakeVisible();
}

void ctlPageContainer::SaveLayoutFile()
{
    // A file no sheet could be laid out from would only be refused when opened.
    clsLabelLayout &layout = *library().CurrentPageLayout();
    const QString problem = clsLabelLayout::sheetProblem(*layout.PageProps(), *layout.ItemProps());
    if (!problem.isEmpty()) {
        MsgBox(QStringLiteral("There is no Page Layout to save: %1.\n\nCreate one first "
                              "(File, New Layout).")
                   .arg(problem),
               vbInformation, Title);
        return;
    }
    FileDialogRequest request;
    request.filter = ctlpagecontainerLayoutFilter;
    request.overwritePrompt = false;
    const QString chosen = messages().saveFileName(request);
    // Cancelling leaves both flags set, which is how saveUnsavedWork finds out that nothing was
    // saved.
    if (chosen.isEmpty())
        return;
    const QString file = ctlpagecontainerWithLayoutExtension(chosen);
    layout.SaveLayOutToFile(file);
    // The layout saved is the one in use: its cards can be designed now.
    m_newLayoutUnsaved = false;
    m_layoutEdited = false;
    // Stored before the signal goes out, so a listener that reads CurrentLayoutFile already gets
    // the new name.
    setCurrentLayoutFile(file);
    emit LayoutFileLoaded(file);
}

// Turns a failed load into a message and false, so callers can back out without handling
// exceptions. The file is read into the library's current layout, not into a new one.
bool ctlPageContainer::readLayoutFile(const QString &file)
{
    try {
        library().CurrentPageLayout()->loadForSheets(file);
        return true;
    } catch (...) {
        const VbError e = errorOf(std::current_exception());
        MsgBox(
            QStringLiteral("The Page Layout %1 cannot be used.\n\n%2").arg(file, e.description()),
            vbExclamation, Title);
        return false;
    }
}

// Gives the phrases for what would be lost, empty when nothing would. saveUnsavedWork looks for
// the card phrase by its exact text, so the wording must stay the same in both places.
QStringList ctlPageContainer::unsavedWork() const
{
    QStringList work;
    if (m_newLayoutUnsaved || m_layoutEdited)
        work.append(QStringLiteral("the page layout"));
    // The card is saved by copying its file, so once that file is gone there is nothing left to
    // offer.
    if (m_cardUnsaved && QFileInfo::exists(library().ItemLayoutPath))
        work.append(QStringLiteral("the card layout"));
    return work;
}

// Writes to a side file first: "card" becomes card.kdl and is copied to card.kdl.part, then
// renamed. If the copy fails, an existing card.kdl has not been touched.
bool ctlPageContainer::saveCardLayout()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Cardola Item Layout (*.kdl)");
    const QString chosen = messages().saveFileName(request);
    if (chosen.isEmpty())
        return false;
    const QString file =
        chosen.endsWith(QLatin1String(".kdl")) ? chosen : chosen + QStringLiteral(".kdl");
    // The applied card is a whole card layout file already: it is copied.
    const QString partial = file + QStringLiteral(".part");
    // QFile::copy refuses to write over an existing file, so a leftover from an earlier attempt
    // would make every later save fail.
    QFile::remove(partial);
    // The conditions run left to right and stop at the first failure. The old target has to go
    // before the rename, because QFile::rename does not replace an existing file either.
    if (!QFile::copy(library().ItemLayoutPath, partial)
        || (QFileInfo::exists(file) && !QFile::remove(file)) || !QFile::rename(partial, file)) {
        QFile::remove(partial);
        MsgBox(QStringLiteral("The card layout could not be saved as %1.").arg(file), vbExclamation,
               Title);
        return false;
    }
    m_cardUnsaved = false;
    return true;
}

// Answers true only when nothing is left unsaved, so a caller can stop on false. The layout goes
// first, and if it stays unsaved the user is not asked about the card.
bool ctlPageContainer::saveUnsavedWork()
{
    if (m_newLayoutUnsaved || m_layoutEdited) {
        SaveLayoutFile();
        // SaveLayoutFile returns nothing, so the flags are checked again: still set means it was
        // cancelled or there was no valid layout to save.
        if (m_newLayoutUnsaved || m_layoutEdited)
            return false;
    }
    if (unsavedWork().contains(QStringLiteral("the card layout")) && !saveCardLayout())
        return false;
    return unsavedWork().isEmpty();
}

} // namespace qelm::cardola
