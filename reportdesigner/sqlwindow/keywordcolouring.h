#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextEdit;

namespace qelm::quillet {

// CheckSyntax of the SQL editor: keywords written in upper case and
// coloured, the database's table and field names coloured. Words end at a
// blank or at one of "'(),.<>=+/*-! (not at a line break); a keyword is any
// run of characters of the keyword lists, so parts of keywords and single
// letters such as "a" count. After an action keyword, words of the query
// list alone are no keywords for the rest of the run.
class KeywordColouring
{
public:
    static constexpr quint32 QueryColour = 16711680; // blue
    static constexpr quint32 ActionColour = 65280;   // green
    static constexpr quint32 TableColour = 16711935; // magenta
    static constexpr quint32 FieldColour = 16776960; // cyan
    static constexpr quint32 Black = 0;

    static const QString QueryList;
    static const QString ActionList;

    struct Run
    {
        int start = 0;
        int length = 0;
        quint32 colour = Black;

        bool operator==(const Run &) const = default;
    };

    struct Result
    {
        QString text; // the new text, ending in a blank
        // The text was set anew, so every character is black before the runs
        // are laid on; otherwise characters outside the runs keep their colour.
        bool textReset = false;
        QList<Run> runs;        // in the order they are laid on
        int selectionStart = 0; // the closing blank stays selected
        int selectionLength = 0;

        // The colour of each character once the runs are laid on, over the
        // given colours of an unchanged text (black where missing).
        QList<quint32> colours(const QList<quint32> &before = {}) const;
    };

    // The run over a text whose line breaks are CR LF. Quoted text ('...' or
    // "...") is never upper-cased.
    static Result run(const QString &text, const QStringList &tables, const QStringList &fields);
    // The run over the editor: its text (line breaks as CR LF for the run),
    // colours and selection, as one step of its undo history.
    static void apply(QTextEdit *editor, const QStringList &tables, const QStringList &fields);
};

} // namespace qelm::quillet
