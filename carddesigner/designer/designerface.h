#pragma once

#include "carddesigner/model/cardmodel.h"
#include "carddesigner/model/staffbarcodes.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qelm::cardola {

class CardRenderer;

// What the designer's card face shows: the card as the renderer draws it
// and prints it, a staff barcode showing the widest card number of the open
// database's staff that prints in its item.
class DesignerFace
{
public:
    // The card number a staff barcode shows where there are no staff.
    static constexpr const char *GeneratedCardNumber = "09A3F00B2C71";

    // databaseOpen tells whether there is a staff database to read the card
    // numbers from.
    explicit DesignerFace(std::function<bool()> databaseOpen);
    ~DesignerFace();

    // The card drawn on a face of that many screen pixels, over its colour.
    QImage draw(const CardModel &card, QSize pixels) const;
    // The card number a staff barcode item shows: of the staff, the one whose
    // symbol is the widest that prints in the item on a 300-dpi printer
    // (empty when none does); without staff, GeneratedCardNumber.
    QString sampleCardNumber(const CardItem &item) const;
    // What the barcode item's properties say of the staff whose card number
    // will not print in it; empty when every one prints, and for an item
    // that shows no staff data.
    QString cardNumbersNote(const CardItem &item) const;
    // The staff's card numbers are read again at their next use.
    void forgetStaff() { m_staffBarcodes.reset(); }

private:
    // The open database's card numbers, read at their first use.
    const StaffBarcodes &staffBarcodes() const;

    std::function<bool()> m_databaseOpen;
    // Picture files read once for the face.
    std::unique_ptr<CardRenderer> m_renderer;
    mutable std::optional<StaffBarcodes> m_staffBarcodes;
};

} // namespace qelm::cardola
