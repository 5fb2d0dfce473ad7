#include "showntext.h"

#include <QStringDecoder>

namespace qelm {

namespace {

bool turnsText(char32_t u)
{
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
           || (u >= 0x2066 && u <= 0x2069);
}

// Whether a code point is spelled out rather than shown.
bool spelledOut(char32_t u)
{
    // Printable ASCII, nearly all of a log's text, is shown as it is without
    // asking Unicode's tables: every line of the program's log passes here.
    if (u >= 0x20 && u < 0x7F)
        return false;
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || turnsText(u))
        return true;
    if (QChar::isNonCharacter(u))
        return true;
    // Zero-width and other format characters (U+200B, U+FEFF, the tags)
    // show nothing, so a name holding one reads as another.
    return QChar::category(u) == QChar::Other_Format;
}

void spell(QString &out, char32_t u)
{
    if (u < 0x100)
        out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
    else if (u < 0x10000)
        out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\U%1").arg(uint(u), 8, 16, QLatin1Char('0'));
}

void appendShown(QString &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (spelledOut(u))
                spell(out, u);
            else
                out.append(text.mid(i, 2));
            ++i;
        } else if (c.isSurrogate()) {
            spell(out, c.unicode());
        } else if (spelledOut(c.unicode())) {
            spell(out, c.unicode());
        } else {
            out += c;
        }
    }
}

QString cut(QStringView text, qsizetype max, bool *cutOff)
{
    *cutOff = max >= 0 && text.size() > max;
    if (!*cutOff)
        return QString();
    qsizetype end = max;
    // Never between the halves of a pair.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end).toString();
}

} // namespace

QString shownText(QStringView text, qsizetype max)
{
    bool cutOff = false;
    const QString head = cut(text, max, &cutOff);
    QString out;
    out.reserve(text.size());
    appendShown(out, cutOff ? QStringView(head) : text);
    if (cutOff)
        out += QChar(0x2026);
    return out;
}

QString shownBytes(const QByteArray &bytes, qsizetype max)
{
    // Read run by run: what is UTF-8 is text, each byte that is not is shown
    // as itself.
    QString out;
    qsizetype shown = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (max >= 0 && shown >= max) {
            out += QChar(0x2026);
            break;
        }
        const uchar b = uchar(bytes.at(i));
        int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3
                                                         : (b & 0xF8) == 0xF0 ? 4
                                                                              : 0;
        QString one;
        if (length > 0 && i + length <= bytes.size()) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            one = decoder.decode(QByteArrayView(bytes).sliced(i, length));
            if (decoder.hasError())
                length = 0;
        } else {
            length = 0;
        }
        if (length == 0) {
            out += QStringLiteral("\\x%1").arg(uint(b), 2, 16, QLatin1Char('0'));
            ++i;
        } else {
            appendShown(out, one);
            i += length;
        }
        ++shown;
    }
    return out;
}

QString shownLines(QStringView text)
{
    if (isShownAsIs(text))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        QStringView line = text.sliced(start, (end < 0 ? text.size() : end) - start);
        // A CR LF ends its line as a LF does; a bare CR is spelled out.
        if (end >= 0 && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        appendShown(out, line);
        if (end < 0)
            return out;
        out += QLatin1Char('\n');
        start = end + 1;
    }
}

QString shownEntry(QStringView text)
{
    QString shown = shownLines(text);
    if (shown.contains(QLatin1Char('\n')))
        shown.replace(QLatin1Char('\n'), QString(QLatin1Char('\n')) + entryContinuation);
    return shown;
}

bool isShownAsIs(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (spelledOut(QChar::surrogateToUcs4(c, text.at(i + 1))))
                return false;
            ++i;
        } else if (c.isSurrogate() || spelledOut(c.unicode())) {
            return false;
        }
    }
    return true;
}

} // namespace qelm
