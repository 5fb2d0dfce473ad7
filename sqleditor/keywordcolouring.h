#pragma once

#include <QList>
#include <QString>

namespace qelm::sqleditor {

// Colours are 0x00BBGGRR numbers.
struct KeywordColours
{
    quint32 query = 0xFF0000;  // blue
    quint32 change = 0x00FF00; // green
};

struct ColourRun
{
    int start = 0; // from 0, as a selection start
    int length = 0;
    quint32 colour = 0;

    bool operator==(const ColourRun &) const = default;
};

// What one keyword check makes of the editor's text: the new text, whether
// the editor's text was set (which drops every colour it had), the colours
// to lay on in order, and the selection to leave.
struct ColouredText
{
    QString text;
    bool textReset = false;
    QList<ColourRun> runs;
    int selectionStart = 0;
    int selectionLength = 0;
};

// The editor's keyword check. Words end at a space or a full stop only; a
// word counts as a keyword when it occurs anywhere in a keyword list
// (ignoring case), so parts of keywords and single letters count. Once a
// change keyword is seen, query-only keywords stop counting, in the colour
// pass too. Every same-case occurrence of a keyword outside quoted text is
// written in upper case. Line breaks are single characters ("\n"), as in
// the editor's plain text.
ColouredText checkSyntax(const QString &text, const KeywordColours &colours);

} // namespace qelm::sqleditor
