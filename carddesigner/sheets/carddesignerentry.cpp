/*
 * Keeps the one installed card designer function and forwards calls to it, raising an error while
 * none is installed.
 */
#include "carddesignerentry.h"

#include "platform/vberror.h"

namespace qelm::cardola {

namespace {

CardDesignerEntry &entry()
{
    // Built on first use, so a designer may install itself during the static initialisation of
    // another source file.
    static CardDesignerEntry designer;
    return designer;
}

} // namespace

void setCardDesignerEntry(CardDesignerEntry designer)
{
    entry() = std::move(designer);
}

CardDesignResult openCardDesigner(qint32 CardWidth, qint32 CardHeight, QWidget *parent)
{
    if (!entry()) {
        throw VbError(429, QStringLiteral("ctlPageContainer::ShowItemProperties"),
                      QStringLiteral("ActiveX component can't create object: the card designer "
                                     "is not available"));
    }
    return entry()(CardWidth, CardHeight, parent);
}

} // namespace qelm::cardola
