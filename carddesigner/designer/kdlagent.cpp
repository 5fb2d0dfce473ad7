/*
 * Shows a picture as a small frameless window on the desktop and lets it speak through a balloon
 * that hides itself after a time. All the static methods work on one shared state, which holds the
 * character window and a separate flag saying that a load was tried. Loading replaces the
 * character, and speaking or hiding passes over an absent one, while showing throws. Unload clears
 * both parts, so that the next LoadAssistant reads the picture again.
 */
#include "kdlagent.h"

#include "carddesigner/layout/librarystate.h"

#include "platform/core/appfolder.h"
#include "platform/core/vberror.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace qelm::cardola {

namespace {

// The character: its picture, and its balloon above it.
class AgentCharacter : public QLabel
{
public:
    // The owner is the Qt parent, so the character is destroyed together with it.
    AgentCharacter(const QImage &picture, QWidget *owner)
        : QLabel(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("CharacterID"));
        // Lets the desktop show through the transparent parts of the picture.
        setAttribute(Qt::WA_TranslucentBackground);
        setPixmap(QPixmap::fromImage(picture));
        adjustSize();
        // As a child it is destroyed with the character, yet the ToolTip flag makes it a window of
        // its own that can lie outside the picture.
        m_balloon = new QLabel(this, Qt::ToolTip);
        m_balloon->setObjectName(QStringLiteral("Balloon"));
        m_balloon->setWordWrap(true);
        m_balloon->setMargin(8);
        m_balloon->setStyleSheet(QStringLiteral(
            "background: #FFFFE1; color: black; border: 1px solid black; border-radius: 6px;"));
        m_hide.setSingleShot(true);
        QObject::connect(&m_hide, &QTimer::timeout, m_balloon, &QWidget::hide);
        m_talk.setSingleShot(true);
        // The user sends the character away through its own menu.
        setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *hideAction = new QAction(QStringLiteral("Hide"), this);
        QObject::connect(hideAction, &QAction::triggered, this, &QWidget::hide);
        addAction(hideAction);
    }

    void speak(const QString &text)
    {
        talk();
        m_balloon->setText(text);
        // Sized to the text, and read at an easy pace before it goes.
        m_balloon->setMaximumWidth(260);
        // Has to precede the move, which uses the new height to put the balloon's lower edge 4
        // pixels above the character.
        m_balloon->adjustSize();
        m_balloon->move(mapToGlobal(QPoint(0, 0)) - QPoint(0, m_balloon->height() + 4));
        m_balloon->show();
        // A text of 50 characters stays for 2000 + 3000 = 5000 ms. Starting the timer again
        // cancels the time left from an earlier text.
        m_hide.start(2000 + 60 * int(text.size()));
    }

    QString balloonText() const { return m_balloon->isVisible() ? m_balloon->text() : QString(); }

private:
    // "Talk": the character nods while it speaks.
    void talk()
    {
        const QPoint home = pos();
        move(home + QPoint(0, -6));
        // Drops the connection made by the previous call; otherwise they would pile up and each
        // would move the character to its own stored position.
        QObject::disconnect(&m_talk, nullptr, this, nullptr);
        QObject::connect(&m_talk, &QTimer::timeout, this, [this, home] { move(home); });
        m_talk.start(250);
    }

    QLabel *m_balloon = nullptr;
    QTimer m_hide;
    QTimer m_talk;
};

// The QPointer turns null when the owner's destruction takes the character along. The flag is
// separate because a load can end without a character.
struct AgentState
{
    QPointer<AgentCharacter> character;
    bool loaded = false;
};

AgentState &state()
{
    static AgentState s;
    return s;
}

} // namespace

void KdlAgent::LoadAssistant()
{
    if (!state().loaded) {
        LoadCharacter(library().AgentControl, QStringLiteral("Cardola"), characterFolder(), 0, 0);
    } else {
        ShowCharacter();
    }
}

QString KdlAgent::characterFolder()
{
    const QString own = appFolder() + QLatin1Char('/');
    // A folder of that name does not count. The fallback is returned without checking that the
    // picture is there.
    if (QFileInfo(own + QStringLiteral("Cardola.acs")).isFile())
        return own;
    return programFolder() + QLatin1Char('/');
}

void KdlAgent::LoadCharacter(QObject *AgentControl, const QString &CharacterName,
                             const QString &Folder, qint16 Left, qint16 Top)
{
    // Every step goes on whatever the one before did; nothing is reported.
    QCoreApplication::processEvents();
    // The earlier character goes even if the new picture cannot be read. Deleting null is
    // harmless, and the QPointer clears itself.
    delete state().character;
    if (AgentControl) {
        QString folder = Folder;
        // Accepts either separator, so "art" and "art/" both lead to "art/Cardola.acs". An empty
        // folder stays empty, which makes the path relative to the current directory.
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))
            && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        QImageReader reader(folder + CharacterName + QStringLiteral(".acs"));
        // The extension .acs names no image format, so the reader has to go by the file's content.
        reader.setDecideFormatFromContent(true);
        const QImage picture = reader.read();
        if (!picture.isNull()) {
            // A control that is not a widget gives no owner, and the character then lives until it
            // is deleted here or in Unload.
            auto *owner = qobject_cast<QWidget *>(AgentControl);
            state().character = new AgentCharacter(picture, owner ? owner->window() : nullptr);
            state().character->move(Left, Top);
            state().character->show();
        }
    }
    state().loaded = true;
}

void KdlAgent::ShowCharacter()
{
    // Also true after the owner's window was destroyed, even though the loaded flag is still set.
    if (!state().character) {
        throw VbError(vberr::ObjectNotSet, QStringLiteral("KdlAgent::ShowCharacter"),
                      QStringLiteral("Object variable or With block variable not set"));
    }
    state().character->show();
}

void KdlAgent::HideCharacter()
{
    if (state().character)
        state().character->hide();
}

void KdlAgent::Speak(const QString &Text)
{
    if (state().character)
        state().character->speak(Text);
}

bool KdlAgent::CharacterLoaded()
{
    return state().loaded;
}

QWidget *KdlAgent::character()
{
    return state().character;
}

QString KdlAgent::balloonText()
{
    return state().character ? state().character->balloonText() : QString();
}

void KdlAgent::Unload()
{
    delete state().character;
    state().loaded = false;
}

} // namespace qelm::cardola
