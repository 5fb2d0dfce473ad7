#pragma once

#include <QString>
#include <QStringList>

namespace qelm::quillet {

// The text rules of the name pop-up, apart from any widget.
class PopupText
{
public:
    // The prefix of a "." just typed before the caret: the word directly
    // before the last "." of the up to 20 characters ahead of the caret
    // (taken on up to four characters past it when they do not end in "."),
    // where only a line break, a blank and "." end a word, followed by "."
    // ("Staff.", "COUNT(Staff.", or "." after a blank).
    static QString prefixBeforeCaret(const QString &text, qsizetype caret);
    // The part of the editor's selection after its first "." (the whole
    // selection when it holds none): what was typed after the prefix.
    static QString typedPart(const QString &selection);
    // The first item whose start, as long as typed (filled with blanks when
    // the item is shorter), equals typed, both trimmed, in any case; -1 when
    // none does.
    static int matchingItem(const QStringList &items, const QString &typed);
};

} // namespace qelm::quillet
