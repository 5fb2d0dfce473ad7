#include "modbrowseforfolder.h"

#include "platform/messageservice.h"

namespace qelm::modBrowseForFolder {

QString BrowseForFolder(QWidget *Owner, const QString &Title, qint32 &Flags)
{
    Q_UNUSED(Owner) // the message service parents its dialogs itself
    if (Flags == 0)
        Flags = 1;
    return messages().folder(Title, QString());
}

} // namespace qelm::modBrowseForFolder
