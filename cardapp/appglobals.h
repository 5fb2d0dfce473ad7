#pragma once

#include <QString>

namespace qelm {
class DUM;
namespace db {
class Connection;
}
} // namespace qelm
namespace qelm::cardola {
class clsData;
}

namespace qelm::cardapp {

class clsPreferences;
class clsSecurity;

// The application-wide objects every window of the program shares, each
// made on first use.
clsPreferences &AppPreferences();
clsSecurity &AppSecurity();
// Holds the program's one staff-database connection.
cardola::clsData &CardData();
DUM &SchemaManager();

// The open staff database the company look-ups run on: the application's
// connection, else the one the staff browser opened itself. Raises 3709 when
// neither is open.
db::Connection &companyConnection();

QString &SelectedCompanyID();
QString &ExtDataConnectionString();
QString &ExtDataSQL();

// Drops every object (tests start each case afresh).
void resetAppGlobals();

} // namespace qelm::cardapp
