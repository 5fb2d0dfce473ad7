#pragma once

#include <QString>

class QObject;
class QWidget;

namespace qelm::cardola {

// The assistant character: a small picture on the desktop that talks to the
// user in a word balloon. Its file, "<name>.acs", is a picture in any format
// the platform reads. The host hands in its agent control (any object; a
// widget's window becomes the character's owner). Loading and speaking
// never fail: a missing file leaves the character absent, and the loaded
// flag is set all the same. One character per process.
class KdlAgent
{
public:
    // Loads the character the first time (from characterFolder(), with the
    // library's agent control), shows it again afterwards.
    static void LoadAssistant();
    // Where "Cardola.acs" is read from, with a trailing '/': the application
    // folder when the user put a character there, else the programs' folder,
    // where the installation puts the suite's own.
    static QString characterFolder();
    static void LoadCharacter(QObject *AgentControl, const QString &CharacterName,
                              const QString &Folder, qint16 Left, qint16 Top);
    // Raises 91 when no character was loaded.
    static void ShowCharacter();
    static void HideCharacter();
    // Plays "Talk" and shows the text in the balloon, which hides itself
    // once read. Nothing happens without a character.
    static void Speak(const QString &Text);

    static bool CharacterLoaded();
    // The character's window; null when absent.
    static QWidget *character();
    // What the balloon shows; empty while it is hidden.
    static QString balloonText();
    // Removes the character and clears the loaded flag.
    static void Unload();
};

} // namespace qelm::cardola
