#pragma once

#include "navnode.h"
#include "webpages.h"

#include <QString>

namespace qelm {

class DispatchHost;

// What a click on a node of the navigation tree does. Every click passes the
// prelude (the current company, the panels hidden, the About banner sent
// away, the database check); then the node's kind decides the command.
class TreeDispatcher
{
public:
    explicit TreeDispatcher(DispatchHost &host);

    // Runs the click; errors of the command are reported here and go no further.
    void nodeClicked(const NavNode &node);

    // "You must open a Rotavo Database before you can use this feature"
    static QString mustOpenText();

private:
    void run(const NavNode &node, bool online);
    bool databaseOpen() const;

    void editCompany();
    void newDatabase();
    void openDatabase();
    void newServerDatabase();
    void openServerDatabase();
    // Asks before another database takes the open one's place.
    bool mayCloseOpenDatabase();
    // Makes a staff database at a setting (a file, or a database on a
    // server); replace: an existing one goes without asking.
    void makeDatabase(const QString &setting, bool replace);
    void openChosen(const QString &setting);
    void backup();
    void inOutMarker();
    void staffBrowser();
    void overtimeBrowser();
    void preferences();
    void launchCardola();
    void webPage(WebPages::Page page, bool online);
    void helpManual(bool online);

    // The folder the database dialogs start in.
    static QString databaseFolder();

    DispatchHost &m_host;
    QString m_lastOpenName;
    QString m_lastBackupName;
};

} // namespace qelm
