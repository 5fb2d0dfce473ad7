/*
 * Lets the user mark label positions on one grid per sheet and gathers the marks into a single
 * list. The constructor takes the number of grids from the library's PageCount, so that has to be
 * set first; SetupForm then gives the grids their columns and rows. When a grid reports a new
 * size, the window is arranged again around the first grid. Print and Cancel hide the dialog,
 * leaving PrintLabels and SelectionCollection for the caller to read.
 */
#include "frmsheetprintproperties.h"

#include "printlayout.h"
#include "sheetpositions.h"

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QPushButton>

namespace qelm::cardola {

namespace {

// The horizontal scale serves for heights too, here and in twips().
int pixels(double twips)
{
    return twipsToScreenX(twips);
}

double twips(int pixels)
{
    return pixels * screenTwipsPerPixelX();
}

} // namespace

frmSheetPrintProperties::frmSheetPrintProperties(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Label Print Selector"));
    m_pages = new QComboBox(this);
    m_pages->setObjectName(QStringLiteral("cmbPage"));
    m_pages->hide();
    m_print = new QPushButton(QStringLiteral("&Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_grids = new ControlArray(QStringLiteral("PrintLayout"), this,
                               [](QWidget *p) { return new PrintLayout(p); });
    grid(0)->show();

    const qint32 pageCount = library().PageCount;
    if (pageCount > 1) {
        // The names count from 1 but rows and grids from 0, so "Page 3" is row 2 and shows grid 2.
        for (qint32 i = 1; i <= pageCount; ++i)
            m_pages->addItem(QStringLiteral("Page %1").arg(i));
        for (qint32 i = 1; i < pageCount; ++i)
            m_grids->load(i)->hide();
        m_pages->setCurrentIndex(0);
        m_pages->show();
    }
    connect(m_pages, &QComboBox::activated, this, [this](int index) {
        trapErrors(QStringLiteral("cmbPage_Click"), [&] { showPage(index); });
    });
    connect(m_print, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdPrint_Click"), [this] { printClicked(); }));
    connect(m_cancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancel_Click"), [this] { cancelClicked(); }));
    // Connected after the loads above, so that the grids of the later sheets are covered as well.
    for (int i = 0; i < m_grids->count(); ++i)
        connect(grid(i), &PrintLayout::ControlResize, this,
                trapped(QStringLiteral("PrintLayout_ControlResize"), [this] { arrange(); }));
}

frmSheetPrintProperties::~frmSheetPrintProperties() = default;

PrintLayout *frmSheetPrintProperties::grid(int index) const
{
    return static_cast<PrintLayout *>(m_grids->element(index));
}

void frmSheetPrintProperties::SetupForm(qint32 pItemsWide, qint32 pItemsHigh, qint16 DataCount)
{
    DataRecordCount = DataCount;
    PrintLayout *first = grid(0);
    // On a new grid the rows alone build nothing; setting the columns then builds the cells, and
    // the ControlResize this raises already runs arrange().
    first->setItemsHigh(qint16(pItemsHigh));
    first->setItemsWide(qint16(pItemsWide));
    for (int i = 1; i < m_grids->count(); ++i) {
        PrintLayout *other = grid(i);
        other->setItemsHigh(first->ItemsHigh());
        other->setItemsWide(first->ItemsWide());
        // By now arrange() has moved the first grid below the page list, so its top is the one to
        // copy.
        Extender::setTop(other, Extender::top(first));
    }
    arrange();
}

// Measures the first grid only, as the others have the same columns and rows and lie in the same
// place.
void frmSheetPrintProperties::arrange()
{
    PrintLayout *first = grid(0);
    if (library().PageCount > 1) {
        m_pages->move(width() - (m_pages->width() + pixels(50)), 0);
        Extender::setTop(first, twips(m_pages->height()));
        for (int i = 1; i < m_grids->count(); ++i)
            Extender::setLeft(grid(i), Extender::left(first));
    }
    const QSizeF gridSize = first->requiredSize();
    const double gridBottom = Extender::top(first) + gridSize.height();
    const int windowWidth = pixels(gridSize.width());
    // The 300 twips are three gaps of 100: left of Print, between the buttons and right of Cancel.
    // They keep both buttons inside the window when the grid is narrow.
    resize(std::max(windowWidth, m_print->width() + m_cancel->width() + pixels(300)),
           pixels(gridBottom + 1000));
    const int buttonTop = pixels(gridBottom + 50);
    m_cancel->move(width() - (m_cancel->width() + pixels(100)), buttonTop);
    // Placed from Cancel's new position, so Cancel has to be moved first.
    m_print->move(m_cancel->x() - (m_print->width() + pixels(100)), buttonTop);
}

void frmSheetPrintProperties::showPage(int index)
{
    for (int i = 0; i < m_grids->count(); ++i)
        grid(i)->hide();
    grid(index)->show();
}

void frmSheetPrintProperties::printClicked()
{
    // The list is emptied first, so that a second try after a refused count does not add the same
    // positions twice.
    PrintLabels = true;
    SelectionCollection.clear();
    for (int s = 0; s < m_grids->count(); ++s) {
        PrintLayout *sheet = grid(s);
        const qint32 perSheet = SheetPositions::perSheet(sheet->ItemsWide(), sheet->ItemsHigh());
        // With 3 across and 8 down a sheet holds 24, so position 5 on the third grid (s = 2)
        // becomes 2 x 24 + 5 = 53.
        for (qint32 p : sheet->PrintCollection())
            SelectionCollection.append(SheetPositions::acrossSheets(s, perSheet, p));
    }
    const qsizetype staff = library().DataContext()->ColCurUsers().size();
    // DataRecordCount only turns the check on; the number compared is that of the selected staff.
    // On a mismatch the dialog stays open with its marks.
    if (DataRecordCount != 0 && SelectionCollection.size() != staff) {
        MsgBox(QStringLiteral("You have selected the wrong number of labels (Number of Items "
                              "Selected : %1 - Number of Staff : %2)\n\nPlease Try Again")
                   .arg(SelectionCollection.size())
                   .arg(staff),
               vbInformation);
        return;
    }
    hide();
}

// SelectionCollection is not cleared here, so PrintLabels is what tells the caller whether to use
// it.
void frmSheetPrintProperties::cancelClicked()
{
    PrintLabels = false;
    hide();
}

} // namespace qelm::cardola
