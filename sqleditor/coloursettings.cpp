/*
 * Reads the two keyword colours from an application's settings, each on its own, so an unusable
 * value for one leaves the other in force.
 */
#include "coloursettings.h"

#include <platform/colors.h>
#include <platform/core/settings.h>

namespace qelm::sqleditor {

namespace {

quint32 readColour(const QString &application, const QString &key, quint32 fallback)
{
    const QString text = GetSetting(application, QStringLiteral("Options"), key);
    return colorFromText(text.trimmed(), fallback);
}

} // namespace

KeywordColours readKeywordColours(const QString &application)
{
    KeywordColours colours;
    if (application.trimmed().isEmpty())
        return colours;
    // The default already in the struct serves as the fallback.
    colours.query = readColour(application, QStringLiteral("SQLViewColor"), colours.query);
    colours.change = readColour(application, QStringLiteral("SQLEditColor"), colours.change);
    return colours;
}

} // namespace qelm::sqleditor
