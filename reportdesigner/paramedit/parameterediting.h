#pragma once

#include "query/parameterlabel.h"
#include "query/parametermodel.h"

#include <QString>

#include <functional>
#include <optional>

namespace qelm::quillet {

// The SQL editor's Add, Modify and Remove of report parameters over the
// editor's parameter model. The kind dialog and the lookup set-up window
// are reached through hooks (tests script them); the name prompt and the
// boxes go through the message service. Closing a dialog, cancelling the
// prompt or answering No leaves everything as it was.
class ParameterEditing
{
public:
    // Opens the kind dialog with a kind selected; the kind chosen, or none
    // when it was closed without OK.
    using KindChooser = std::function<std::optional<ParamKind>(ParamKind initial)>;
    // Opens the lookup set-up window, fresh (no value) or filled from a
    // detail row; what it was left with by OK, or none.
    using LookupEditor =
        std::function<std::optional<LookupSetup>(const std::optional<LookupSetup> &initial)>;

    ParameterEditing(ParameterModel &model, KindChooser chooseKind, LookupEditor editLookup);

    void setDevMode(bool on) { m_devMode = on; }

    // The new parameter's key; empty when nothing was added.
    QString Add();
    // True when the entry of key was changed.
    bool Modify(const QString &key);
    // True when the entry of key was removed.
    bool Remove(const QString &key);

    // Asks for a name until one is accepted; none when the user cancels.
    std::optional<QString> askName(const QString &defaultName) const;
    // Why a name cannot be taken; empty when it can. A name is part of the
    // report file's comma-separated parameter line and of its label, which
    // is read back up to its first "(".
    static QString nameProblem(const QString &name);

    static const QString NamePrompt;         // "Please enter a name for this parameter"
    static const QString EmptyNameText;      // "You must enter a valid name for this new parameter"
    static const QString RemoveQuestion;     // "Are you sure you wish to remove this parameter?"
    static const QString LookupNotFoundText; // "Parameter Lookup Info Not Found: Assume New Lookup"

private:
    ParameterModel &m_model;
    KindChooser m_chooseKind;
    LookupEditor m_editLookup;
    bool m_devMode = false;
    // After a cancelled Add the kind dialog opens again with the kind chosen.
    ParamKind m_pendingKind = ParamKind::Date;
};

} // namespace qelm::quillet
