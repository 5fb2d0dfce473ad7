/*
 * Works out, on plain strings, which prefix a typed "." belongs to, what was typed behind it and
 * which list item that text points at.
 */
#include "popuptext.h"

namespace qelm::quillet {

namespace {

// Strips blanks alone; tabs and line breaks stay, unlike with QString::trimmed().
QString trimSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

bool endsWord(QChar c)
{
    // QTextEdit's paragraph separator stands for a line break as well.
    return c == u'\r' || c == u'\n' || c == u' ' || c == u'.' || c == QChar(0x2029);
}

} // namespace

QString PopupText::prefixBeforeCaret(const QString &text, qsizetype caret)
{
    caret = qBound<qsizetype>(0, caret, text.size());
    const qsizetype start = qMax<qsizetype>(caret - 20, 0);
    qsizetype length = caret - start;
    QString taken = text.mid(start, length);
    for (int more = 0; more < 4 && !taken.endsWith(u'.'); ++more)
        taken = text.mid(start, ++length);
    QString word;
    // Leaves out the last character, the ".". Each word end restarts the word, so "SELECT Staff."
    // ends with " Staff", trimmed to "Staff".
    for (qsizetype i = 0; i + 1 < taken.size(); ++i) {
        const QChar c = taken.at(i);
        if (endsWord(c))
            word = QStringLiteral(" ");
        else
            word += c;
    }
    return trimSpaces(word) + u'.';
}

QString PopupText::typedPart(const QString &selection)
{
    const qsizetype dot = selection.indexOf(u'.');
    return dot < 0 ? selection : selection.mid(dot + 1);
}

int PopupText::matchingItem(const QStringList &items, const QString &typed)
{
    const QString wanted = trimSpaces(typed).toLower();
    for (int i = 0; i < items.size(); ++i) {
        // "n" is compared with "I" of "ID", then with "N" of "Name". Filling up lets "ID " still
        // match "ID", while an empty typed text matches the first item.
        const QString start = items.at(i).left(typed.size()).leftJustified(typed.size(), u' ');
        if (trimSpaces(start).toLower() == wanted)
            return i;
    }
    return -1;
}

} // namespace qelm::quillet
