#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace qelm {

// The tracker's help and support pages. Their addresses are site settings
// (application "Rotavo", section "Preferences"); web pages open in the
// desktop's browser, the local manual is shown inside the tracker.
class WebPages
{
public:
    enum class Page { Support, FaultReport, Manual };

    // The setting that holds a page's address.
    static QString settingKey(Page page);
    // The page's address; empty when none is set.
    static QUrl address(Page page);
    // What the page is called in messages.
    static QString title(Page page);

    // The first page of the local manual (TrackerManual/Index.html under the
    // application folder); empty when there is none.
    static QString localManual(const QString &appPath);

    // Opens an address in the desktop's browser; answers whether it was handed on.
    static bool openInBrowser(const QUrl &url);

    // Replaces the browser hand-off (tests record the addresses); an empty
    // function puts the desktop's back. Answers the previous one.
    using Opener = std::function<bool(const QUrl &)>;
    static Opener setOpener(Opener opener);
};

} // namespace qelm
