#pragma once

#include <QScopeGuard>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace qelm {

// What the tree dispatch needs of the tracker control: its panels, its tree,
// its banner and its public members. ctlRotavo implements it; tests put a
// recorder in its place.
class DispatchHost
{
public:
    virtual ~DispatchHost();

    // The window that owns the modal windows the dispatch opens.
    virtual QWidget *ownerWidget() = 0;
    // The Internet state text: "NONE" or "OFFLINE" when off line.
    virtual QString connectionState() = 0;

    // Hides the grid, the roster, time sheet and extra swipe panels, the web
    // page and the report runner (the user detail panel stays).
    virtual void hideWorkPanels() = 0;
    virtual bool aboutShown() const = 0;
    // Starts the About banner's slide (in when hidden, away when up).
    virtual void startAboutSlide() = 0;

    // Remembers which nodes are expanded, for the next build.
    virtual void saveTreeState() = 0;
    // Rebuilds the tree from the open database.
    virtual void loadTreeMenu() = 0;

    // Raises UnloadRequest.
    virtual void requestUnload() = 0;
    virtual QVariant importSwipeData(const QString &syncFile) = 0;
    // Imports the one-swipe file of a manual In or Out (`what`, in words)
    // and then runs done, on this thread. A host may import while its window
    // goes on (and says what it waits for); this one imports at once.
    virtual void importManualSwipe(const QString &syncFile, const QString &what,
                                   const std::function<void()> &done)
    {
        Q_UNUSED(what);
        const auto finish = qScopeGuard([&done] { done(); });
        importSwipeData(syncFile);
    }
    // The database the tracker's start could not open (its server away):
    // opened again now, the tree built with it.
    enum class Recovery {
        NothingAwaited, // no database was awaited
        Reopened,
        Failed, // still not there; said so
    };
    virtual Recovery reopenAwaitedDatabase() { return Recovery::NothingAwaited; }
    virtual bool backupPreferences() = 0;

    // Shows a page of the local manual inside the control.
    virtual void showLocalPage(const QString &path) = 0;
    // Loads a report-definition file into the report runner and shows it.
    virtual void showReportFile(const QString &path) = 0;

    // The panels of the current company (CurrentCompanyID).
    virtual void openRosterRequest() = 0;
    virtual void openTimeSheets() = 0;
    virtual void openUserDetails() = 0;

    // Starts a program without waiting for it; false when it could not start.
    virtual bool startProgram(const QString &program) = 0;
    // The hourglass while a long command runs.
    virtual void setBusy(bool busy) = 0;
};

} // namespace qelm
