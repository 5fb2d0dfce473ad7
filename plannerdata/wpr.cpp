/*
 * Builds one item for each status index in the constructor and hands the same objects out
 * afterwards, by index or as a list; the set does not change after that.
 */
#include "wpr.h"

#include "clswpritem.h"
#include "plrruntime.h"

#include "platform/core/componentregistry.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/toolbox/numberbase.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.WPR", qelm::plr::WPR)

namespace qelm::plr {

WPR::WPR(QObject *parent) : QObject(parent)
{
    const int highest = toolbox().HighestStatusIndex();
    for (int i = 0; i <= highest; ++i) {
        // The WPR is the item's parent, so Qt deletes the items with it and the list holds plain
        // pointers.
        auto *item = new clsWPRItem(this);
        // Index 9 gives "9", index 10 gives "A".
        item->tStatusCode = toolbox().NumberBase()->ToBase(i, 36, 1);
        m_items.append(item);
    }
}

clsWPRItem *WPR::item(int index) const
{
    if (index < 0 || index >= m_items.size())
        throw VbError(vberr::SubscriptOutOfRange, QStringLiteral("WPR::Item"),
                      QStringLiteral("Subscript out of range"));
    return m_items.at(index);
}

QObject *WPR::Item(const QVariant &vntIndexKey) const
{
    return item(vb::CLng(vntIndexKey));
}

QVariantList WPR::NewEnum() const
{
    QVariantList items;
    for (clsWPRItem *item : m_items)
        items.append(QVariant::fromValue<QObject *>(item));
    return items;
}

} // namespace qelm::plr
