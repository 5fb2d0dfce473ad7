// Every modal window of this folder answers an unattended run at once,
// through the platform's modal runner.

#include "frmextdata.h"
#include "frmconnection.h"

#include "modalwalk.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::quillet;

class TestModalWindows : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAnswersUnattended()
    {
        QMap<QString, test::DialogFactory> windows = test::windowsMadeBare<frmConnection>();
        windows[QStringLiteral("frmExtData")] = [] {
            return std::unique_ptr<QDialog>(new frmExtData(ExtDataOptions()));
        };
        test::walkModalWindows(windows);
    }
};

QELM_TEST_MAIN(TestModalWindows)
#include "tst_modalwindows.moc"
