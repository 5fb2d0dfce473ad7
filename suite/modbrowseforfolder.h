#pragma once

#include <QString>

class QWidget;

// The folder picker of the tracker library, through the message service.
namespace qelm::modBrowseForFolder {

// Shows the folder dialog with Title and answers the chosen folder, or
// empty text when the user cancels. Flags 0 becomes 1 (file-system folders
// only, which are all this desktop offers), in the caller's variable too.
QString BrowseForFolder(QWidget *Owner, const QString &Title, qint32 &Flags);

} // namespace qelm::modBrowseForFolder
