#pragma once

#include "componentregistry.h"

#include <QColor>
#include <QString>
#include <QVariant>

class QWidget;

// Small helpers shared by the toolbox's controls: 0x00BBGGRR colours, twips
// and the design-time property bag.
namespace qelm::tbx {

// System colours (top bit set, index in the low byte) as the original named
// them; only the two the controls use as defaults are listed.
constexpr quint32 sysHighlight = 0x8000000Du;
constexpr quint32 sysButtonFace = 0x8000000Fu;
constexpr quint32 sysWindow = 0x80000005u;
constexpr quint32 sysWindowText = 0x80000008u;
constexpr quint32 sysButtonText = 0x80000012u;

// A stored colour as a QColor; system colours come from the application's
// palette.
QColor toColor(quint32 value);
quint32 fromColor(const QColor &color);

// Twips to device pixels of a widget's screen (1440 twips to the inch).
int twipsToPixels(double twips, const QWidget *widget);

// A Long from a bag or a late-bound call: numbers, Booleans, and texts in
// decimal or the original's "&H..." hexadecimal form.
quint32 toLong(const QVariant &value, quint32 fallback);

// Read and write a design-time property by its key; a value equal to its
// default is left out of the bag, and a missing key reads as the default.
QVariant bagRead(const PropertyBag &bag, const QString &key, const QVariant &defaultValue);
void bagWrite(PropertyBag &bag, const QString &key, const QVariant &value,
              const QVariant &defaultValue);

} // namespace qelm::tbx
