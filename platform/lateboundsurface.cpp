/*
 * Draws on a QObject known only at run time, by calling its members by name. The base class works
 * out geometry, pen and colours, and the hooks here turn each request into a method call or
 * property assignment. Lines, boxes and filled boxes all go through the one Line method, told
 * apart by its flags, while arcs and pictures raise an error.
 */
#include "lateboundsurface.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

namespace qelm {

namespace {

[[noreturn]] void notSupported(const char *member)
{
    throw VbError(vberr::MemberNotSupported,
                  QStringLiteral("LateBoundSurface::") + QLatin1String(member),
                  QStringLiteral("Object doesn't support this property or method"));
}

} // namespace

LateBoundSurface::LateBoundSurface(QObject *object) : m_object(object) {}

// The object is checked at each use, so a missing one raises an error naming the member that was
// wanted instead of being dereferenced.
QObject *LateBoundSurface::target(const char *member) const
{
    if (!m_object)
        throw VbError(vberr::ObjectNotSet,
                      QStringLiteral("LateBoundSurface::") + QLatin1String(member),
                      QStringLiteral("Object variable or With block variable not set"));
    return m_object;
}

double LateBoundSurface::width() const
{
    return CallByName(target("Width"), QStringLiteral("Width"), CallType::Get).toDouble();
}

double LateBoundSurface::height() const
{
    return CallByName(target("Height"), QStringLiteral("Height"), CallType::Get).toDouble();
}

void LateBoundSurface::line(double x1, double y1, double x2, double y2, quint32 color,
                            const QString &flags)
{
    // The colour is passed as a signed 32-bit value with its bits unchanged, so a system colour
    // such as 0x80000005 arrives as a negative number.
    CallByName(target("Line"), QStringLiteral("Line"), CallType::Method,
               {x1, y1, x2, y2, qint32(color), flags});
}

void LateBoundSurface::doLine(const QLineF &l, const Pen &pen)
{
    line(l.x1(), l.y1(), l.x2(), l.y2(), pen.color, QString());
}

void LateBoundSurface::doBox(const QRectF &rect, const Pen &pen, const Fill &fill)
{
    // The fill goes first; drawn second, it would cover the outline, which may have another
    // colour.
    if (fill.filled)
        line(rect.left(), rect.top(), rect.right(), rect.bottom(), fill.color,
             QStringLiteral("BF"));
    line(rect.left(), rect.top(), rect.right(), rect.bottom(), pen.color, QStringLiteral("B"));
}

void LateBoundSurface::doFilledBox(const QRectF &rect, quint32 color)
{
    line(rect.left(), rect.top(), rect.right(), rect.bottom(), color, QStringLiteral("BF"));
}

void LateBoundSurface::doArc(const Arc &, const Pen &, const Fill &)
{
    notSupported("Circle");
}

void LateBoundSurface::doText(const QPointF &topLeft, const QString &text)
{
    QObject *object = target("Print");
    const auto let = [object](const char *member, const QVariant &value) {
        CallByName(object, QLatin1String(member), CallType::Let, {value});
    };
    // Print takes nothing but the text, so font, colour and position have to be set on the object
    // beforehand. They are sent again for every line of text.
    let("FontName", fontName);
    let("FontSize", fontSize);
    let("FontBold", fontBold);
    let("FontUnderline", fontUnderline);
    let("ForeColor", qint32(foreColor));
    let("CurrentX", topLeft.x());
    let("CurrentY", topLeft.y());
    CallByName(object, QStringLiteral("Print"), CallType::Method, {text});
}

void LateBoundSurface::doPicture(const QImage &, const QRectF &, const QRectF &)
{
    notSupported("PaintPicture");
}

void LateBoundSurface::doClear()
{
    CallByName(target("Cls"), QStringLiteral("Cls"), CallType::Method);
}

void LateBoundSurface::doNewPage()
{
    CallByName(target("NewPage"), QStringLiteral("NewPage"), CallType::Method);
}

// Unlike the other calls, this one does nothing when there is no object. The method is found only
// if the object's meta-object lists a KillDoc without parameters.
void LateBoundSurface::doKillDoc()
{
    // A host's object without KillDoc has no job to abandon.
    if (m_object && m_object->metaObject()->indexOfMethod("KillDoc()") >= 0)
        CallByName(m_object, QStringLiteral("KillDoc"), CallType::Method);
}

bool LateBoundSurface::doEndDoc()
{
    const QVariant result =
        CallByName(target("EndDoc"), QStringLiteral("EndDoc"), CallType::Method);
    // A method that returns nothing yields an invalid QVariant, which counts as success; only a
    // returned value that converts to false reports failure.
    return !result.isValid() || result.toBool();
}

} // namespace qelm
