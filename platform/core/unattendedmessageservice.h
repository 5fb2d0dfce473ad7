#pragma once

#include "answeringmessageservice.h"

namespace qelm {

// Used when nobody watches (QELM_UNATTENDED; a person's own command-line
// import at a terminal uses TerminalMessageService): each call
// becomes one line "MSG|<icon>|<title>|<text>" in the program's log and the
// same on standard error with the text's line breaks kept (its later lines
// indented); answers come from QELM_ANSWERS, a comma-separated queue.
class UnattendedMessageService : public AnsweringMessageService
{
public:
    UnattendedMessageService();

    bool unattended() const override { return true; }

protected:
    void record(const QString &kind, int style, const QString &title, const QString &text,
                const QString &answer) override;
};

// "MSG|<icon>|<title>|<text>" with line breaks written as \n and other
// control and direction characters spelled out (shownText).
QString unattendedLogLine(const QString &kind, int style, const QString &title,
                          const QString &text);
// The same for a person at a terminal: the first line of the text after the
// mark, each further line on a line of its own, indented by two spaces.
QString unattendedScreenText(const QString &kind, int style, const QString &title,
                             const QString &text);

} // namespace qelm
