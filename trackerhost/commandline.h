#pragma once

#include <QString>
#include <QStringList>

namespace qelm {

// What Rotavo was asked to do on its command line. The switches are
// case-sensitive substrings of the whole command-line text; ".rvk" and
// ".sync" name files that exist. Anything else is ignored, settings files
// (".rvs") included.
struct CommandLine
{
    bool DevelopmentMode = false; // "/developmentmode"
    bool DiagnosticMode = false;  // "/diagnostic"
    QString RestoreFile;          // backup archive to restore at start-up, absolute
    QString ImportFile;           // swipe sync file to import without a window, absolute

    bool isImportRun() const { return !ImportFile.isEmpty(); }

    // The arguments after the program's own path.
    static CommandLine parse(const QStringList &arguments);

    // The file with the given extension that the arguments name, "" when none.
    // An argument that ends with the extension and names a file is taken as it
    // stands. Failing that, the arguments are joined with blanks into one text
    // and, from the end of the extension's first occurrence, the shortest tail
    // that names an existing file wins: so a path whose blanks split it over
    // several arguments, or that follows " /", is still found.
    static QString findFile(const QStringList &arguments, const QString &extension);
    // The tail search alone, over a command-line text.
    static QString findFileInText(const QString &text, const QString &extension);
};

} // namespace qelm
