/*
 * Sorts node kinds by two questions: whether a kind merely groups others, and whether it can be
 * used with no database open. The second falls back on the first, so a new branch kind needs
 * adding to isBranchKind alone.
 */
#include "navnode.h"

namespace qelm {

bool isBranchKind(NavNodeKind kind)
{
    switch (kind) {
    case NavNodeKind::CompaniesRoot:
    case NavNodeKind::Company:
    case NavNodeKind::CompanyEditBranch:
    case NavNodeKind::CompanyViewBranch:
    case NavNodeKind::CompanyReportsBranch:
    case NavNodeKind::Global:
    case NavNodeKind::GlobalEditBranch:
    case NavNodeKind::GlobalViewBranch:
    case NavNodeKind::OptionsBranch:
    case NavNodeKind::FileBranch:
    case NavNodeKind::HelpRoot:
        return true;
    default:
        return false;
    }
}

bool needsNoDatabase(NavNodeKind kind)
{
    switch (kind) {
    case NavNodeKind::NewDatabase:
    case NavNodeKind::OpenDatabase:
    case NavNodeKind::NewServerDatabase:
    case NavNodeKind::OpenServerDatabase:
    case NavNodeKind::StaffBrowser:
    case NavNodeKind::Preferences:
    case NavNodeKind::About:
    case NavNodeKind::Support:
    case NavNodeKind::FaultReport:
    case NavNodeKind::HelpManual:
    case NavNodeKind::ExitRoot:
        return true;
    default:
        // A kind in neither list, such as Roster, is taken to need a database.
        return isBranchKind(kind);
    }
}

} // namespace qelm
