// The card application's windows, on a staff database of two companies,
// checked for text that does not fit, boxes too low for their font and
// overlaps.

#include "appglobals.h"
#include "cardapp/clspreferences.h"
#include "frmcompanyselector.h"
#include "cardapp/frmmain.h"
#include "frmplrbrowser.h"
#include "frmpreferences.h"
#include "frmsecurityuser.h"
#include "cardapp/frmsplash.h"

#include "carddesigner/designer/modalrunner.h"
#include "carddesigner/layout/clslabellayout.h"
#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"
#include "testsupport.h"

#include <QAction>
#include <QTemporaryDir>

#include <algorithm>

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace cardappwindows {

struct CardAppWindows
{
    CardAppWindows()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        qelm::cardapp::resetAppGlobals();
        qelm::cardapp::frmMain::setInternetStateSource([] { return QStringLiteral("NONE"); });
        const QString path = places.location(QStringLiteral("staff.mdb"));
        std::unique_ptr<qelm::db::Connection> c = qelm::test::makeStaffDatabase(path);
        c->execute(QStringLiteral("DELETE FROM tblCompany"));
        c->execute(QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, CompanyDeleted) "
                                  "VALUES (?, 'Acme Childcare Services Ltd', 0), (?, 'Zeta', 0)"),
                   {qelm::test::guidFor(1), qelm::test::guidFor(2)});
        qelm::cardapp::clsPreferences().setLastStaffDB(path);
    }
    ~CardAppWindows()
    {
        qelm::cardapp::frmMain::setInternetStateSource({});
        qelm::cardapp::resetAppGlobals();
    }
    qelm::test::ScratchDatabases places;
    qelm::ScopedMessageScript script;
    qelm::cardola::ScopedModalHandler modal{[](QDialog &) { return 0; }};
};

} // namespace cardappwindows

QELM_WINDOW(frmMain)
{
    auto *w = new qelm::cardapp::frmMain;
    w->Form_Load();
    return w;
}
QELM_WINDOW(frmCompanySelector)
{
    return new qelm::cardapp::frmCompanySelector;
}
QELM_WINDOW(frmPlrBrowser)
{
    return new qelm::cardapp::frmPlrBrowser;
}
QELM_WINDOW(frmPreferences)
{
    return new qelm::cardapp::frmPreferences;
}
QELM_WINDOW(frmSecurityUser)
{
    return new qelm::cardapp::frmSecurityUser;
}
QELM_WINDOW(frmSplash)
{
    return new qelm::cardapp::frmSplash([] {});
}

// Software Update with no connection says so; Help > Contents says there is
// none; both over Cardola's own window.
QELM_MESSAGE_BOXES(OfflineAndHelp)
{
    qelm::cardapp::frmMain window;
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.clickNode(QStringLiteral("HelpUpdate"));
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().startsWith(
        QStringLiteral("Unfortunately Cardola has detected you have no Active Internet")));
    const auto actions = window.findChildren<QAction *>();
    const auto contents = std::find_if(actions.begin(), actions.end(), [](const QAction *a) {
        return a->text() == QLatin1String("Contents");
    });
    QVERIFY(contents != actions.end());
    (*contents)->trigger();
    QCOMPARE(boxes.shown().size(), 2);
}

// A page layout saved under a short name: the box that says so is short,
// and as wide as its title needs.
QELM_MESSAGE_BOXES(LayoutSaved)
{
    qelm::cardapp::frmMain window;
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTemporaryDir dir(QStringLiteral("/tmp/p-XXXXXX"));
    QVERIFY(dir.isValid());
    qelm::cardola::clsLabelLayout layout;
    layout.SaveLayOutToFile(dir.filePath(QStringLiteral("A4.pgv")));
    QCOMPARE(boxes.shown().size(), 1);
}

QELM_WINDOW_CHECK(cardappwindows::CardAppWindows)
