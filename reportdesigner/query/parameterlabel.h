#pragma once

#include <QString>

namespace qelm::quillet {

// The kinds of report parameter; the number is clsParameter::ParamType and
// the digit the report file stores.
enum class ParamKind : int { Date = 0, Number = 1, String = 2, Lookup = 3 };

// A parameter's label is its name followed by its kind mark, "Start(Date)";
// the label is also the placeholder the statements hold.
namespace ParameterLabel {

// "(Date)", "(Number)", "(String)" or "(Lookup)".
QString kindMark(ParamKind kind);
QString make(const QString &name, ParamKind kind);
// The kind by the label's last six characters, compared with letter case;
// false when the label ends in none of the four marks.
bool kindFromLabel(const QString &label, ParamKind *kind);
// ParameterKindFromLabel: a label without a mark reads as a String.
ParamKind ParameterKindFromLabel(const QString &label);
// ParameterNameFromLabel: the text before the label's first "(".
QString ParameterNameFromLabel(const QString &label);
// A digit 0 to 3 as a kind; false for anything else.
bool kindFromDigit(const QString &digit, ParamKind *kind);

} // namespace ParameterLabel

} // namespace qelm::quillet
