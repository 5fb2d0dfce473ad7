#include "frmreportpreview.h"

#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/vberror.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {

int px(double twips)
{
    return int(std::lround(twips / 15.0));
}

const QString Source = QStringLiteral("frmReportPreview::cmdExport_Click");

} // namespace

frmReportPreview::frmReportPreview(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setGeometry(px(60), px(45), px(1215), px(390));
    cmdExport = new QPushButton(QStringLiteral("Export"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setGeometry(px(1305), px(45), px(1215), px(390));
    prgExport = new QProgressBar(this);
    prgExport->setObjectName(QStringLiteral("prgExport"));
    prgExport->setGeometry(px(2565), px(60), px(5355), px(360));
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenLinks(false);
    connect(cmdExport, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdExport_Click"), [this] { cmdExportClick(); }));
    resize(px(8010), px(7665));
}

frmReportPreview::~frmReportPreview() = default;

void frmReportPreview::showPage()
{
    if (ReportPath.isEmpty())
        return;
    // Pictures are found beside the page.
    Browser->setSearchPaths({QFileInfo(ReportPath).absolutePath()});
    Browser->setSource(QUrl::fromLocalFile(ReportPath));
    Browser->reload();
}

void frmReportPreview::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showPage();
}

void frmReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (width() < px(5430) || height() < px(5175)) {
        resize(std::max(width(), px(5430)), std::max(height(), px(5175)));
        return;
    }
    Browser->setGeometry(px(60), px(495), width() - px(150), height() - px(950));
    prgExport->setGeometry(px(2565), prgExport->y(), width() - px(2765), prgExport->height());
}

bool frmReportPreview::mayReplace(const QString &target)
{
    if (!QFileInfo::exists(target))
        return true;
    const int answer = messages().msgBox(
        QStringLiteral("File '%1' already exists\r\n\r\nWould you like to overwrite it ?")
            .arg(target),
        vbYesNo | vbQuestion, QStringLiteral("Rotavo Reporter"));
    if (answer != vbYes) {
        messages().msgBox(QStringLiteral("Export Aborted"), vbOKOnly, QStringLiteral("Rotavo"));
        return false;
    }
    if (!QFile::remove(target))
        throw VbError(70, Source, QStringLiteral("Permission denied: ") + target);
    return true;
}

bool frmReportPreview::exportTo(const QString &folder)
{
    const QDir dir(folder);
    prgExport->setRange(0, std::max<int>(1, 2 * int(FileCollection.size())));
    int step = 0;
    QStringList newNames;
    for (int n = 1; n <= FileCollection.size(); ++n) {
        const QString file = FileCollection.at(n - 1);
        const QString name = QStringLiteral("%1-%2.%3")
                                 .arg(ReportName)
                                 .arg(n)
                                 .arg(file.endsWith(QLatin1String("bmp")) ? QStringLiteral("bmp")
                                                                          : QStringLiteral("html"));
        const QString target = dir.filePath(name);
        if (!mayReplace(target))
            return false;
        prgExport->setValue(++step);
        if (!QFile::copy(file, target))
            throw VbError(75, Source, QStringLiteral("Path/File access error: ") + target);
        newNames << name;
    }
    const QString target = dir.filePath(ReportName + QStringLiteral(".html"));
    if (!mayReplace(target))
        return false;
    QFile page(ReportPath);
    if (!page.open(QIODevice::ReadOnly))
        throw VbError(53, Source, QStringLiteral("File not found: ") + ReportPath);
    QString text = QString::fromUtf8(page.readAll());
    for (int n = 0; n < FileCollection.size(); ++n) {
        text.replace(QFileInfo(FileCollection.at(n)).fileName(), newNames.at(n));
        prgExport->setValue(++step);
    }
    writeWholeFile(target, text.toUtf8(), Source);
    prgExport->setValue(0);
    return true;
}

void frmReportPreview::cmdExportClick()
{
    const QString folder = messages().folder(QStringLiteral("Browse for Export Folder"), QString());
    // A cancelled folder choice exports nothing.
    if (folder.isEmpty())
        return;
    exportTo(folder);
}

} // namespace qelm
