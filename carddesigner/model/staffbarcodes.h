#pragma once

#include "carddesigner/layout/staffrecord.h"
#include "carddesigner/model/cardrenderer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace qelm::cardola {

struct CardItem;

// The staff's card numbers as a staff barcode item of the designer meets
// them: which of them print in the item on a printer's dots, and which
// print nothing there (too wide for it, or refused by its barcode type).
class StaffBarcodes
{
public:
    explicit StaffBarcodes(QList<StaffRecord::CardHolder> holders);

    // The card number whose symbol is the widest that prints in the item;
    // empty when none does.
    QString widestPrinting(const CardItem &item, double dotTwips) const;
    // The staff whose card number prints nothing in the item, by name.
    QList<StaffRecord::CardHolder> notPrinting(const CardItem &item, double dotTwips) const;
    // What the item's properties say of those staff; empty when there are
    // none. Long lists name the first few and count the others.
    static QString note(const QList<StaffRecord::CardHolder> &notPrinting);
    static constexpr int NamedInNote = 10;

    bool isEmpty() const { return m_holders.isEmpty(); }

private:
    // Each holder's symbol width in the type, none where it refuses the
    // number; worked out once a type.
    const QList<std::optional<CardRenderer::SymbolWidth>> &widths(const QString &type) const;
    bool prints(const std::optional<CardRenderer::SymbolWidth> &width, const CardItem &item,
                double dotTwips) const;

    QList<StaffRecord::CardHolder> m_holders;
    mutable QHash<QString, QList<std::optional<CardRenderer::SymbolWidth>>> m_widths;
};

} // namespace qelm::cardola
