/*
 * Holds the application's shared objects and strings in one place and hands them out by reference.
 * The four objects are created on first access and live until resetAppGlobals or the end of the
 * program. companyConnection stores nothing itself but picks an open database connection at each
 * call.
 */
#include "appglobals.h"

#include "cardapp/clspreferences.h"
#include "clssecurity.h"

#include "carddesigner/layout/clsdata.h"
#include "staffdb/browser/staffdata.h"
#include "staffdb/dum.h"
#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "suite/core/rtvconnection.h"

#include <memory>

namespace qelm::cardapp {

namespace {
struct Globals
{
    std::unique_ptr<clsPreferences> preferences;
    std::unique_ptr<clsSecurity> security;
    std::unique_ptr<cardola::clsData> data;
    std::unique_ptr<DUM> schema;
    QString selectedCompanyID;
    QString extDataConnectionString;
    QString extDataSQL;
};

Globals &globals()
{
    // Built at the first call, so it is ready even when used while other statics are being
    // initialised.
    static Globals g;
    return g;
}
} // namespace

clsPreferences &AppPreferences()
{
    auto &p = globals().preferences;
    if (!p)
        p = std::make_unique<clsPreferences>();
    return *p;
}

clsSecurity &AppSecurity()
{
    auto &s = globals().security;
    if (!s)
        s = std::make_unique<clsSecurity>();
    return *s;
}

cardola::clsData &CardData()
{
    auto &d = globals().data;
    if (!d)
        d = std::make_unique<cardola::clsData>();
    return *d;
}

DUM &SchemaManager()
{
    auto &m = globals().schema;
    if (!m)
        m = std::make_unique<DUM>();
    return *m;
}

db::Connection &companyConnection()
{
    // The card data's own connection wins, but only while open; otherwise the staff browser's is
    // tried.
    if (db::Connection *own = CardData().KdlDataConnection()->connection(); own && own->isOpen())
        return *own;
    if (db::Connection *browser = kdl::StaffData::openConnection())
        return *browser;
    // A reference cannot express "none", so callers get an error instead.
    throw VbError(3709, QStringLiteral("companyConnection"),
                  QStringLiteral("No staff database is open."));
}

QString &SelectedCompanyID()
{
    // Callers can assign through this reference, and it stays valid after a reset, which only
    // empties the string.
    return globals().selectedCompanyID;
}
QString &ExtDataConnectionString()
{
    return globals().extDataConnectionString;
}
QString &ExtDataSQL()
{
    return globals().extDataSQL;
}

void resetAppGlobals()
{
    Globals &g = globals();
    // Objects go in reverse order of declaration, as at program end. References obtained earlier
    // dangle afterwards; the next accessor call creates a new object.
    g.schema.reset();
    g.data.reset();
    g.security.reset();
    g.preferences.reset();
    g.selectedCompanyID.clear();
    g.extDataConnectionString.clear();
    g.extDataSQL.clear();
}

} // namespace qelm::cardapp
