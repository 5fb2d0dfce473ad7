/*
 * Turns a loaded report definition into output in one of three ways: a mail merge, an HTML page in
 * a shared preview window, or a report engine run. The mail merge branches off before the table
 * export, while the other two work from the database which that export yields. Each step that can
 * fail runs in its own retry loop, so trying the HTML page or the engine again does not export the
 * tables again.
 */
#include "reportoutput.h"

#include "ctlreporter.h"
#include "frmreportpreview.h"
#include "reportdatabase.h"
#include "reportengine.h"
#include "reporthtmloutput.h"
#include "reportmailmerge.h"
#include "reportwindows.h"

#include "platform/messageservice.h"
#include "platform/core/vberror.h"

#include <QPointer>

#include <functional>

namespace qelm {

namespace {

// The failure box: the error, then "Try again"; true when the step ran.
bool attempt(const std::function<void()> &step)
{
    for (;;) {
        try {
            step();
            return true;
        } catch (const VbError &e) {
            messages().msgBox(QStringLiteral("Unable to run report. Please contact Vantrel for "
                                             "more information.\r\n\r\n%1 : %2")
                                  .arg(e.number())
                                  .arg(e.description()),
                              vbOKOnly, QStringLiteral("Rotavo"));
            if (messages().msgBox(QStringLiteral("Try again"),
                                  vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Rotavo"))
                != vbYes)
                return false;
        }
    }
}

frmReportPreview &sharedPreview()
{
    // The QPointer turns null when the window is deleted, so the next call makes a new window
    // instead of using a dangling pointer.
    static QPointer<frmReportPreview> window;
    if (!window)
        window = new frmReportPreview;
    return *window;
}

} // namespace

bool runReportOutput(ctlReporter &runner)
{
    const ReportInfo &info = runner.definition().info;
    if (info.IsWordMerge)
        return attempt([&] { ReportMailMerge::run(runner); });
    QString database;
    if (!attempt([&] { database = ReportDatabase::exportTables(runner); }))
        return false;
    if (info.IsHtmlTemplate) {
        ReportHtmlOutput::Page page;
        if (!attempt([&] { page = ReportHtmlOutput::make(runner, database); }))
            return false;
        frmReportPreview &preview = sharedPreview();
        // Called while the window still holds the last page's path and pictures, before the lines
        // below overwrite them.
        preview.discardFiles();
        preview.ReportPath = page.path;
        preview.ReportName = runner.ReportTitle();
        preview.FileCollection = page.pictures;
        preview.showPage();
        ReportWindows::showModeless(&preview);
        return true;
    }
    const QString reportFile = runner.ReportFolder() + info.OutputDocument;
    // The engine and both lists are made inside the step, so a retry starts with a new engine and
    // empty lists.
    return attempt([&] {
        std::unique_ptr<ReportEngine> engine = ReportEngine::create();
        QStringList fields;
        QVariantList values;
        runner.layoutParameters(fields, values);
        engine->setRunnerData(runner.ConnectionString(), fields, values, runner.ReportTitle());
        ReportEngine::produce(*engine, reportFile, database);
    });
}

} // namespace qelm
