/*
 * Sorts the staff's card numbers by whether a barcode item can print them. Each question takes the
 * symbol widths of all holders for the item's barcode type, encoded at the first call for that
 * type and then kept, and fits them into the item's current place and width at the given dot size.
 * Holders and widths are matched by index. The holders do not change after construction, so the
 * kept widths stay valid while an item is moved or resized.
 */
#include "staffbarcodes.h"

#include "carddesigner/model/carditem.h"

#include "barcode/ctlbarcode.h"

#include "platform/core/vberror.h"

#include <QStringList>

#include <utility>

namespace qelm::cardola {

StaffBarcodes::StaffBarcodes(QList<StaffRecord::CardHolder> holders)
    : m_holders(std::move(holders))
{
}

const QList<std::optional<CardRenderer::SymbolWidth>> &
StaffBarcodes::widths(const QString &type) const
{
    auto found = m_widths.find(type);
    if (found != m_widths.end())
        return *found;
    QList<std::optional<CardRenderer::SymbolWidth>> widths;
    widths.reserve(m_holders.size());
    for (const StaffRecord::CardHolder &holder : m_holders) {
        try {
            const BarcodeEncoding encoding = ctlBarcode::encode(type, holder.card);
            // An empty encoding and a refused number both take a place without a value; skipping
            // one would shift the later widths to the wrong holders.
            if (encoding.isEmpty())
                widths.append(std::nullopt);
            else
                widths.append(CardRenderer::symbolWidth(encoding));
        } catch (const VbError &) {
            widths.append(std::nullopt);
        }
    }
    // The reference points into the hash, so use it before asking for another type, whose
    // insertion may move the entries.
    return *m_widths.insert(type, widths);
}

bool StaffBarcodes::prints(const std::optional<CardRenderer::SymbolWidth> &width,
                           const CardItem &item, double dotTwips) const
{
    // The width is tested first, as an empty optional must not be dereferenced.
    return width && CardRenderer::fitBarcode(*width, item.left, item.width, dotTwips);
}

QString StaffBarcodes::widestPrinting(const CardItem &item, double dotTwips) const
{
    const QList<std::optional<CardRenderer::SymbolWidth>> &all = widths(item.barcode.barcodeType);
    QString widest;
    // Starts below any module count so that the first number that prints is taken. The strict
    // comparison keeps the earlier holder on a tie: printing widths of 100, 120 and 120 give the
    // second.
    int widestModules = -1;
    for (qsizetype i = 0; i < m_holders.size(); ++i) {
        const std::optional<CardRenderer::SymbolWidth> &width = all.at(i);
        if (prints(width, item, dotTwips) && width->modules > widestModules) {
            widest = m_holders.at(i).card;
            widestModules = width->modules;
        }
    }
    return widest;
}

QList<StaffRecord::CardHolder> StaffBarcodes::notPrinting(const CardItem &item,
                                                          double dotTwips) const
{
    const QList<std::optional<CardRenderer::SymbolWidth>> &all = widths(item.barcode.barcodeType);
    QList<StaffRecord::CardHolder> left;
    for (qsizetype i = 0; i < m_holders.size(); ++i) {
        if (!prints(all.at(i), item, dotTwips))
            left.append(m_holders.at(i));
    }
    return left;
}

QString StaffBarcodes::note(const QList<StaffRecord::CardHolder> &notPrinting)
{
    if (notPrinting.isEmpty())
        return {};
    QStringList lines;
    for (qsizetype i = 0; i < notPrinting.size() && i < NamedInNote; ++i)
        lines.append(notPrinting.at(i).name + QStringLiteral(": ") + notPrinting.at(i).card);
    // Thirteen staff give ten lines and "and 3 more"; exactly ten give no closing line.
    if (notPrinting.size() > NamedInNote)
        lines.append(QStringLiteral("and %1 more").arg(notPrinting.size() - NamedInNote));
    return QStringLiteral("These card numbers will not print in this barcode item, too long "
                          "for its width or not taken by its barcode type; widen the item or "
                          "change the number:\n")
           + lines.join(QLatin1Char('\n'));
}

} // namespace qelm::cardola
