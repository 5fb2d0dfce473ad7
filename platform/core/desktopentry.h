#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qelm {

// Desktop entries (applications, autostart) as the freedesktop.org standard
// writes them.
namespace desktopentry {

// One argument of an Exec line: in double quotes, so blanks and shell
// characters stay part of it, with the entry's own escaping on top. nullopt
// for text that an entry cannot hold (control characters).
std::optional<QString> quoteExecArgument(const QString &argument);

// The Exec value for a program and its arguments (each quoted); nullopt as
// quoteExecArgument. Field codes such as %f are appended by the caller.
std::optional<QString> execLine(const QString &program, const QStringList &arguments = {});

} // namespace desktopentry

// The user's "start with the session" entry of one program, kept in
// $XDG_CONFIG_HOME/autostart (else ~/.config/autostart) as <name>.desktop.
class AutostartEntry
{
public:
    explicit AutostartEntry(const QString &name);

    // The folder the entries live in.
    static QString folder();
    QString path() const;
    bool exists() const;

    // Writes the entry whole; raises VbError when the program path cannot
    // stand in an entry or the file cannot be written.
    void write(const QString &title, const QString &program,
               const QStringList &arguments = {}) const;
    // Removes the entry; true when none is left.
    bool remove() const;

private:
    QString m_name;
};

} // namespace qelm
