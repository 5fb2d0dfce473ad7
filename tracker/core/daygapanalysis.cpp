/*
 * Finds which inner pauses of a day count as breaks of a known type. classify walks the swipes in
 * order, keeps a code that both ends of a pause already share, and otherwise measures the pause
 * and asks match for the nearest type. The result is a list of proposed codes; the swipes passed
 * in are not changed.
 */
#include "daygapanalysis.h"

#include "datehelpers.h"

#include "platform/core/vberror.h"

#include <optional>

namespace qelm {

namespace {

std::optional<double> daygapanalysisNumber(const QVariant &value)
{
    // Null is ruled out first, since a Null of a numeric type would convert to 0 and pass for a
    // real length or limit.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

} // namespace

int DayGapAnalysis::match(qint32 minutes, const QList<SwipeStatusType> &types,
                          const std::function<void(int)> &examined)
{
    double best = NoDistance;
    int chosen = -1;
    for (int k = 0; k < types.size(); ++k) {
        const SwipeStatusType &type = types.at(k);
        const std::optional<double> length = daygapanalysisNumber(type.length);
        const std::optional<double> limit = daygapanalysisNumber(type.limit);
        if (length && limit) {
            double distance = 0;
            bool candidate = false;
            // With length 30 and limit 40 the tolerance is 10: 39 and 21 minutes match at distance
            // 9, while 40 and 20 do not, both bounds being strict.
            if (minutes >= *length) {
                distance = minutes - *length;
                candidate = minutes < *limit;
            } else {
                distance = *length - minutes;
                candidate = distance < *limit - *length;
            }
            // Strictly nearer, so the earlier type keeps a tie.
            if (candidate && distance < best) {
                best = distance;
                chosen = k;
            }
        }
        if (examined)
            examined(k + 1);
    }
    return chosen;
}

QList<DayGapAnalysis::Pause> DayGapAnalysis::classify(const QList<QVariant> &times,
                                                      const QList<QVariant> &codes,
                                                      const QList<SwipeStatusType> &types,
                                                      const std::function<void(int)> &progress)
{
    QList<Pause> pauses;
    const int n = int(times.size());
    const int end = n - 2;
    const int typeCount = int(types.size());
    // i counts swipes from 1 and the lists from 0, so swipe i is at i - 1. Four swipes leave the
    // one pause 2 to 3; fewer leave none.
    for (int i = 2; i <= end; ++i) {
        const std::optional<double> code = daygapanalysisNumber(codes.value(i - 1));
        const std::optional<double> next = daygapanalysisNumber(codes.value(i));
        if (code && next && *code > 2 && *next > 2 && *code == *next) {
            pauses.append({i, qint32(*code)});
            // Together with the loop's own step this moves on two swipes: after pause 2 to 3 the
            // next begins at 4.
            ++i;
            continue;
        }
        std::optional<qint32> minutes;
        try {
            minutes = modGeneral::GetMinutesBetween(times.value(i - 1).toString(),
                                                    times.value(i).toString());
        } catch (const VbError &) {
            minutes.reset();
        }
        const auto examined = [&](int k) {
            // With 3 types, the pause from swipe 3 reports 4, 5 and 6.
            if (progress)
                progress((i - 2) * typeCount + k);
        };
        const int found = minutes ? match(*minutes, types, examined) : -1;
        // match did not run for an unreadable pause, so its whole share of the progress is
        // reported at once.
        if (!minutes && progress)
            progress((i - 2) * typeCount + typeCount);
        if (found >= 0) {
            pauses.append({i, types.at(found).code});
            ++i;
        }
    }
    return pauses;
}

} // namespace qelm
