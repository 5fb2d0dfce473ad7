/*
 * Leads the user through adding, changing and removing a report parameter, and touches the model
 * only once every answer is in. Add() and Modify() ask in the same order: the kind, the name, and
 * for a lookup its set-up. Each step can end the whole action by giving no value, so there is
 * nothing to undo. The hooks supply the dialogs and the model supplies and stores the entries.
 */
#include "parameterediting.h"

#include "platform/messageservice.h"

namespace qelm::quillet {

using namespace ParameterLabel;

const QString ParameterEditing::NamePrompt =
    QStringLiteral("Please enter a name for this parameter");
const QString ParameterEditing::EmptyNameText =
    QStringLiteral("You must enter a valid name for this new parameter");
const QString ParameterEditing::RemoveQuestion =
    QStringLiteral("Are you sure you wish to remove this parameter?");
const QString ParameterEditing::LookupNotFoundText =
    QStringLiteral("Parameter Lookup Info Not Found: Assume New Lookup");

// The model is held by reference and has to outlive this object.
ParameterEditing::ParameterEditing(ParameterModel &model, KindChooser chooseKind,
                                   LookupEditor editLookup)
    : m_model(model), m_chooseKind(std::move(chooseKind)), m_editLookup(std::move(editLookup))
{
}

QString ParameterEditing::nameProblem(const QString &name)
{
    if (name.isEmpty())
        return EmptyNameText;
    if (name.contains(QLatin1Char(',')) || name.contains(QLatin1Char('(')))
        return QStringLiteral("A parameter name may not contain \",\" or \"(\"");
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
        return QStringLiteral("A parameter name may not contain a line break");
    return QString();
}

std::optional<QString> ParameterEditing::askName(const QString &defaultName) const
{
    while (true) {
        // No value means the prompt was cancelled, while an empty answer is a name to be refused.
        // After Retry the prompt starts again from defaultName, not from the refused text.
        const std::optional<QString> answer =
            messages().inputBox(NamePrompt, QString(), defaultName);
        if (!answer)
            return std::nullopt;
        const QString problem = nameProblem(*answer);
        if (problem.isEmpty())
            return answer;
        if (MsgBox(problem, vbRetryCancel) != vbRetry)
            return std::nullopt;
    }
}

QString ParameterEditing::Add()
{
    const std::optional<ParamKind> kind = m_chooseKind(m_pendingKind);
    if (!kind)
        return QString();
    // Kept before the name is asked for: choosing Number and then cancelling the name makes the
    // next Add() open on Number. Only a completed round sets it back to Date.
    m_pendingKind = *kind;
    const std::optional<QString> name = askName(QString());
    if (!name)
        return QString();
    LookupSetup lookup;
    if (*kind == ParamKind::Lookup) {
        const std::optional<LookupSetup> chosen = m_editLookup(std::nullopt);
        if (!chosen)
            return QString();
        lookup = *chosen;
    }
    m_pendingKind = ParamKind::Date;
    return m_model.add(*name, *kind, lookup);
}

bool ParameterEditing::Modify(const QString &key)
{
    const int entry = m_model.indexOfKey(key);
    if (entry < 0)
        return false;
    // The current kind and name are both read back from the label, to preset the dialog and the
    // prompt.
    const QString label = m_model.entries().at(entry).label;
    const std::optional<ParamKind> kind = m_chooseKind(ParameterKindFromLabel(label));
    if (!kind)
        return false;
    const std::optional<QString> name = askName(ParameterNameFromLabel(label));
    if (!name)
        return false;
    // Other kinds need no set-up, so the lookup window is not opened, even for an entry that was a
    // lookup before.
    if (*kind != ParamKind::Lookup)
        return m_model.modify(key, *name, *kind);

    std::optional<LookupSetup> initial;
    const int row = m_model.FindLookupDetailRow(key);
    if (row >= 0) {
        const LookupDetailRow &r = m_model.lookupRows().at(row);
        // A mode that is not a number converts to 0, which the set-up window takes as the advanced
        // page.
        initial = LookupSetup{static_cast<qint16>(r.lstMode.toShort()), r.lstDisplayField,
                              r.lstReturnField, r.lstSQL};
    } else if (m_devMode) {
        MsgBox(LookupNotFoundText);
    }
    const std::optional<LookupSetup> chosen = m_editLookup(initial);
    if (!chosen)
        return false;
    return m_model.modify(key, *name, ParamKind::Lookup, *chosen);
}

// The key is not checked before the question; after a Yes the model's answer tells whether an
// entry went.
bool ParameterEditing::Remove(const QString &key)
{
    if (MsgBox(RemoveQuestion, vbYesNo | vbInformation) != vbYes)
        return false;
    return m_model.remove(key);
}

} // namespace qelm::quillet
