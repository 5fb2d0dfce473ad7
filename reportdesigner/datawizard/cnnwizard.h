#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qelm::quillet {

class frmConnection;

// Lets the user build or edit a connection text in the connection dialog.
namespace CnnWizard {

// Edits CnnString; true with the edited text on OK, false with CnnString
// left as it was on Cancel.
bool EditCnn(QWidget *owner, QString &CnnString);
// A new connection from empty settings; Result is only set on OK.
bool NewCnn(QWidget *owner, QString &Result);
// A program's staff database on a server: the window starts on the server
// the setting names (a file path starts it on an empty server), and Result
// is the chosen connection text, only set on OK.
bool ChooseServer(QWidget *owner, const QString &Setting, QString &Result);

// How the dialog is run: modally by default; a test installs its own runner,
// which fills the dialog and answers whether it was accepted. Answers the
// runner it replaces.
using DialogRunner = std::function<bool(frmConnection &)>;
DialogRunner setDialogRunner(DialogRunner runner);

} // namespace CnnWizard

} // namespace qelm::quillet
