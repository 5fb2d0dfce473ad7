#include "swipeimporter.h"

#include "platform/vberror.h"

#include <QFileInfo>

namespace qelm {

QVariant SwipeImporter::ImportSwipeData(const QString &swDataFile)
{
    if (!QFileInfo(swDataFile).isFile())
        return false;
    throw VbError(vberr::CannotCreateObject, QStringLiteral("ctlRotavo::ImportSwipeData"),
                  QStringLiteral("Swipe file import is not available in this version of the "
                                 "tracker yet."));
}

QString SwipeImporter::GetSwipeIDFromUserID(const QString &)
{
    return {};
}

} // namespace qelm
