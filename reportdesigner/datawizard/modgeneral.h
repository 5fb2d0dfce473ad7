#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace qelm::quillet {

// What a data-connection file (.qdx) records of a wizard's choices, in list
// order.
struct DataConnectionChoices
{
    QString connectionString;
    QStringList tables;
    QStringList fields;
    QStringList links;
    QStringList params;
};

// The seven CR LF lines of a data-connection file.
QByteArray dataConnectionFileText(const DataConnectionChoices &choices);

// The working connection file: one connection text, no line break, no
// password, readable by its owner alone.
void writeWorkingConnectionFile(const QString &path, const QString &connectionString);
// Its whole content; empty when there is no file.
QString readWorkingConnectionFile(const QString &path);

namespace modGeneral {

// Writes a data-connection file from the wizard window's controls, read by
// name: "txtcnnString", "lstSelected", "lstSelectedFields", "lstLinks",
// "lstParams". The file is replaced whole (DeleteFirst only says the user
// agreed to overwrite) and left readable by its owner alone. Failures raise.
void SaveDataConnectionFile(const QString &Path, QWidget *Wizard, bool DeleteFirst);
// Centres a window on its screen.
void CentreForm(QWidget *Window);

} // namespace modGeneral

} // namespace qelm::quillet
