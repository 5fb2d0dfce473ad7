/*
 * Passes property and method calls from late-bound callers on to a DrawingSurface, raising VbError
 * for input it refuses. Fonts, colours and the print position live in the surface, not here, so a
 * change made directly on the surface shows through this object too. The calls reach it through
 * require, so a missing surface raises an error instead of a null access.
 */
#include "surfaceobject.h"

#include "drawingsurface.h"
#include "platform/core/vberror.h"

namespace qelm {

// Only the pointer is kept, so the surface must outlive the use of this object.
SurfaceObject::SurfaceObject(DrawingSurface *surface, QObject *parent)
    : QObject(parent), m_surface(surface)
{
}

// m_surface is declared before m_owned, so get() runs before the move empties the parameter.
SurfaceObject::SurfaceObject(std::unique_ptr<DrawingSurface> surface, QObject *parent)
    : QObject(parent), m_surface(surface.get()), m_owned(std::move(surface))
{
}

// Defined here because deleting the owned surface needs the full DrawingSurface type, which the
// header only declares.
SurfaceObject::~SurfaceObject() = default;

// Setters use this const method too, as the surface is pointed to and not part of the object. The
// member name only serves the error's source, such as SurfaceObject::Width.
DrawingSurface &SurfaceObject::require(const char *member) const
{
    if (!m_surface)
        throw VbError(vberr::ObjectNotSet,
                      QStringLiteral("SurfaceObject::") + QLatin1String(member),
                      QStringLiteral("Object variable or With block variable not set"));
    return *m_surface;
}

double SurfaceObject::Width() const
{
    return require("Width").width();
}

double SurfaceObject::Height() const
{
    return require("Height").height();
}

QString SurfaceObject::FontName() const
{
    return require("FontName").fontName;
}

void SurfaceObject::setFontName(const QString &name)
{
    require("FontName").fontName = name;
}

double SurfaceObject::FontSize() const
{
    return require("FontSize").fontSize;
}

void SurfaceObject::setFontSize(double size)
{
    // Checked before the surface, so a size of 0 raises this error even when there is no surface.
    if (size <= 0)
        throw VbError(vberr::InvalidPropertyValue, QStringLiteral("SurfaceObject::FontSize"),
                      QStringLiteral("Invalid property value"));
    require("FontSize").fontSize = size;
}

bool SurfaceObject::FontBold() const
{
    return require("FontBold").fontBold;
}

void SurfaceObject::setFontBold(bool bold)
{
    require("FontBold").fontBold = bold;
}

bool SurfaceObject::FontItalic() const
{
    return require("FontItalic").fontItalic;
}

void SurfaceObject::setFontItalic(bool italic)
{
    require("FontItalic").fontItalic = italic;
}

bool SurfaceObject::FontUnderline() const
{
    return require("FontUnderline").fontUnderline;
}

void SurfaceObject::setFontUnderline(bool underline)
{
    require("FontUnderline").fontUnderline = underline;
}

qint32 SurfaceObject::ForeColor() const
{
    // The cast changes the type only: callers see signed 32-bit colours, while the surface holds
    // unsigned ones.
    return qint32(require("ForeColor").foreColor);
}

void SurfaceObject::setForeColor(qint32 color)
{
    require("ForeColor").foreColor = quint32(color);
}

double SurfaceObject::CurrentX() const
{
    return require("CurrentX").currentX;
}

void SurfaceObject::setCurrentX(double x)
{
    require("CurrentX").currentX = x;
}

double SurfaceObject::CurrentY() const
{
    return require("CurrentY").currentY;
}

void SurfaceObject::setCurrentY(double y)
{
    require("CurrentY").currentY = y;
}

void SurfaceObject::Print(const QString &text)
{
    require("Print").printText(text);
}

void SurfaceObject::Line(double x1, double y1, double x2, double y2, qint32 color,
                         const QString &flags)
{
    DrawingSurface &s = require("Line");
    // The default of -1 draws in the surface's foreColor; 255 is taken as it is.
    const quint32 pen = color < 0 ? s.foreColor : quint32(color);
    // Case and outer spaces don't matter, so " bf " counts as BF. Other text, even FB, raises an
    // error and draws nothing.
    const QString form = flags.trimmed().toUpper();
    if (form == QLatin1String("BF"))
        s.filledBox(x1, y1, x2, y2, pen);
    else if (form == QLatin1String("B"))
        s.box(x1, y1, x2, y2, pen);
    else if (form.isEmpty())
        s.line(x1, y1, x2, y2, pen);
    else
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("SurfaceObject::Line"),
                      QStringLiteral("Invalid procedure call or argument"));
}

double SurfaceObject::TextWidth(const QString &text) const
{
    return require("TextWidth").textWidth(text);
}

double SurfaceObject::TextHeight(const QString &text) const
{
    return require("TextHeight").textHeight(text);
}

void SurfaceObject::Cls()
{
    require("Cls").clear();
}

void SurfaceObject::NewPage()
{
    require("NewPage").newPage();
}

bool SurfaceObject::EndDoc()
{
    return require("EndDoc").endDoc();
}

void SurfaceObject::KillDoc()
{
    require("KillDoc").killDoc();
}

} // namespace qelm
