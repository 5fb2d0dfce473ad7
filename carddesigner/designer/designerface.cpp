/*
 * Draws the designer's card with the card renderer, putting a sample card number where a staff
 * barcode holds a field. The staff's numbers are read from the database once and shared by the
 * drawing, the sample and the note until forgetStaff() drops them.
 */
#include "designerface.h"

#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/layout/staffrecord.h"
#include "carddesigner/model/cardrenderer.h"

#include "platform/imagesurface.h"
#include "platform/twips.h"
#include "platform/core/vberror.h"

namespace qelm::cardola {

namespace {

// A barcode holding a field ("<<...>>") prints each staff member's card
// number in its place.
bool printsCardNumber(const CardItem &item)
{
    return item.barcode.barcodeString.contains(QLatin1String("<<"));
}

} // namespace

DesignerFace::DesignerFace(std::function<bool()> databaseOpen)
    : m_databaseOpen(std::move(databaseOpen)), m_renderer(std::make_unique<CardRenderer>())
{
}

// Defined here, where CardRenderer is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
DesignerFace::~DesignerFace() = default;

QImage DesignerFace::draw(const CardModel &card, QSize pixels) const
{
    // The surface is measured in twips, its resolution in pixels per inch. At 15 twips per pixel,
    // 300 pixels become 4500 twips at 1440 / 15 = 96 per inch, which is 300 pixels again.
    const double twipsPerPixel = screenTwipsPerPixelX();
    ImageSurface surface(pixels.width() * twipsPerPixel, pixels.height() * twipsPerPixel,
                         kTwipsPerInch / twipsPerPixel);
    surface.setBackColor(card.backColor);
    // The sample numbers go into a copy, so the caller's card keeps its fields.
    CardModel shown = card;
    // A staff barcode shows a real card number, at the width it will print.
    for (CardItem &item : shown.items) {
        if (item.kind == CardItem::Kind::Barcode && printsCardNumber(item))
            item.barcode.barcodeString = sampleCardNumber(item);
    }
    CardRenderer::drawCard(m_renderer->prepareForScreen(shown), surface);
    return surface.image();
}

const StaffBarcodes &DesignerFace::staffBarcodes() const
{
    // An unset value means not read yet. An empty list, from no database or a failed read, is kept
    // as well and not tried again before forgetStaff().
    if (!m_staffBarcodes) {
        QList<StaffRecord::CardHolder> holders;
        if (m_databaseOpen()) {
            try {
                holders = StaffRecord::cardHolders(*library().DataContext());
            } catch (const VbError &) {
                // The screen shows a generated number instead.
            }
        }
        m_staffBarcodes.emplace(std::move(holders));
    }
    return *m_staffBarcodes;
}

QString DesignerFace::sampleCardNumber(const CardItem &item) const
{
    // Only a list without staff gives the generated number; staff of whom none prints in the item
    // give an empty string.
    if (staffBarcodes().isEmpty())
        return QString::fromLatin1(GeneratedCardNumber);
    return staffBarcodes().widestPrinting(item, m_renderer->printerDot());
}

QString DesignerFace::cardNumbersNote(const CardItem &item) const
{
    // Leaving here also spares reading the staff for a barcode with fixed content.
    if (!printsCardNumber(item))
        return {};
    return StaffBarcodes::note(staffBarcodes().notPrinting(item, m_renderer->printerDot()));
}

} // namespace qelm::cardola
