#pragma once

#include <QString>
#include <QStringList>

namespace qelm::fennix {

// The entry of both programs; buildMode is "Client" or "Server".
class FennixMain
{
public:
    // The word anywhere in the command line, in any case, even inside
    // another word.
    static bool isDiagnostic(const QStringList &arguments);
    static QString title(const QString &buildMode);
    // Developer switches, whole words on the command line: "--test-window"
    // shows the test window (FrmTest) instead of the face; "--developer"
    // shows the client's developer button.
    static bool wantsTestWindow(const QStringList &arguments);
    static bool isDeveloper(const QStringList &arguments);
    static int run(int argc, char **argv, const QString &buildMode);
    // FennixClient --sync-now: one send run without a window, for scripts;
    // 0 when it ran through, 1 when it stopped on an error, 3 when it ran
    // through but a file was refused or swipes were not stored.
    static int syncNow();
};

} // namespace qelm::fennix
