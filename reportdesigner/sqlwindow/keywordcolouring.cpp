/*
 * Splits a statement into words, raises its keywords to upper case and yields colour runs to be
 * laid over the text in order. The work is done on plain strings, in two passes over one list of
 * words; the word positions and the quote mask are taken once, so raising a word must not change
 * its length. The editor side hands the text over with CR LF line breaks and maps the resulting
 * positions back to its own.
 */
#include "reportdesigner/sqlwindow/keywordcolouring.h"

#include "platform/colors.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace qelm::quillet {

const QString KeywordColouring::QueryList =
    QStringLiteral("SELECT:FROM:WHERE:COUNT:AND:OR:BETWEEN:*:JOIN:INNER:ORDER:BY:ASC:DESC:IS:IN");
// FROM, WHERE, COUNT, AND, OR and BETWEEN stand in both lists, so they stay keywords after an
// action keyword but then take the action colour.
const QString KeywordColouring::ActionList =
    QStringLiteral("DELETE:UPDATE:DROP:CREATE:VIEW:TABLE:INSERT:FROM:WHERE:COUNT:AND:OR:BETWEEN:*");

namespace {

bool isDelimiter(QChar c)
{
    static const QString delimiters = QStringLiteral("\"'(),.<>=+/*-! ");
    return delimiters.contains(c);
}

struct Word
{
    int start = 0;  // 0-based
    int length = 0; // of the word, without the delimiter that ended it
};

// The words of a text that ends in a blank, as both passes scan them.
QList<Word> scan(const QString &t)
{
    // In "SELECT a " (length 9) the first word stops at the blank with j = 7, giving {0, 6}, and
    // the scan goes on at i = 8. There j stays 1 because the length ends the segment, giving {7,
    // 1}. A delimiter where a word would start, as in "(a ", gives a word of length 0.
    QList<Word> words;
    const int len = int(t.size());
    int i = 1; // 1-based, as the scan is defined
    while (i <= len) {
        if (t.at(i - 1) == u' ') {
            ++i;
            continue;
        }
        int j = 1;
        while (j < len - i && !isDelimiter(t.at(i + j - 2)))
            ++j;
        // j is now the first that ends the segment: at a delimiter, or with
        // i + j reaching the text's length.
        if (i + j > len) {
            // Only at the last character, which is always the closing blank.
            ++i;
            continue;
        }
        const bool byDelimiter = isDelimiter(t.at(i + j - 2));
        words.append({i - 1, byDelimiter ? j - 1 : j});
        i += j;
    }
    return words;
}

enum class Kind { None, Query, Action };

Kind classify(const QString &word, bool &queryMode)
{
    // This is a substring test: "a" counts because AND contains it, and an empty word counts
    // because every string contains the empty one. The query list is asked first, so FROM is a
    // query word until an action keyword has turned the mode off. IN remains a keyword even then,
    // through INSERT.
    if (KeywordColouring::QueryList.contains(word, Qt::CaseInsensitive) && queryMode)
        return Kind::Query;
    if (KeywordColouring::ActionList.contains(word, Qt::CaseInsensitive)) {
        queryMode = false;
        return Kind::Action;
    }
    return Kind::None;
}

// Which characters stand inside quotes, the quote marks included.
QList<bool> quotedMask(const QString &t)
{
    QList<bool> mask(t.size(), false);
    // A null character means no quote is open. The other kind of quote mark inside a quoted part
    // is plain content, a doubled mark closes and opens again at once, and a quote left open marks
    // everything up to the end.
    QChar open;
    for (qsizetype k = 0; k < t.size(); ++k) {
        const QChar c = t.at(k);
        if (open.isNull()) {
            if (c == u'\'' || c == u'"') {
                open = c;
                mask[k] = true;
            }
        } else {
            mask[k] = true;
            if (c == open)
                open = QChar();
        }
    }
    return mask;
}

QString upper(const QString &word)
{
    // Character by character, so the length never changes.
    QString u = word;
    for (QChar &c : u)
        c = c.toUpper();
    return u;
}

bool equalsAny(const QString &word, const QStringList &names)
{
    for (const QString &n : names) {
        if (word.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

KeywordColouring::Result KeywordColouring::run(const QString &text, const QStringList &tables,
                                               const QStringList &fields)
{
    Result r;
    r.text = text;
    if (!r.text.endsWith(u' ')) {
        r.text += u' ';
        r.textReset = true;
    }
    const QList<Word> words = scan(r.text);
    const QList<bool> quoted = quotedMask(r.text);

    bool queryMode = true;
    for (const Word &w : words) {
        // Read from the text as it stands, earlier words raised already.
        const QString word = r.text.mid(w.start, w.length);
        if (classify(word, queryMode) == Kind::None)
            continue;
        // Set before the test for an empty word, so a lone delimiter as in "x = 1" also has the
        // text set anew, even when no letter changes.
        r.textReset = true;
        if (word.isEmpty())
            continue;
        const QString raised = upper(word);
        qsizetype at = 0;
        // Every occurrence is raised, also inside longer words: a keyword "a" turns Staff into
        // StAff. Table and field names still match later because they are compared without regard
        // to case. Testing the first character for quotes is enough, since a word holds no quote
        // mark and so cannot cross into or out of a quoted part.
        while ((at = r.text.indexOf(word, at, Qt::CaseSensitive)) >= 0) {
            // What the user quoted is data, not SQL: it keeps its letters.
            if (!quoted.at(at))
                r.text.replace(at, word.size(), raised);
            at += word.size();
        }
    }

    // The mode carries over from the first pass. In "select x delete" both keywords are raised,
    // but SELECT is black here because DELETE has already turned query mode off.
    for (const Word &w : words) {
        const QString word = r.text.mid(w.start, w.length);
        switch (classify(word, queryMode)) {
        case Kind::Query:
            r.runs.append({w.start, w.length, QueryColour});
            break;
        case Kind::Action:
            r.runs.append({w.start, w.length, ActionColour});
            break;
        case Kind::None: {
            quint32 colour = Black;
            if (equalsAny(word, tables))
                colour = TableColour;
            else if (equalsAny(word, fields))
                colour = FieldColour;
            r.runs.append({w.start, qMax(w.length, 1), colour});
            break;
        }
        }
    }

    r.selectionStart = int(r.text.size()) - 1;
    r.selectionLength = 1;
    r.runs.append({r.selectionStart, 1, Black});
    return r;
}

QList<quint32> KeywordColouring::Result::colours(const QList<quint32> &before) const
{
    QList<quint32> c(text.size(), Black);
    if (!textReset) {
        for (qsizetype k = 0; k < c.size() && k < before.size(); ++k)
            c[k] = before.at(k);
    }
    for (const Run &run : runs) {
        for (int k = run.start; k < run.start + run.length && k < c.size(); ++k)
            c[k] = run.colour;
    }
    return c;
}

void KeywordColouring::apply(QTextEdit *editor, const QStringList &tables,
                             const QStringList &fields)
{
    const QString plain = editor->toPlainText();
    QString crlf = plain;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    const Result r = run(crlf, tables, fields);

    // Positions of the CR LF text in the editor's, where a line break is one
    // character.
    QList<int> at(r.text.size() + 1, 0);
    // Both halves of a CR LF land on the editor's single break: "a\r\nb " maps to 0, 1, 1, 2, 3,
    // with 4 as the end position.
    int shift = 0;
    for (qsizetype k = 0; k < r.text.size(); ++k) {
        at[k] = int(k) - shift;
        if (r.text.at(k) == u'\r' && k + 1 < r.text.size() && r.text.at(k + 1) == u'\n')
            ++shift;
    }
    at[r.text.size()] = int(r.text.size()) - shift;
    QString shown = r.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QTextDocument *doc = editor->document();
    QTextCursor c(doc);
    c.beginEditBlock();
    if (r.textReset) {
        c.select(QTextCursor::Document);
        c.insertText(shown, QTextCharFormat());
        c.select(QTextCursor::Document);
        QTextCharFormat black;
        black.setForeground(toQColor(Black));
        c.mergeCharFormat(black);
    }
    for (const Run &run : r.runs) {
        // Empty words from lone delimiters have nothing to colour.
        if (run.length <= 0)
            continue;
        c.setPosition(at[run.start]);
        c.setPosition(at[qMin<qsizetype>(run.start + run.length, r.text.size())],
                      QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(toQColor(run.colour));
        c.mergeCharFormat(f);
    }
    c.endEditBlock();
    QTextCursor sel(doc);
    sel.setPosition(at[r.selectionStart]);
    sel.setPosition(at[r.selectionStart + r.selectionLength], QTextCursor::KeepAnchor);
    editor->setTextCursor(sel);
}

} // namespace qelm::quillet
