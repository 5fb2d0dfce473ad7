#pragma once

// The readability check of the suite's windows. Each folder's
// tests/tst_readability.cpp registers the windows of its folder with
// QELM_WINDOW and runs them through QELM_WINDOW_CHECK; the platform's
// window-registry test finds every window class in the sources and fails
// when one is registered nowhere, so a new window is checked from its first
// day.
//
//     struct Fixture { admintest::StaffDatabase db; };
//     QELM_WINDOW(frmCompany) { return new frmCompany; }
//     QELM_WINDOW_CHECK(Fixture)

#include "messageboxcheck.h"
#include "numberboxcheck.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qelm {
class RecordingSurface;
class ScriptedMessageService;
} // namespace qelm

namespace qelm::test {

// The faults of a window shown at its size, one line each, naming the
// widget (object name, else class), its text and what it lacks: a visible
// label, button, check box, option, group title, tab, column heading, cell
// or input whose text does not fit its rectangle, an input box lower than
// its font's line, visible siblings that overlap, a window larger than a
// 1366 x 768 screen. Every page of the window's tab widgets is looked at.
QStringList readabilityFaults(QWidget *window);

// Saves a picture of the window as <folder>/<name>.png; the folder is
// $QELM_WINDOW_PICTURES, else the system's temporary folder; on an X display,
// as the screen shows it, in its window manager's frame. Answers the path.
QString saveWindowPicture(QWidget *window, const QString &name);

// The faults of printed pages a recording surface kept, one line each: text
// runs that overlap each other, text that a filled block cuts across, and
// text, lines or blocks that run off the page.
QStringList pageFaults(const RecordingSurface &surface);

// Shows a window so that it is laid out and its contents can be driven, but
// not put on the screen: a factory that prepares a window this way hands it
// to the check unmapped, and the check maps it once. (A window mapped and
// unmapped again before a window manager has taken it may never be exposed
// when it is shown again.)
void showLaidOut(QWidget *window);

using WindowFactory = QWidget *(*)();
bool registerWindow(const char *name, WindowFactory make);
// Drives a program to its message and question boxes, with the program's own
// window open and active; each box it asks for is checked as it is shown,
// and answered from the script (addAnswers), else by its default button.
// Buttons of a modal window pressed through boxes.press() must answer in a
// box or in that window, not only in the windows behind it.
using BoxesDriver = void (*)(MessageBoxCheck &boxes);
bool registerBoxes(const char *name, BoxesDriver drive);
// A window whose faults are known and not mended yet: the check expects it
// to fail (and fails once it passes, so the entry goes).
bool registerStillFailing(const char *name, const char *what);

// Runs every registered window through the check, one data row each: its
// readability, then the boxes a person types into (numberboxcheck.h); and
// every registered save driver on each backend.
class WindowCheck : public QObject
{
    Q_OBJECT
private slots:
    void windows_data();
    void windows();
    void messageBoxes_data();
    void messageBoxes();
    void numberSaves_data();
    void numberSaves();
};

} // namespace qelm::test

// Registers a window of the folder under its class name; the body makes it
// (unshown; the check shows it at its own size and deletes it).
#define QELM_WINDOW(Class)                                                                         \
    static QWidget *qelmMakeWindow_##Class();                                                      \
    [[maybe_unused]] static const bool qelmWindow_##Class =                                        \
        ::qelm::test::registerWindow(#Class, &qelmMakeWindow_##Class);                             \
    static QWidget *qelmMakeWindow_##Class()

// Registers a driver of the folder's program to its boxes; the body gets the
// checking message service as `boxes`.
#define QELM_MESSAGE_BOXES(Name)                                                                   \
    static void qelmBoxes_##Name(::qelm::test::MessageBoxCheck &boxes);                            \
    [[maybe_unused]] static const bool qelmBoxesRegistered_##Name =                                \
        ::qelm::test::registerBoxes(#Name, &qelmBoxes_##Name);                                     \
    static void qelmBoxes_##Name([[maybe_unused]] ::qelm::test::MessageBoxCheck &boxes)

#define QELM_WINDOW_STILL_FAILING(Class, what)                                                     \
    [[maybe_unused]] static const bool qelmStillFailing_##Class =                                  \
        ::qelm::test::registerStillFailing(#Class, what);

// Fails the calling test when a printed page draws over itself or off the page.
#define QELM_VERIFY_PAGES(surface)                                                                 \
    do {                                                                                           \
        const QStringList qelmPageFaults = ::qelm::test::pageFaults(surface);                      \
        QVERIFY2(qelmPageFaults.isEmpty(),                                                         \
                 qPrintable(qelmPageFaults.join(QStringLiteral("\n    "))));                       \
    } while (false)

// The folder's check, with a fixture (a database, settings) that lives
// while the windows are made.
#define QELM_WINDOW_CHECK(Fixture)                                                                 \
    namespace {                                                                                    \
    class FolderWindowCheck : public ::qelm::test::WindowCheck                                     \
    {                                                                                              \
        [[maybe_unused]] Fixture m_fixture;                                                        \
    };                                                                                             \
    }                                                                                              \
    QELM_TEST_MAIN(FolderWindowCheck)
