#pragma once

#include "unattendedmessageservice.h"

namespace qelm {

// A person's own command-line run at a terminal (a program's import run
// without QELM_UNATTENDED): nothing is shown and every question takes its
// answer as in an unattended run, but a message reaches standard error as a
// person reads it in a box, its text alone with its lines as lines, and the
// program's log as one entry "<icon>: <text>" whose further lines are the
// text's own lines that are not blank (begun by two blanks, as every
// entry's are). Control and
// direction characters of either are spelled out (shownLines). Windows,
// questions and dialogs other than a message are said as an unattended run
// says them. Scripts read the "MSG|..." lines of unattended runs instead.
class TerminalMessageService : public UnattendedMessageService
{
protected:
    void record(const QString &kind, int style, const QString &title, const QString &text,
                const QString &answer) override;
};

// A message's text as standard error shows it to a person: its lines as
// lines ("\r\n" and a lone "\r" ended by "\n"), spelled out as shownLines
// does, ended by a line break.
QString terminalText(const QString &text);
// The message's entry in the program's log: "Exclamation: " and the text,
// its blank lines left out.
QString terminalLogEntry(int style, const QString &text);

} // namespace qelm
