/*
 * Keeps position, size and Tag as dynamic properties on the element and turns the twips values
 * into pixel geometry. On an attached widget a changed value raises a property event, the shared
 * filter catches it, and place reads all four values again. setMember and member sort a name
 * first: the extender's own names are handled here, with Visible going to the widget's real state,
 * and other names go on to CallByName.
 */
#include "extender.h"

#include "platform/core/componentregistry.h"
#include "platform/twips.h"
#include "platform/core/vbrt.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QMetaProperty>
#include <QWidget>

#include <cmath>

namespace qelm::cardola {

namespace {

// Compared with exact case in the filter, so writers must use this spelling for the widget to
// move.
const char *const geometryNames[] = {"Left", "Top", "Width", "Height"};

// Places a widget again whenever one of its twips values is written.
class GeometryFollower : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends this event after the value is stored, so place already reads the new one. The
        // event is passed on in every case.
        if (event->type() == QEvent::DynamicPropertyChange) {
            const QByteArray name =
                static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
            for (const char *geometry : geometryNames) {
                if (name == geometry) {
                    if (auto *widget = qobject_cast<QWidget *>(watched))
                        Extender::place(widget);
                    break;
                }
            }
        }
        return false;
    }
};

// One filter serves all attached widgets, as it keeps no state of its own.
GeometryFollower *follower()
{
    // Lives as long as the process; widgets only hold it as a filter.
    static GeometryFollower *instance = new GeometryFollower;
    return instance;
}

// A null element and a value that was not yet written both read as 0.
double twipsOf(const QObject *element, const char *name)
{
    return element ? element->property(name).toDouble() : 0.0;
}

// Gives the stored spelling of an extender name in any case ("LEFT" gives "Left") and an empty
// string for other names. The reference stays valid because the strings are static.
const QString &canonicalName(const QString &name)
{
    static const QStringList names{QStringLiteral("Left"),    QStringLiteral("Top"),
                                   QStringLiteral("Width"),   QStringLiteral("Height"),
                                   QStringLiteral("Visible"), QStringLiteral("Tag")};
    for (const QString &n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    }
    static const QString none;
    return none;
}

} // namespace

void Extender::attach(QWidget *widget)
{
    // Attaching a widget twice does no harm: Qt keeps a filter object once per widget. Values
    // written before this call take effect at the next change or call of place.
    widget->installEventFilter(follower());
}

bool Extender::isExtenderMember(const QString &name)
{
    return !canonicalName(name).isEmpty();
}

double Extender::left(const QObject *element)
{
    return twipsOf(element, "Left");
}

double Extender::top(const QObject *element)
{
    return twipsOf(element, "Top");
}

double Extender::width(const QObject *element)
{
    return twipsOf(element, "Width");
}

double Extender::height(const QObject *element)
{
    return twipsOf(element, "Height");
}

QString Extender::tag(const QObject *element)
{
    return element ? element->property("Tag").toString() : QString();
}

void Extender::setLeft(QObject *element, double twips)
{
    element->setProperty("Left", twips);
}

void Extender::setTop(QObject *element, double twips)
{
    element->setProperty("Top", twips);
}

void Extender::setWidth(QObject *element, double twips)
{
    element->setProperty("Width", twips);
}

void Extender::setHeight(QObject *element, double twips)
{
    element->setProperty("Height", twips);
}

void Extender::setBounds(QObject *element, double left, double top, double width, double height)
{
    // On an attached widget each changed value places it at once, so it can pass through
    // in-between positions; the last change leaves it right.
    setLeft(element, left);
    setTop(element, top);
    setWidth(element, width);
    setHeight(element, height);
}

void Extender::setTag(QObject *element, const QString &tag)
{
    element->setProperty("Tag", tag);
}

void Extender::place(QWidget *widget)
{
    // At 15 twips per pixel a Left of 1500 gives x = 100. Positions may be negative, but a
    // negative size becomes 0.
    const int x = twipsToScreenX(left(widget));
    const int y = twipsToScreenY(top(widget));
    const int w = std::max(0, twipsToScreenX(width(widget)));
    const int h = std::max(0, twipsToScreenY(height(widget)));
    widget->setGeometry(x, y, w, h);
}

void Extender::resize(QWidget *widget, double width, double height)
{
    widget->setProperty("Width", width);
    widget->setProperty("Height", height);
    // Resizes directly, so that the size also takes effect on a widget that was not attached.
    widget->resize(std::max(0, twipsToScreenX(width)), std::max(0, twipsToScreenY(height)));
}

bool hasDeclaredProperty(const QObject *element, const char *name)
{
    // The property count includes inherited properties. Dynamic ones, such as a Left written by
    // name, are not declared and do not count.
    const QMetaObject *meta = element->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        if (qstricmp(meta->property(i).name(), name) == 0)
            return true;
    }
    return false;
}

void setMember(QObject *element, const QString &name, const QVariant &value)
{
    if (!element) {
        throw VbError(vberr::ObjectNotSet, QStringLiteral("setMember"),
                      QStringLiteral("Object variable not set: %1 written on Nothing").arg(name));
    }
    // From here on the canonical spelling is used, not the caller's: Qt property names are
    // case-sensitive, and "left" would be stored as a second property that the filter does not
    // follow.
    const QString &extender = canonicalName(name);
    if (extender.isEmpty()) {
        CallByName(element, name, CallType::Let, {value});
        return;
    }
    if (extender == QLatin1String("Visible")) {
        // Visible is not stored as a property; on an element that is no widget the write has no
        // effect.
        if (auto *widget = qobject_cast<QWidget *>(element))
            widget->setVisible(vb::CBool(value));
        return;
    }
    if (extender == QLatin1String("Tag")) {
        element->setProperty("Tag", value.toString());
        return;
    }
    element->setProperty(extender.toLatin1().constData(), vb::CDbl(value));
}

QVariant member(QObject *element, const QString &name)
{
    const QString &extender = canonicalName(name);
    if (extender.isEmpty())
        return CallByName(element, name, CallType::Get);
    if (extender == QLatin1String("Visible")) {
        auto *widget = qobject_cast<QWidget *>(element);
        // Tells the element's own setting: a widget that was shown reads as true even while its
        // parent is hidden.
        return widget ? !widget->isHidden() : false;
    }
    if (extender == QLatin1String("Tag"))
        return Extender::tag(element);
    return element->property(extender.toLatin1().constData()).toDouble();
}

} // namespace qelm::cardola
