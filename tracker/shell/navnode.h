#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace qelm {

// What a node of the navigation tree stands for. The dispatch acts on this and
// on the node's company and file, never on the text the user sees, so a
// company or report named "Exit" or "Roster" is only that.
enum class NavNodeKind {
    CompaniesRoot,
    Company,
    CompanyEditBranch,
    EditCompany,
    CompanyViewBranch,
    Roster,
    StaffBrowser,
    DepartmentBrowser,
    AbsenceBrowser,
    HolidayBrowser,
    OvertimeBrowser,
    InOutMarker,
    BonusBrowser,
    PayrollBrowser,
    CompanyReportsBranch,
    TimeSheets,
    UserDetailReport,
    ReportFile,
    Global,
    GlobalEditBranch,
    EditLookupTables,
    GlobalViewBranch,
    BreakBrowser,
    // The raw data editor: the dispatch opens it for such a node, though the
    // tree as built has none.
    DataEditor,
    LaunchCardola,
    OptionsBranch,
    Preferences,
    FileBranch,
    NewDatabase,
    OpenDatabase,
    // The same on a PostgreSQL server, chosen in the connection window.
    NewServerDatabase,
    OpenServerDatabase,
    Backup,
    StaffTransfer,
    HelpRoot,
    About,
    Support,
    FaultReport,
    HelpManual,
    ExitRoot,
};

// One node as the tree shows it: key unique in the tree, parent key empty for
// a root, image keys of the tree's image list (empty for none).
struct NavNode
{
    NavNodeKind kind = NavNodeKind::CompaniesRoot;
    QString key;
    QString parentKey;
    QString text;
    QString image;
    QString selectedImage;
    // The company whose branch holds the node (GUID text); empty elsewhere.
    QString companyId;
    // The report-definition file of a report node.
    QString filePath;

    bool isRoot() const { return parentKey.isEmpty(); }
};

using NavNodeList = QList<NavNode>;

// Branch nodes only group commands; a click on one does nothing.
bool isBranchKind(NavNodeKind kind);
// Commands that work without an open database.
bool needsNoDatabase(NavNodeKind kind);

} // namespace qelm

Q_DECLARE_METATYPE(qelm::NavNode)
