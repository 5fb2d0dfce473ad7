#pragma once

#include <QString>

#include <optional>

class QLineEdit;

namespace qelm::fennix {

// The port boxes of the synchroniser's windows: a TCP port, a whole number
// from 1 to 65535, read through the box's number gate. The settings keep a
// port as text; a stored text the box would not take (an empty or an old
// value) is shown as it is and kept while nothing is typed over it.
class PortBox
{
public:
    // A box that listens may take 0 too: a port the system chooses.
    static void bind(QLineEdit *edit, const QString &caption, int minimum = 1);
    // Shows a port as the settings keep it.
    static void show(QLineEdit *edit, const QString &stored);
    // The port as the settings keep it (plain decimal digits); nothing for a
    // text the box refuses, with the refusal in *refusal.
    static std::optional<QString> read(const QLineEdit *edit, QString *refusal = nullptr);
    // read() for a window's Save: for a text the box refuses, nothing, the
    // refusal said and the box given the focus to mend it.
    static std::optional<QString> readOrSay(QLineEdit *edit);
    // read(), raising 13 under source with the box's refusal.
    static QString value(const QLineEdit *edit, const QString &source);
};

} // namespace qelm::fennix
