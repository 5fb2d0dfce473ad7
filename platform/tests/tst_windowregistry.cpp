// Every window class in the sources is run through the readability check:
// each QDialog, QMainWindow or QWidget subclass is registered with
// QELM_WINDOW in the tests/tst_readability.cpp of a folder that holds it, or
// is a part that the check sees inside a registered window (listed below).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include "testmain.h"

namespace {

// Parts drawn inside another window, and the window the check sees them in.
const QMap<QString, QString> &partsOf()
{
    // Keys have the same "path:Class" form that the scan builds, so the two PictureBox classes
    // stay apart by their paths. The value is the class name of the window that shows the part,
    // and an empty value means that no such window is required.
    static const QMap<QString, QString> parts{
        // platform
        {QStringLiteral("platform/toolbox/controls/ctlprogress.h:ctlProgress"),
         QStringLiteral("frmMain")},
        {QStringLiteral("platform/toolbox/controls/ctlflashborder.h:ctlFlashBorder"),
         QStringLiteral("frmMain")},
        {QStringLiteral("platform/toolbox/controls/txt.h:txt"), QStringLiteral("ctlStaffBrowser")},
        {QStringLiteral("platform/picturebox.h:PictureBox"), QStringLiteral("ctlStaffBrowser")},
        // report designer: the designer page's boxes, frame and panels
        {QStringLiteral("reportdesigner/designer/designtextbox.h:DesignTextBox"),
         QStringLiteral("QuilletOCX")},
        {QStringLiteral("reportdesigner/designer/designpicturebox.h:DesignPictureBox"),
         QStringLiteral("QuilletOCX")},
        {QStringLiteral("reportdesigner/designer/qelmsizer.h:qelmSizer"),
         QStringLiteral("QuilletOCX")},
        {QStringLiteral("reportdesigner/paramedit/parameterpanel.h:ParameterPanel"),
         QStringLiteral("frmAddReportParameter")},
        // staff browser
        {QStringLiteral("staffdb/browser/ui/searcher.h:Searcher"),
         QStringLiteral("ctlStaffBrowser")},
        // card designer
        {QStringLiteral("carddesigner/geometry/updown.h:UpDown"),
         QStringLiteral("frmSheetProperties")},
        {QStringLiteral("carddesigner/geometry/pageproperties.h:PageProperties"),
         QStringLiteral("frmSheetProperties")},
        {QStringLiteral("carddesigner/cards/ctllabel.h:ctlLabel"),
         QStringLiteral("ctlPageContainer")},
        {QStringLiteral("carddesigner/cards/picturebox.h:PictureBox"),
         QStringLiteral("ctlPageContainer")},
        {QStringLiteral("carddesigner/cards/cardshape.h:CardShape"),
         QStringLiteral("ctlPageContainer")},
        {QStringLiteral("carddesigner/sheets/ctlpage.h:ctlPage"),
         QStringLiteral("ctlPageContainer")},
        {QStringLiteral("carddesigner/sheets/printlayout.h:PrintLayout"),
         QStringLiteral("frmSheetPrintProperties")},
        {QStringLiteral("carddesigner/sheets/printlabel.h:PrintLabel"),
         QStringLiteral("frmSheetPrintProperties")},
        {QStringLiteral("carddesigner/designer/sizer.h:Sizer"),
         QStringLiteral("frmItemProperties")},
        {QStringLiteral("carddesigner/designer/frmcommondialog.h:frmCommonDialog"),
         QStringLiteral("frmItemProperties")},
        // tracker
        {QStringLiteral("tracker/services/rtvbanner.h:RtvBanner"), QStringLiteral("frmPref")},
        {QStringLiteral("tracker/shell/wallpaperview.h:WallpaperView"),
         QStringLiteral("ctlRotavo")},
        {QStringLiteral("tracker/analysis/ctldayview.h:ctlDayView"), QStringLiteral("frmDayView")},
        // in/out board
        {QStringLiteral("boardcontrols/board/keypad.h:KeyPad"), QStringLiteral("Board")},
        {QStringLiteral("boardcontrols/board/member.h:Member"), QStringLiteral("Board")},
        // a stand-in without a face of its own
        {QStringLiteral("plannerdata/gui/ctldummycontrol.h:ctlDummyControl"), QString()},
    };
    return parts;
}

// Applied to headers after the readability tests have been picked out, since the "/tests/" rule
// would drop those as well.
bool skipped(const QString &relative)
{
    // The prefix has no slash, so a sibling such as build-debug/ is left out together with build/.
    return relative.startsWith(QLatin1String("build"))
           || relative.contains(QLatin1String("/tests/"))
           || relative.startsWith(QLatin1String("bench/")) || relative.startsWith(QLatin1Char('.'));
}

} // namespace

// Works on source text alone: no window is built here, and a class counts as checked when its name
// appears in the right registration.
class TstWindowRegistry : public QObject
{
    Q_OBJECT
private slots:
    void everyWindowIsChecked();
};

// Gathers registrations and window classes in one walk and compares them afterwards. The walk has
// no set order, so a header may turn up before the test that registers its class.
void TstWindowRegistry::everyWindowIsChecked()
{
    const QDir source(QStringLiteral(QELM_SOURCE_DIR));
    // Sees a class whose first base is written as one of the three Qt types, with or without
    // final, even when the base stands on the next line. A class that derives from another window
    // class does not match, nor does a forward declaration.
    static const QRegularExpression windowClass(QStringLiteral(
        R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:QDialog|QWidget|QMainWindow)\b)"));
    // Takes a single word between the brackets, with no spaces around it, so registrations have to
    // be written as QELM_WINDOW(frmMain).
    static const QRegularExpression registration(QStringLiteral(R"(\bQELM_WINDOW\((\w+)\))"));

    // Folder (holding tests/) -> the windows its readability check registers.
    QMap<QString, QSet<QString>> registered;
    QStringList windows; // "path:Class"
    // Window classes are looked for in headers, so one declared inside a .cpp file is not
    // collected.
    QDirIterator it(source.path(), {QStringLiteral("*.h"), QStringLiteral("tst_readability.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        // Applies to both kinds of file, so a copy of a readability test in a build folder cannot
        // register anything.
        if (relative.startsWith(QLatin1String("build")) || relative.startsWith(QLatin1Char('.')))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        if (relative.endsWith(QLatin1String("/tests/tst_readability.cpp"))) {
            // Cuts "carddesigner/tests/tst_readability.cpp" to "carddesigner/". The slash stays on
            // the key so that the prefix test below cannot take a folder such as "carddesigner2/"
            // for it.
            const QString folder =
                relative.left(relative.size() - int(qstrlen("tests/tst_readability.cpp")));
            for (const auto &m : registration.globalMatch(text))
                registered[folder].insert(m.captured(1));
            continue;
        }
        if (skipped(relative))
            continue;
        for (const auto &m : windowClass.globalMatch(text))
            windows << relative + QLatin1Char(':') + m.captured(1);
    }
    // With a wrong source folder the list would be empty, and the search for unchecked windows
    // would succeed for want of anything to look at.
    QVERIFY2(windows.size() > 50, "the sources were not found");

    QStringList unchecked;
    for (const QString &window : std::as_const(windows)) {
        const QString className = window.section(QLatin1Char(':'), 1);
        const QString header = window.section(QLatin1Char(':'), 0, 0);
        bool found = false;
        // A registration counts for headers anywhere below its folder: tracker/shell/x.h may be
        // registered under tracker/ or tracker/shell/. The same class name registered in an
        // unrelated folder does not count.
        for (auto folder = registered.cbegin(); folder != registered.cend() && !found; ++folder)
            found = header.startsWith(folder.key()) && folder.value().contains(className);
        if (!found && partsOf().contains(window))
            continue;
        // Collected instead of failing at once, so that one run names every window still to be
        // registered.
        if (!found)
            unchecked << window;
    }
    // One line each: QTest cuts long messages short.
    for (const QString &window : std::as_const(unchecked))
        qWarning("no readability check opens %s (register it with QELM_WINDOW in its folder's "
                 "tests/tst_readability.cpp)",
                 qPrintable(window));
    QVERIFY2(unchecked.isEmpty(),
             qPrintable(QStringLiteral("%1 windows are checked nowhere").arg(unchecked.size())));

    // Every part names a window that is checked, and still exists.
    for (auto part = partsOf().cbegin(); part != partsOf().cend(); ++part) {
        // Moving a header, renaming its class or changing its base makes the entry stale and fails
        // here, so the list must be changed along with the code.
        QVERIFY2(windows.contains(part.key()), qPrintable(part.key() + QStringLiteral(" is gone")));
        if (part.value().isEmpty())
            continue;
        bool hosted = false;
        // The showing window may be registered in any folder, not just one above the part:
        // platform/picturebox.h relies on ctlStaffBrowser wherever that is registered.
        for (const QSet<QString> &names : std::as_const(registered))
            hosted = hosted || names.contains(part.value());
        QVERIFY2(hosted, qPrintable(part.value() + QStringLiteral(" is not checked")));
    }
}

QELM_TEST_GUILESS_MAIN(TstWindowRegistry)
#include "tst_windowregistry.moc"
