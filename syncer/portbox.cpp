/*
 * Fits NumberBox to ports and settles what a refused text leads to. readOrSay() and value() both
 * go through read(): the first shows the refusal and returns nothing, the second throws it.
 */
#include "portbox.h"

#include "platform/core/vberror.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QLineEdit>

namespace qelm::fennix {

void PortBox::bind(QLineEdit *edit, const QString &caption, int minimum)
{
    NumberBox::bind(edit,
                    TypedNumber(caption, QStringLiteral("a port number"), minimum, 65535, 0));
}

void PortBox::show(QLineEdit *edit, const QString &stored)
{
    NumberBox::show(edit, QVariant(stored));
}

std::optional<QString> PortBox::read(const QLineEdit *edit, QString *refusal)
{
    return NumberBox::settingText(edit, refusal);
}

std::optional<QString> PortBox::readOrSay(QLineEdit *edit)
{
    QString refusal;
    const std::optional<QString> port = read(edit, &refusal);
    if (!port) {
        MsgBox(refusal, vbExclamation);
        // Comes after the message, so the focus ends on the refused box.
        edit->setFocus();
    }
    return port;
}

QString PortBox::value(const QLineEdit *edit, const QString &source)
{
    QString refusal;
    const std::optional<QString> port = read(edit, &refusal);
    if (!port)
        throw VbError(vberr::TypeMismatch, source, refusal);
    // Never empty here: a refused text has already thrown above.
    return *port;
}

} // namespace qelm::fennix
