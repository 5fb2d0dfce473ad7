/*
 * Registers a widget that logs what its host does with it, so tests can check the calls and their
 * order. Calls such as ShowWizard go through record, which keeps the line, writes it to the log
 * file if one is set, and throws when the member is the one chosen to fail. An event filter on the
 * host's window adds the moment it is shown, and a backup call can queue a final report and an
 * unload request.
 */
#include "fakerotavo.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>

QELM_REGISTER_COMPONENT("Qelm_Rotavo.ctlRotavo", qelm::fake::ctlRotavo)

namespace qelm::fake {

ctlRotavo::ctlRotavo(QWidget *parent)
    : QWidget(parent), m_failOn(qEnvironmentVariable("QELM_FAKE_ROTAVO_FAIL")),
      m_logPath(qEnvironmentVariable("QELM_FAKE_ROTAVO_LOG")),
      m_reportAndExit(!qEnvironmentVariableIsEmpty("QELM_FAKE_ROTAVO_REPORT")),
      m_connection(new FakeConnection(this))
{
    record(QStringLiteral("Created"));
}

ctlRotavo::~ctlRotavo()
{
    record(QStringLiteral("Destroyed"));
}

void ctlRotavo::record(const QString &member, const QStringList &arguments)
{
    // A control without a parent is its own window and counts as hidden. RestoreBackup of /a.rvk
    // before the window shows gives RestoreBackup|/a.rvk|hidden.
    const bool shown = window() != this && window()->isVisible();
    QString line = member;
    for (const QString &argument : arguments)
        line += QLatin1Char('|') + argument;
    if (member != QLatin1String("WindowShown") && member != QLatin1String("Report"))
        line += shown ? QStringLiteral("|shown") : QStringLiteral("|hidden");
    m_calls.append(line);
    if (!m_logPath.isEmpty()) {
        QFile log(m_logPath);
        if (log.open(QIODevice::Append | QIODevice::WriteOnly))
            log.write(line.toUtf8() + '\n');
    }
    // Thrown after logging, so the failing call is still in Calls. The setters record before they
    // store, so a failure leaves their old value.
    if (member == m_failOn)
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("ctlRotavo::") + member,
                      QStringLiteral("Invalid procedure call or argument"));
}

bool ctlRotavo::event(QEvent *event)
{
    // Watch the window the host puts the control on, to log when it is shown.
    if (event->type() == QEvent::ParentChange && window() != this && window() != m_watchedWindow) {
        // The QPointer is null once a former window is deleted, so the filter is removed only from
        // a living one.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool ctlRotavo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Show)
        record(QStringLiteral("WindowShown"));
    return QWidget::eventFilter(watched, event);
}

void ctlRotavo::setApplicationPath(const QString &path)
{
    record(QStringLiteral("ApplicationPath"), {path});
    m_applicationPath = path;
}

void ctlRotavo::setDevelopmentMode(bool on)
{
    record(QStringLiteral("DevelopmentMode"),
           {on ? QStringLiteral("True") : QStringLiteral("False")});
    m_developmentMode = on;
}

QObject *ctlRotavo::curConnection()
{
    record(QStringLiteral("curConnection"));
    return m_noConnection ? nullptr : m_connection;
}

void ctlRotavo::ShowWizard()
{
    record(QStringLiteral("ShowWizard"));
}

void ctlRotavo::RestoreBackup(const QString &BackupFile)
{
    record(QStringLiteral("RestoreBackup"), {BackupFile});
}

void ctlRotavo::SetupControl()
{
    record(QStringLiteral("SetupControl"));
    // A second call is logged but keeps the first tree, so the search by name stays unambiguous.
    if (findChild<QTreeWidget *>(QStringLiteral("TreeMenu")))
        return;
    auto *tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("TreeMenu"));
    tree->setHeaderHidden(true);
    auto *view = new QTreeWidgetItem(tree, {QStringLiteral("View")});
    new QTreeWidgetItem(view, {QStringLiteral("Break Browser")});
    new QTreeWidgetItem(tree, {QStringLiteral("Exit")});
    tree->setGeometry(0, 0, 200, 300);
    tree->show();
}

bool ctlRotavo::BackupPreferences(const QString &pbFile)
{
    // An empty name adds no argument: the line is BackupPreferences|hidden, not
    // BackupPreferences||hidden.
    record(QStringLiteral("BackupPreferences"),
           pbFile.isEmpty() ? QStringList() : QStringList{pbFile});
    // The zero timer fires from the event loop, so the host has its return value before
    // UnloadRequest arrives. With this as context, nothing runs if the control is destroyed first.
    if (m_reportAndExit)
        QTimer::singleShot(0, this, [this] {
            report();
            emit UnloadRequest();
        });
    return true;
}

QVariant ctlRotavo::ImportSwipeData(const QString &swDataFile)
{
    record(QStringLiteral("ImportSwipeData"), {swDataFile});
    return QFileInfo::exists(swDataFile);
}

void ctlRotavo::report()
{
    const QWidget *host = window();
    const auto *tree = findChild<QTreeWidget *>(QStringLiteral("TreeMenu"));
    const QWidget *client = parentWidget();
    // fills is yes only when the control covers its parent exactly: in a 640 by 480 parent it must
    // sit at 0,0 with that same size. isVisible is also false while a parent is hidden, whatever
    // the control's own state.
    record(QStringLiteral("Report"),
           {QStringLiteral("title=") + host->windowTitle(),
            QStringLiteral("window=%1").arg(host->isVisible() ? "visible" : "hidden"),
            QStringLiteral("control=%1").arg(isVisible() ? "visible" : "hidden"),
            QStringLiteral("tree=%1").arg(tree && tree->isVisible() ? "visible" : "hidden"),
            QStringLiteral("fills=%1").arg(client && geometry() == client->rect() ? "yes" : "no"),
            QStringLiteral("active=%1").arg(host->isActiveWindow() ? "yes" : "no")});
}

} // namespace qelm::fake
