#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace qelm {

// Outside input as a message, a log line or standard error may quote it:
// what a terminal or a log reader would act on, or would show as something
// else, is spelled out instead. Control characters (C0, DEL, C1), the line
// and paragraph separators, the marks that turn text around (U+061C,
// U+200E/F, U+202A to U+202E, U+2066 to U+2069), other invisible format
// characters, non-characters and lone surrogates become "\xNN" (below
// U+0100), "\uNNNN" or "\UNNNNNNNN". Every other character stays as it is,
// so names in any script read as typed.
//
// A text longer than max characters (max >= 0) is cut there and "…" added.
// Every message that quotes a line of a file, a peer's words or a name found
// in a folder goes through it.
QString shownText(QStringView text, qsizetype max = -1);
// Bytes as above, read as UTF-8; a byte that is not UTF-8 is shown "\xNN".
QString shownBytes(const QByteArray &bytes, qsizetype max = -1);
// Text of several lines as a log or a terminal shows it: each line as
// shownText shows it, the line breaks kept ("\r\n" becomes "\n"; a bare
// "\r" is spelled out). Its own output is left as it is, so a text shown so
// already may pass again.
QString shownLines(QStringView text);
// What begins each further line of one entry of a log or of standard error:
// two blanks. An entry begins with its stamp or its mark ("2026-12-17 ...",
// "MSG|..."), never with a blank, so no text an entry quotes can begin an
// entry of its own.
inline constexpr QLatin1String entryContinuation("  ");
// Text of several lines as one such entry: shownLines, each line after the
// first begun by entryContinuation.
QString shownEntry(QStringView text);
// Whether shownText leaves text as it is.
bool isShownAsIs(QStringView text);

} // namespace qelm
