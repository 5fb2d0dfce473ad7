#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace qelm {

// The windows and routines that the tracker's other parts supply (reports,
// administration, the staff browser, the report generator).
// Each is a registered class reached by its ProgID and called late-bound by
// the member names below; a part that is not in this build is simply not
// registered, and the tracker says so instead of failing.
//
// The tracker's own parts live in companion libraries beside this one
// (libQelm_Rotavo<Name>.so): they register their classes under the ProgIDs
// "Qelm_Rotavo.<name>" and are loaded on the first look-up.
namespace neighbour {

// Staff records browser (the staff library).
// ExtFunctions: LoadOvertimeBrowser(DataConn, CompID), returns when closed.
inline constexpr char ExtFunctions[] = "Qelm_KdlCore.ExtFunctions";

// Report generator: QuilletOCX with the write-only DevMode and rdAppPath.
inline constexpr char QuilletOCX[] = "Qelm_Quillet.QuilletOCX";

} // namespace neighbour

class Neighbours
{
public:
    // True when a class is registered for the ProgID, once the companion
    // libraries have been loaded.
    static bool available(const QString &progId);
    // A new instance owned by the caller; null when the class is not in this
    // build. Errors of the class's own construction pass to the caller.
    static std::unique_ptr<QObject> create(const QString &progId);

    // "<feature> is not available in this version of the tracker yet."
    static QString notAvailableText(const QString &feature);
    static void showNotAvailable(const QString &feature);

    // Loads the companion libraries once; answers how many were loaded.
    static int loadCompanions();
};

} // namespace qelm
