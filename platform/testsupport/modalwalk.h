#pragma once

// The walk over a folder's modal windows: every class its sources derive
// from QDialog is made by the test's factory and run through the platform's
// modal runner in unattended mode, where it must answer Cancel at once
// without being shown; and no source of the folder runs a dialog's own
// modal loop past the runner.

#include <QDialog>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace qelm::test {

using DialogFactory = std::function<std::unique_ptr<QDialog>()>;

// The factory of a window made with no arguments.
template <typename Window> DialogFactory madeBare()
{
    return [] { return std::unique_ptr<QDialog>(new Window); };
}

// Windows made with no arguments, by their class names.
template <typename... Windows> QMap<QString, DialogFactory> windowsMadeBare()
{
    QMap<QString, DialogFactory> windows;
    ((windows[QString::fromLatin1(Windows::staticMetaObject.className())
                  .section(QStringLiteral("::"), -1)] = madeBare<Windows>()),
     ...);
    return windows;
}

// The folder is the one whose tests run (QELM_TEST_DATA's grandparent);
// subfolders with tests of their own walk their own windows.
void walkModalWindows(const QMap<QString, DialogFactory> &windows);

// The QDialog subclasses a folder's headers declare, by class name.
QStringList dialogClassesOf(const QString &folder);
// Lines of the folder's sources that run a dialog's modal loop themselves
// ("file:line: text").
QStringList directModalLoops(const QString &folder, const QStringList &dialogClasses);

} // namespace qelm::test
