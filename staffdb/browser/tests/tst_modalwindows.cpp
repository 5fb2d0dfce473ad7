// Every modal window of this folder answers an unattended run at once,
// through the platform's modal runner.

#include "browser/ui/frmglobalovertimebrowser.h"
#include "browser/ui/frmselector.h"
#include "browser/ui/frmnoteeditor.h"
#include "browser/ui/frmpicpreview.h"
#include "browser/ui/frmnewmember.h"
#include "browser/ui/frmovertimebrowser.h"
#include "browser/ui/frmovertimeedit.h"
#include "browser/ui/frmqualifications.h"

#include "modalwalk.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::kdl;

// Hands the folder's window classes to the shared walk as a list of types, so a window added to
// the folder is covered only once its class joins that list and its header is included above.
class TestModalWindows : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAnswersUnattended()
    {
        test::walkModalWindows(
            test::windowsMadeBare<frmGlobalOvertimeBrowser, frmSelector, frmNoteEditor,
                                  frmPicPreview, frmNewMember, frmOvertimeBrowser, frmOvertimeEdit,
                                  frmQualifications>());
    }
};

// The .moc include must stay: the Q_OBJECT class is declared in this source file, not in a header.
QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
