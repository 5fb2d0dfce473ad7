/*
 * Answers message boxes, input boxes and dialogs without showing anything. Each call takes at most
 * one token from the front of a shared queue, turns it into a result or falls back to a default,
 * and passes the question with its token to record(). The order of the calls therefore decides
 * which answer each one gets, and a token that does not fit its question is used up all the same.
 */
#include "answeringmessageservice.h"

namespace qelm {

namespace {
// The order matters, because the default button is picked by its position here; a style not listed
// counts as a lone OK.
QList<int> buttonsOf(int style)
{
    switch (style & 0x0F) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}
} // namespace

int defaultMsgBoxResult(int style)
{
    const QList<int> buttons = buttonsOf(style);
    // Bits 8 and 9 hold the position of the default button: vbYesNo with 0x100 gives index 1 and
    // so vbNo. An index past the last button, such as 2 with two buttons, falls back to the first.
    const int index = (style & 0x300) >> 8;
    return buttons.value(index, buttons.first());
}

int msgBoxResultFromToken(const QString &token)
{
    const QString t = token.trimmed().toLower();
    if (t == QLatin1String("ok"))
        return vbOK;
    if (t == QLatin1String("cancel"))
        return vbCancel;
    if (t == QLatin1String("abort"))
        return vbAbort;
    if (t == QLatin1String("retry"))
        return vbRetry;
    if (t == QLatin1String("ignore"))
        return vbIgnore;
    if (t == QLatin1String("yes"))
        return vbYes;
    if (t == QLatin1String("no"))
        return vbNo;
    return 0;
}

AnsweringMessageService::AnsweringMessageService(QStringList answers)
    : m_answers(std::move(answers))
{
}

std::optional<QString> AnsweringMessageService::takeAnswer()
{
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.takeFirst();
}

int AnsweringMessageService::msgBox(const QString &prompt, int style, const QString &title)
{
    int result = defaultMsgBoxResult(style);
    QString token;
    if (const auto answer = takeAnswer()) {
        token = *answer;
        const int given = msgBoxResultFromToken(token);
        // A token naming a button this style lacks, such as "yes" for OK/Cancel, leaves the
        // default in place but is still recorded.
        if (given != 0 && buttonsOf(style).contains(given))
            result = given;
    } else if (result == vbRetry) {
        // Without a person, Retry is tried once more; the same question
        // asked again gives up, or a failing step would be retried for ever.
        const QString question = title + QChar(0x1f) + prompt;
        // Giving up means Abort where the box has that button, else Cancel. The question stays in
        // the set, so a third asking gives up too.
        if (m_retried.contains(question))
            result = (style & 0x0F) == vbAbortRetryIgnore ? vbAbort : vbCancel;
        else
            m_retried.insert(question);
    }
    record(QStringLiteral("MsgBox"), style, title, prompt, token);
    return result;
}

std::optional<QString> AnsweringMessageService::inputBox(const QString &prompt,
                                                         const QString &title,
                                                         const QString &defaultText)
{
    const auto answer = takeAnswer();
    record(QStringLiteral("InputBox"), 0, title, prompt, answer.value_or(QString()));
    // An empty queue takes the offered text, whereas an empty token is an answer and gives empty
    // text.
    if (!answer)
        return defaultText;
    if (msgBoxResultFromToken(*answer) == vbCancel)
        return std::nullopt;
    return *answer;
}

QString AnsweringMessageService::dialogAnswer(const QString &kind, const QString &title,
                                              const QString &text)
{
    const auto answer = takeAnswer();
    record(kind, 0, title, text, answer.value_or(QString()));
    // With no token left a dialog counts as cancelled, since it has no default to fall back on.
    if (!answer || msgBoxResultFromToken(*answer) == vbCancel)
        return QString();
    return *answer;
}

QString AnsweringMessageService::openFileName(const FileDialogRequest &request)
{
    return dialogAnswer(QStringLiteral("OpenFile"), request.title, request.filter);
}

QString AnsweringMessageService::saveFileName(const FileDialogRequest &request)
{
    return dialogAnswer(QStringLiteral("SaveFile"), request.title, request.filter);
}

QString AnsweringMessageService::folder(const QString &title, const QString &startFolder)
{
    return dialogAnswer(QStringLiteral("Folder"), title, startFolder);
}

std::optional<quint32> AnsweringMessageService::color(quint32 initial, const QString &title)
{
    const QString answer = dialogAnswer(QStringLiteral("Color"), title, QString::number(initial));
    bool ok = false;
    const quint32 value = answer.toUInt(&ok);
    // Cancelling gives empty text, which is no number either, so both cases end here as no colour.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> AnsweringMessageService::fontAnswer(const QString &initial,
                                                           const QString &title)
{
    const QString answer = dialogAnswer(QStringLiteral("Font"), title, initial);
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

std::optional<QString> AnsweringMessageService::printerAnswer(const QString &printerName,
                                                              const QString &title)
{
    // Takes its token itself, because an empty queue means go ahead here but cancel in
    // dialogAnswer.
    const auto answer = takeAnswer();
    record(QStringLiteral("Printer"), 0, title, printerName, answer.value_or(QString()));
    if (!answer)
        return QString(); // the dialog's default button prints
    if (msgBoxResultFromToken(*answer) == vbCancel)
        return std::nullopt;
    return *answer;
}

bool AnsweringMessageService::modalWindow(const QString &title, const QString &windowClass)
{
    const auto answer = takeAnswer();
    // An empty queue or a token that names no button gives 0, which ends as Cancel.
    const int given = answer ? msgBoxResultFromToken(*answer) : 0;
    const bool accept = given == vbOK || given == vbYes;
    const QString outcome = accept ? QStringLiteral("OK") : QStringLiteral("Cancel");
    record(QStringLiteral("Window"), 0, title, windowClass + QStringLiteral(": ") + outcome,
           answer.value_or(QString()));
    return accept;
}

} // namespace qelm
