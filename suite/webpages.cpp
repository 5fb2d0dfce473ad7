/*
 * Turns a page into its setting, title and address, finds the local manual's first page, and hands
 * addresses to a browser. The hand-off goes through one replaceable function shared by the whole
 * process; while it is empty, the desktop's own service is used.
 */
#include "webpages.h"

#include "platform/core/appfolder.h"
#include "platform/core/settings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace qelm {

namespace {

WebPages::Opener &opener()
{
    // Built on first use, so it is ready whenever a caller first asks; it starts empty.
    static WebPages::Opener current;
    return current;
}

} // namespace

QString WebPages::settingKey(Page page)
{
    switch (page) {
    case Page::Support:
        return QStringLiteral("SupportPage");
    case Page::FaultReport:
        return QStringLiteral("FaultReportPage");
    case Page::Manual:
        // Manual leaves the switch so that the return below also covers a value outside the enum.
        break;
    }
    return QStringLiteral("ManualPage");
}

QString WebPages::title(Page page)
{
    switch (page) {
    case Page::Support:
        return QStringLiteral("Support");
    case Page::FaultReport:
        return QStringLiteral("Send Fault Report");
    case Page::Manual:
        break;
    }
    return QStringLiteral("View Help Manual");
}

QUrl WebPages::address(Page page)
{
    const QString text =
        GetSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"), settingKey(page))
            .trimmed();
    if (text.isEmpty())
        return {};
    // Text without a scheme is accepted too: a bare host name gets http.
    const QUrl url = QUrl::fromUserInput(text);
    return url.isValid() ? url : QUrl();
}

QString WebPages::localManual(const QString &appPath)
{
    const QString folder = joinPath(appPath, QStringLiteral("TrackerManual"));
    if (!QFileInfo(folder).isDir())
        return {};
    // The manual's first page kept its Windows name; match it in any case.
    const QStringList pages = QDir(folder).entryList(QDir::Files);
    for (const QString &name : pages) {
        if (name.compare(QLatin1String("Index.html"), Qt::CaseInsensitive) == 0)
            return joinPath(folder, name);
    }
    return {};
}

bool WebPages::openInBrowser(const QUrl &url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

WebPages::Opener WebPages::setOpener(Opener replacement)
{
    // The old function is moved out before the slot is filled, so the caller can restore it by
    // passing it back.
    Opener previous = std::move(opener());
    opener() = std::move(replacement);
    return previous;
}

} // namespace qelm
