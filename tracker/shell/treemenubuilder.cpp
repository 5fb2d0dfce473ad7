/*
 * Turns the companies, report files and fixed commands into a flat node list, where a node names
 * its parent by key and is added after that parent. One NodeList collects everything and refuses a
 * key that is already taken. addCompany puts the company's id on the end of its command keys, so
 * the same commands can appear under several companies, while the Global, Help and Exit nodes use
 * bare keys. A VbError from reading the companies goes into the result's errors, and the fixed
 * branches are still added after it.
 */
#include "treemenubuilder.h"

#include "platform/core/connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace qelm {

namespace {

constexpr int ErrKeyNotUnique = 35602;

// Writes straight into the caller's Result through a reference, so the Result must outlive the
// list.
class NodeList
{
public:
    explicit NodeList(TreeMenuBuilder::Result &result) : m_result(result) {}

    bool add(NavNodeKind kind, const QString &parentKey, const QString &key, const QString &text,
             const QString &image, const QString &selectedImage = QString(),
             const QString &companyId = QString(), const QString &filePath = QString())
    {
        // The first node with a key stays. A later one is dropped and recorded as an error instead
        // of thrown, so one clash does not stop the build. The parent key is not looked up here:
        // adding parents first is up to the caller.
        if (m_keys.contains(key)) {
            m_result.errors.append(VbError(ErrKeyNotUnique, QStringLiteral("TreeMenu::Add"),
                                           QStringLiteral("Key is not unique in collection")));
            return false;
        }
        m_keys.insert(key);
        m_result.nodes.append(
            NavNode{kind, key, parentKey, text, image, selectedImage, companyId, filePath});
        return true;
    }

private:
    TreeMenuBuilder::Result &m_result;
    // Keys taken so far in the whole tree, not just in one branch; upper and lower case count as
    // different.
    QSet<QString> m_keys;
};

struct Company
{
    QString id;
    QString name;
};

QList<Company> readCompanies(db::Connection &database)
{
    QList<Company> companies;
    // A CompanyDeleted of NULL counts as not deleted; without that test SQL would leave such rows
    // out. The order by name becomes the order of the companies in the tree.
    QSqlQuery q = database.query(
        QStringLiteral("SELECT CompanyID, CompanyName FROM tblCompany "
                       "WHERE CompanyDeleted = 0 OR CompanyDeleted IS NULL ORDER BY CompanyName"));
    while (q.next())
        companies.append({q.value(0).toString(), q.value(1).toString()});
    return companies;
}

// Adds one company's node, then its Edit, View and Reports branches, each before its own commands.
// The same report list is passed for each company.
void addCompany(NodeList &list, const Company &company, const QStringList &reports)
{
    const QString &id = company.id;
    // If the id is already a key, the whole company is left out. Going on would hang its commands
    // on whichever node holds that key.
    if (!list.add(NavNodeKind::Company, QStringLiteral("Companies"), id, company.name,
                  QStringLiteral("Company"), QStringLiteral("Company"), id))
        return;
    // Builds both keys from the id: for company 7, the prefixes EditRoot and EditCompany give the
    // key EditCompany7 under the parent EditRoot7. An empty parent prefix means the company's own
    // node, whose key is the bare id.
    const auto add = [&](NavNodeKind kind, const QString &parentPrefix, const QString &prefix,
                         const QString &text, const QString &image,
                         const QString &selected = QString()) {
        list.add(kind, parentPrefix.isEmpty() ? id : parentPrefix + id, prefix + id, text, image,
                 selected, id);
    };
    // EditRoot and ViewRoot are also the bare keys of two Global branches; the id added to them
    // here keeps the two sets apart.
    const QString edit = QStringLiteral("EditRoot");
    const QString view = QStringLiteral("ViewRoot");
    const QString reportsRoot = QStringLiteral("ReportsRoot");
    add(NavNodeKind::CompanyEditBranch, {}, edit, QStringLiteral("Edit"), QStringLiteral("Edit"));
    add(NavNodeKind::EditCompany, edit, QStringLiteral("EditCompany"),
        QStringLiteral("Edit Company Details"), QStringLiteral("LookupTables"));
    add(NavNodeKind::CompanyViewBranch, {}, view, QStringLiteral("View"), QStringLiteral("View"));
    add(NavNodeKind::Roster, view, QStringLiteral("ViewRoster"), QStringLiteral("Roster"),
        QStringLiteral("Roster"));
    add(NavNodeKind::StaffBrowser, view, QStringLiteral("ViewPlrBrowser"),
        QStringLiteral("Staff Browser"), QStringLiteral("StaffMember"));
    add(NavNodeKind::DepartmentBrowser, view, QStringLiteral("ViewDepartmentBrowser"),
        QStringLiteral("Department Browser"), QStringLiteral("DepartmentBrowser"));
    add(NavNodeKind::AbsenceBrowser, view, QStringLiteral("ViewAbsenceBrowser"),
        QStringLiteral("Absence Browser"), QStringLiteral("Absence"));
    add(NavNodeKind::HolidayBrowser, view, QStringLiteral("ViewHolidayBrowser"),
        QStringLiteral("Holiday Browser"), QStringLiteral("Holiday"), QStringLiteral("Holiday"));
    add(NavNodeKind::OvertimeBrowser, view, QStringLiteral("ViewOvertimeBrowser"),
        QStringLiteral("Overtime Browser"), QStringLiteral("Overtime"), QStringLiteral("Overtime"));
    add(NavNodeKind::InOutMarker, view, QStringLiteral("ViewInOutMarker"),
        QStringLiteral("In/Out Marker"), {});
    add(NavNodeKind::BonusBrowser, view, QStringLiteral("ViewBonusBrowser"),
        QStringLiteral("Bonus Browser"), {});
    add(NavNodeKind::PayrollBrowser, view, QStringLiteral("ViewPayrollBrowser"),
        QStringLiteral("Payroll Browser"), {});
    add(NavNodeKind::CompanyReportsBranch, {}, reportsRoot, QStringLiteral("Reports"),
        QStringLiteral("Reports"));
    add(NavNodeKind::TimeSheets, reportsRoot, QStringLiteral("TimeSheet"),
        QStringLiteral("Create Time Sheets"), QStringLiteral("TimeSheet"),
        QStringLiteral("TimeSheet"));
    add(NavNodeKind::UserDetailReport, reportsRoot, QStringLiteral("UserDetail"),
        QStringLiteral("Print User Detail Report"), QStringLiteral("UserReport"),
        QStringLiteral("UserReport"));
    // The path alone would clash as soon as a second company listed the same file, so the key ends
    // in the id: /reports/Stock.rvr becomes RVR:/reports/Stock.rvr7 for company 7. The node also
    // carries the plain path, so nobody has to cut it out of the key.
    for (const QString &path : reports) {
        list.add(NavNodeKind::ReportFile, reportsRoot + id, QStringLiteral("RVR:") + path + id,
                 TreeMenuBuilder::reportTitle(path), QStringLiteral("KVZ"), QStringLiteral("KVZ"),
                 id, path);
    }
}

} // namespace

QStringList TreeMenuBuilder::reportFiles(const QString &folder)
{
    QStringList files;
    // No folder name, or a name that is not a folder, gives an empty list and no error.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    // Hidden files are included, and the sort ignores case, so "absence.rvr" comes before
    // "Stock.rvr".
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        // The test is for the text anywhere in the name, not only at its end, so "Stock.rvr.bak"
        // is listed too.
        if (entry.fileName().contains(QLatin1String(".rvr"), Qt::CaseInsensitive))
            files.append(entry.absoluteFilePath());
    }
    return files;
}

QString TreeMenuBuilder::reportTitle(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // "Stock.rvr" has nine characters and keeps the first five, "Stock"; "Stock.rvr.bak" becomes
    // "Stock.rvr". The floor at zero matters for names shorter than four characters: left()
    // returns the whole string for a negative count.
    return name.left(qMax<qsizetype>(0, name.size() - 4));
}

TreeMenuBuilder::Result TreeMenuBuilder::build(db::Connection *database,
                                               const QString &reportFolder, bool withCardola)
{
    Result result;
    NodeList list(result);
    const QString companies = QStringLiteral("Companies");
    // Added even when there is no company to list, because the Global branch below hangs on it
    // too.
    list.add(NavNodeKind::CompaniesRoot, {}, companies, companies, companies, companies);

    int companyCount = 0;
    if (database && database->isOpen()) {
        try {
            // The rows are all read before the first node is added, so a query that fails leaves
            // no company in the tree, not some of them.
            const QList<Company> rows = readCompanies(*database);
            // The folder is read once, and the list serves all the companies.
            const QStringList reports = reportFiles(reportFolder);
            for (const Company &company : rows) {
                addCompany(list, company, reports);
                ++companyCount;
            }
        } catch (const VbError &e) {
            // Only a VbError is kept here; any other exception leaves build and the result is
            // lost.
            result.errors.append(e);
        }
    }

    // The fixed nodes carry no company id and no file path. A selected image left out is a null
    // pointer, which QLatin1String turns into an empty string.
    const auto add = [&](NavNodeKind kind, const char *parent, const char *key, const char *text,
                         const char *image, const char *selected = nullptr) {
        list.add(kind, QLatin1String(parent), QLatin1String(key), QLatin1String(text),
                 QLatin1String(image), QLatin1String(selected));
    };
    add(NavNodeKind::Global, "Companies", "Global", "Global", "Global", "Global");
    add(NavNodeKind::GlobalEditBranch, "Global", "EditRoot", "Edit", "Edit");
    add(NavNodeKind::EditLookupTables, "EditRoot", "EditLookup", "Edit Lookup Tables",
        "LookupTables");
    add(NavNodeKind::GlobalViewBranch, "Global", "ViewRoot", "View", "View");
    add(NavNodeKind::BreakBrowser, "ViewRoot", "ViewSwipeStatusBrowser", "Break Browser",
        "SwipeStatus");
    if (withCardola)
        add(NavNodeKind::LaunchCardola, "ViewRoot", "ViewID", "Launch Cardola", "Cardola");
    add(NavNodeKind::OptionsBranch, "Global", "OptionsRoot", "Options", "Options");
    add(NavNodeKind::Preferences, "OptionsRoot", "OptionsPref", "Preferences", "OptionsPrefs");
    add(NavNodeKind::FileBranch, "Global", "FileRoot", "File", "File");
    add(NavNodeKind::NewDatabase, "FileRoot", "FileNewDB", "New Tracker Database", "NewDB");
    add(NavNodeKind::OpenDatabase, "FileRoot", "FileOpenDB", "Open Tracker Database", "OpenDB");
    add(NavNodeKind::NewServerDatabase, "FileRoot", "FileNewServerDB", "New Server Database",
        "NewDB");
    add(NavNodeKind::OpenServerDatabase, "FileRoot", "FileOpenServerDB", "Open Server Database",
        "OpenDB");
    add(NavNodeKind::Backup, "FileRoot", "FileBackup", "Backup Rotavo", "Backup");
    // With no database, or with a single company, there is nowhere to transfer staff to, so the
    // node is left out.
    if (companyCount > 1)
        add(NavNodeKind::StaffTransfer, "Global", "StaffTransfer", "Staff Transfer", "");

    // An empty parent key, as for Companies, marks a top-level node; Help and Exit stand beside
    // Companies, whereas Global is inside it.
    add(NavNodeKind::HelpRoot, "", "HelpRoot", "Help", "Help");
    add(NavNodeKind::About, "HelpRoot", "HelpAbout", "About", "HelpAbout");
    add(NavNodeKind::Support, "HelpRoot", "HelpSupport", "Support", "HelpSupport");
    add(NavNodeKind::FaultReport, "HelpRoot", "HelpFaulr", "Send Fault Report", "Fault");
    add(NavNodeKind::HelpManual, "HelpRoot", "HelpManual", "View Help Manual", "Manual");
    add(NavNodeKind::ExitRoot, "", "ExitRoot", "Exit", "Exit");
    return result;
}

} // namespace qelm
