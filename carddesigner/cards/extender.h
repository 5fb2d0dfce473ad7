#pragma once

#include <QString>
#include <QVariant>

class QObject;
class QWidget;

namespace qelm::cardola {

// Every element placed on a card, a sheet or a window answers Left, Top,
// Width and Height (twips), Visible and Tag, whatever its class, since the
// layout files and late-bound callers set them by name. The twips values are
// kept on the element itself (so the barcode control, which is not ours, has
// them too) and become pixels only here, where the widget is placed.
class Extender
{
public:
    // Makes the widget follow its twips values: writing Left, Top, Width or
    // Height by name (setProperty) places it again.
    static void attach(QWidget *widget);
    static bool isExtenderMember(const QString &name);

    static double left(const QObject *element);
    static double top(const QObject *element);
    static double width(const QObject *element);
    static double height(const QObject *element);
    static QString tag(const QObject *element);

    static void setLeft(QObject *element, double twips);
    static void setTop(QObject *element, double twips);
    static void setWidth(QObject *element, double twips);
    static void setHeight(QObject *element, double twips);
    static void setBounds(QObject *element, double left, double top, double width, double height);
    static void setTag(QObject *element, const QString &tag);

    // Places the widget in pixels from its twips values.
    static void place(QWidget *widget);
    // Sets the size in twips and resizes the widget to it, where it is.
    static void resize(QWidget *widget, double width, double height);
};

// A late-bound write or read of a member by name: the extender's members
// first, then the element's own properties through the platform's late-bound
// call (its conversions, and 438 for a member the element lacks).
void setMember(QObject *element, const QString &name, const QVariant &value);
QVariant member(QObject *element, const QString &name);
// True when the element's class declares the property (any case).
bool hasDeclaredProperty(const QObject *element, const char *name);

} // namespace qelm::cardola
