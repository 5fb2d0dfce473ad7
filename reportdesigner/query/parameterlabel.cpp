/*
 * Builds labels from a name and a kind, and takes them apart again, so a label alone is enough to
 * recover both. A label made from "Start" and Date reads "Start(Date)".
 */
#include "parameterlabel.h"

namespace qelm::quillet::ParameterLabel {

QString kindMark(ParamKind kind)
{
    switch (kind) {
    case ParamKind::Date:
        return QStringLiteral("(Date)");
    case ParamKind::Number:
        return QStringLiteral("(Number)");
    case ParamKind::String:
        return QStringLiteral("(String)");
    case ParamKind::Lookup:
        return QStringLiteral("(Lookup)");
    }
    return QString();
}

QString make(const QString &name, ParamKind kind)
{
    return name + kindMark(kind);
}

bool kindFromLabel(const QString &label, ParamKind *kind)
{
    // Six characters is the length of "(Date)"; the longer marks are matched by their tails, so
    // "Rate(Number)" is tested as "umber)".
    const QString tail = label.right(6);
    ParamKind k;
    if (tail == QLatin1String("(Date)"))
        k = ParamKind::Date;
    else if (tail == QLatin1String("umber)"))
        k = ParamKind::Number;
    else if (tail == QLatin1String("tring)"))
        k = ParamKind::String;
    else if (tail == QLatin1String("ookup)"))
        k = ParamKind::Lookup;
    else
        return false;
    if (kind)
        *kind = k;
    return true;
}

ParamKind ParameterKindFromLabel(const QString &label)
{
    // kindFromLabel leaves kind alone when it finds no mark, so this preset is the fallback.
    ParamKind kind = ParamKind::String;
    kindFromLabel(label, &kind);
    return kind;
}

QString ParameterNameFromLabel(const QString &label)
{
    // A label without "(" is all name.
    const qsizetype open = label.indexOf(QLatin1Char('('));
    return open < 0 ? label : label.left(open);
}

bool kindFromDigit(const QString &digit, ParamKind *kind)
{
    if (digit.size() != 1 || digit.at(0) < QLatin1Char('0') || digit.at(0) > QLatin1Char('3'))
        return false;
    *kind = static_cast<ParamKind>(digit.at(0).unicode() - '0');
    return true;
}

} // namespace qelm::quillet::ParameterLabel
