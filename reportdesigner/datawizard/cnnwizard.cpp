/*
 * Runs the connection dialog for its callers, who differ only in the settings it starts from. All
 * three go through prompt, which fills the dialog, hands it to the current runner and reads the
 * text back on acceptance.
 */
#include "cnnwizard.h"

#include "frmconnection.h"

#include "platform/core/connectionstring.h"
#include "platform/modalwindow.h"

#include <QDialog>

namespace qelm::quillet::CnnWizard {

namespace {

bool runModally(frmConnection &dialog)
{
    return execModal(&dialog) == QDialog::Accepted;
}

DialogRunner &runner()
{
    static DialogRunner current = runModally;
    return current;
}

bool prompt(QWidget *owner, const ConnectionSettings &start, QString &result)
{
    // The start settings were built before this call, so EditCnn can pass one string as both
    // source and result.
    frmConnection dialog(owner);
    dialog.setSettings(start);
    if (!runner()(dialog))
        return false;
    result = dialog.connectionString();
    return true;
}

} // namespace

bool EditCnn(QWidget *owner, QString &CnnString)
{
    return prompt(owner, ConnectionSettings::fromString(CnnString), CnnString);
}

bool NewCnn(QWidget *owner, QString &Result)
{
    return prompt(owner, ConnectionSettings(), Result);
}

bool ChooseServer(QWidget *owner, const QString &Setting, QString &Result)
{
    ConnectionSettings start;
    // A setting that names no server would otherwise open the dialog on the SQLite default.
    start.backend = db::Backend::PostgreSQL;
    if (db::ConnectionString::namesServer(Setting))
        start = ConnectionSettings::fromString(Setting);
    return prompt(owner, start, Result);
}

DialogRunner setDialogRunner(DialogRunner replacement)
{
    DialogRunner old = std::move(runner());
    // An empty replacement restores the modal run, since calling an empty std::function throws.
    runner() = replacement ? std::move(replacement) : DialogRunner(runModally);
    return old;
}

} // namespace qelm::quillet::CnnWizard
