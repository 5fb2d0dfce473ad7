#pragma once

#include <QString>

namespace qelm::plr {

class Instance;

// The rows a new staff-manager database receives, written through the
// record objects of an Instance, shared by the default and the
// demonstration data.
namespace DefaultData {

// The password of the seeded "Admin": the setting InitialAdminPassword
// (application "Qelm_PlrCore", group "Setup") when set, else three random
// digits, said once through the message service and nowhere else. An
// unattended run, whose messages are logged, appends it to the file
// administratorPasswordFile() (readable by its owner only) and says where.
QString administratorPassword();
QString administratorPasswordFile();
// "System Administrator", login "Admin", every permission; answers its key.
QString writeAdministrator(Instance &instance, const QString &password);
// The four sessions, linked to a section when one is given.
void writeSessions(Instance &instance, const QString &sectionId = QString());
// The seventeen statuses "0" to "G", none editable.
void writeStatuses(Instance &instance);

} // namespace DefaultData

} // namespace qelm::plr
