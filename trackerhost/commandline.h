#pragma once

#include <QString>
#include <QStringList>

namespace qelm {

// What Rotavo was asked to do on its command line. The switches are
// case-sensitive substrings of the whole command-line text; ".rvk" names a
// file that exists. An argument ending in ".sync" always makes an import run:
// when it names no file Rotavo can read, ImportProblem says why, and the run
// says so and ends instead of starting the window. Anything else is ignored,
// settings files (".rvs") included.
struct CommandLine
{
    bool DevelopmentMode = false; // "/developmentmode"
    bool DiagnosticMode = false;  // "/diagnostic"
    QString RestoreFile;          // backup archive to restore at start-up, absolute
    QString ImportFile;           // swipe sync file to import without a window, absolute
    QString ImportProblem;        // why ImportFile cannot be read; "" when it can

    bool isImportRun() const { return !ImportFile.isEmpty(); }

    // The arguments after the program's own path.
    static CommandLine parse(const QStringList &arguments);

    // The file with the given extension that the arguments name, "" when none.
    // The arguments are joined with blanks into one text and, from the end of
    // the extension's first occurrence, the longest tail that names an
    // existing file wins: so a path whose blanks split it over several
    // arguments, or that follows " /", is found whole, even when a file of
    // its last part's name lies in the current folder. Failing that, an
    // argument that ends with the extension and names a file.
    static QString findFile(const QStringList &arguments, const QString &extension);
    // The tail search alone, over a command-line text.
    static QString findFileInText(const QString &text, const QString &extension);
    // The path that the first argument ending with the extension names when
    // findFile finds no file of it, absolute; "" when no argument ends so.
    // Something there (a folder, a link to nothing) is found as findFile
    // finds a file. Where nothing is, blanks may still split the path over
    // arguments: the shortest run of arguments ending with it whose folder
    // exists names it; else the run from the last argument that begins at
    // "/" (a switch aside); else the argument alone.
    static QString namedPath(const QStringList &arguments, const QString &extension);
    // Why the file at path cannot be read, in words that follow "it was not
    // imported: "; "" when it can.
    static QString whyUnreadable(const QString &path);
};

} // namespace qelm
