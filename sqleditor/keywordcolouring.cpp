#include "sqleditor/keywordcolouring.h"

#include <algorithm>

namespace qelm::sqleditor {

namespace {

const QString &queryList()
{
    static const QString list = QStringLiteral(
        "SELECT:FROM:WHERE:COUNT:AND:OR:BETWEEN:*:JOIN:INNER:ORDER:BY:ASC:DESC:IS:IN");
    return list;
}

const QString &changeList()
{
    static const QString list = QStringLiteral(
        "DELETE:UPDATE:DROP:CREATE:VIEW:TABLE:INSERT:FROM:WHERE:COUNT:AND:OR:BETWEEN:*");
    return list;
}

// Trims spaces only: a line break belongs to the word it touches.
QString trimSpaces(const QString &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s.at(from) == u' ')
        ++from;
    while (to > from && s.at(to - 1) == u' ')
        --to;
    return s.mid(from, to - from);
}

// Every same-case occurrence of word outside '...' and "..." in upper case.
void upperCaseOutsideQuotes(QString &text, const QString &word)
{
    if (word.isEmpty())
        return;
    const QString upper = word.toUpper();
    QChar quote;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            ++i;
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
            ++i;
        } else if (QStringView(text).mid(i).startsWith(word, Qt::CaseSensitive)) {
            text.replace(i, word.size(), upper);
            i += word.size();
        } else {
            ++i;
        }
    }
}

enum class Kind { None, Query, Change };

// The keyword test; an empty word occurs in every list.
Kind classify(const QString &word, bool &queryMode)
{
    if (queryMode && queryList().contains(word, Qt::CaseInsensitive))
        return Kind::Query;
    if (changeList().contains(word, Qt::CaseInsensitive)) {
        queryMode = false;
        return Kind::Change;
    }
    return Kind::None;
}

// One word found by the scan; positions from 1 as the scan counts them.
struct Word
{
    qsizetype i = 0;
    qsizetype j = 0;
    QChar last;
    QString text;
};

// Walks the words of text: for each character other than a space, the
// shortest run from it that ends in a space or a full stop, or reaches the
// character before the last. The handler sees each word; the scan then goes
// on after the run.
template <typename Handler> void scanWords(const QString &text, Handler &&handle)
{
    const qsizetype length = text.size();
    for (qsizetype i = 1; i <= length; ++i) {
        if (text.at(i - 1) == u' ')
            continue;
        qsizetype j = 1;
        for (; j <= length - i; ++j) {
            const QChar c = text.at(i + j - 2);
            if (c == u' ' || c == u'.' || i + j == length) {
                const QString s = text.mid(i - 1, j);
                Word w{i, j, c, c == u'.' ? s.left(j - 1) : trimSpaces(s)};
                handle(w);
                break;
            }
        }
        i += j - 1;
    }
}

} // namespace

ColouredText checkSyntax(const QString &text, const KeywordColours &colours)
{
    ColouredText result;
    result.text = text;
    if (!result.text.endsWith(u' ')) {
        result.text += u' ';
        result.textReset = true;
    }
    bool queryMode = true;

    // Upper case. Replacing keeps the length (keywords are plain letters),
    // so the scan's positions stay valid.
    scanWords(result.text, [&](const Word &w) {
        if (classify(w.text, queryMode) == Kind::None)
            return;
        upperCaseOutsideQuotes(result.text, w.text);
        result.textReset = true;
    });

    // Colours, carrying on in the mode the first pass ended in.
    const qsizetype length = result.text.size();
    scanWords(result.text, [&](const Word &w) {
        const Kind kind = classify(w.text, queryMode);
        const bool endsInSeparator = w.last == u' ' || w.last == u'.';
        ColourRun run;
        run.start = int(w.i - 1);
        if (kind == Kind::None) {
            run.length = int(w.i + w.j == length ? w.j : std::max<qsizetype>(w.j - 1, 1));
            run.colour = 0;
        } else {
            run.length = int(endsInSeparator ? w.j - 1 : w.j);
            run.colour = kind == Kind::Query ? colours.query : colours.change;
        }
        // An empty word (a lone full stop) counts as a keyword but covers nothing.
        if (run.length > 0)
            result.runs.append(run);
    });

    result.runs.append(ColourRun{int(length - 1), 1, 0});
    result.selectionStart = int(length - 1);
    result.selectionLength = 1;
    return result;
}

} // namespace qelm::sqleditor
