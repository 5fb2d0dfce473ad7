#pragma once

#include "sitefixture.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class QDialog;

namespace qelm::journeys {

// One journey of a test function: it names the step under way, and when the
// test has failed by the end of the journey it saves a picture of every
// window still open (and of those handed to keep()) beside the test's output,
// <QELM_JOURNEY_OUTPUT>/<test function>-<n>-<window>.png, and says which step
// failed.
//     Journey journey;
//     journey.step("Backup Rotavo from the tree");
class Journey
{
public:
    Journey();
    ~Journey();
    Journey(const Journey &) = delete;
    Journey &operator=(const Journey &) = delete;

    void step(const QString &text);
    // A window pictured on failure even when it is hidden by then.
    void keep(QWidget *window);
    QString currentStep() const { return m_step; }
    // Saves the open windows now, when the test has failed (a modal window
    // about to be closed); answers the files written.
    QStringList savePicturesIfFailed();
    // The folder the pictures go to.
    static QString outputFolder();

    // The journey under way, for the helpers that close windows.
    static Journey *current();

private:
    QString m_step;
    QStringList m_saved;
    QList<QPointer<QWidget>> m_kept;
    bool m_reported = false;
    Journey *m_previous = nullptr;
};

// --- Driving windows by the names a user sees --------------------------------

// The item reached from the top by its texts ("Companies", "Harbour Care Ltd",
// "View", "Staff Browser"); null when a text is not there.
QTreeWidgetItem *treeItem(QTreeWidget *tree, const QStringList &path);
// A mouse click on the item, its branch opened and scrolled to first.
void clickItem(QTreeWidget *tree, QTreeWidgetItem *item);
// The first visible tree widget under the window holding a top item of that text.
QTreeWidget *treeWith(QWidget *window, const QString &topText);
// The enabled button of that text (ampersands ignored) under the window.
QAbstractButton *button(QWidget *window, const QString &text);
// The enabled button of that text (ampersands ignored) under the window, shown
// or not: a window run by the designer's modal runner may not be on the screen.
QAbstractButton *anyButton(QWidget &window, const QString &text);
// Clicks the item reached by its texts; false when it is not there.
bool clickPath(QTreeWidget *tree, const QStringList &path);
// Clicks the first count label places a print window shows, in reading order
// (top row first, left to right).
void clickLabelPlaces(QWidget &window, qsizetype count);
// Ticks the staff a selector window lists, top first, that are the site's, until
// chosen holds most; each one ticked is added to chosen.
void tickStaff(QWidget &window, const QList<SiteFixture::Member> &staff,
               QList<SiteFixture::Member> &chosen, qsizetype most);
// The end of a modal window a test's handler drove: pictures saved first when
// the test failed, the window hidden; its result.
int finishModal(QDialog &window);
// The action reached through the window's menus by their texts ("File", "Save Layout").
QAction *menuAction(QWidget *window, const QStringList &path);

// Runs trigger, which opens a modal window at once or from a queued command;
// act runs on the new modal window. Whatever act did, the window is
// then closed (pictures saved first when the test failed). Answers false when
// no modal window came within the time.
bool withModal(const std::function<void()> &trigger, const std::function<void(QWidget *)> &act,
               int timeoutMs = 30000);


// The text of a PDF (pdftotext -layout), empty when it cannot be read.
QString pdfText(const QString &pdf);
// Words of a PDF page that are drawn over one another ("Attended|Overworked"),
// from pdftotext -bbox; empty when none touch.
QStringList overlappingWords(const QString &pdf);
// The PDFs in a folder, oldest first.
QStringList pdfFiles(const QString &folder);

} // namespace qelm::journeys
