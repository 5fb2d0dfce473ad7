/*
 * Holds the gates for the three number boxes and converts page sizes between the target's twips
 * and the millimetres shown. The target is reached only by property and method names, so any
 * QObject with those names will do, and a missing one raises a VbError.
 */
#include "pageoptions.h"

#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

#include <cmath>

namespace qelm::quillet {

using namespace qelm::vb;

namespace {

const QString pageoptionsSource = QStringLiteral("frmOptions::cmdOK_Click");

QVariant property(const QObject &target, const char *name)
{
    // An invalid value is how Qt reports that the object has no such property.
    const QVariant value = target.property(name);
    if (!value.isValid()) {
        throw VbError(vberr::MemberNotSupported, pageoptionsSource,
                      QStringLiteral("Object doesn't support this property or method: %1")
                          .arg(QLatin1String(name)));
    }
    return value;
}

void setProperty(QObject &target, const char *name, const QVariant &value)
{
    // Qt answers false for a name the class does not declare, and also when the value cannot be
    // converted to the property's type.
    if (!target.setProperty(name, value)) {
        throw VbError(vberr::MemberNotSupported, pageoptionsSource,
                      QStringLiteral("Object doesn't support this property or method: %1")
                          .arg(QLatin1String(name)));
    }
}

} // namespace

const TypedNumber &PageOptions::gridSize()
{
    // Built on the first call and kept until the program ends, so the reference stays good for
    // boxes bound to it.
    static const TypedNumber box(QStringLiteral("Grid Size"),
                                 QStringLiteral("a whole number of millimetres"), 0, 57, 0);
    return box;
}

const TypedNumber &PageOptions::pageHeight()
{
    static const TypedNumber box(QStringLiteral("Page Height"),
                                 QStringLiteral("a number of millimetres"), 1, 577.9, 1, 297.5);
    return box;
}

const TypedNumber &PageOptions::pageWidth()
{
    static const TypedNumber box(QStringLiteral("Page Width"),
                                 QStringLiteral("a number of millimetres"), 1, 577.9, 1, 210.5);
    return box;
}

qint64 PageOptions::millimetres(double twips)
{
    return qint64(std::nearbyint(twips * 10.0 / TwipsPerTenMillimetres));
}

PageOptions::Shown PageOptions::read(const QObject &target)
{
    Shown s;
    s.gridSize = qint64(property(target, "GridSize").toInt());
    s.pageHeight = millimetres(property(target, "Pageheight").toDouble());
    s.pageWidth = millimetres(property(target, "PageWidth").toDouble());
    s.dbPath = property(target, "DBPath").toString();
    return s;
}

void PageOptions::write(QObject &target, const Values &values)
{
    // All three conversions come before the first property is set, so one that throws leaves the
    // target unchanged.
    const qint16 grid = CInt(QVariant(values.gridSize));
    const qint32 height = CLng(QVariant(values.pageHeight * TwipsPerTenMillimetres / 10.0));
    const qint32 width = CLng(QVariant(values.pageWidth * TwipsPerTenMillimetres / 10.0));
    // fromValue keeps the 16-bit type; the plain constructor would store an int.
    setProperty(target, "GridSize", QVariant::fromValue(grid));
    setProperty(target, "Pageheight", height);
    setProperty(target, "PageWidth", width);
    // Called last so that it finds the new sizes in place, and directly, so it has finished when
    // write returns. If the method is missing, the properties are already set when the error is
    // raised.
    if (!QMetaObject::invokeMethod(&target, "LoadGrid", Qt::DirectConnection)) {
        throw VbError(vberr::MemberNotSupported, pageoptionsSource,
                      QStringLiteral("Object doesn't support this property or method: LoadGrid"));
    }
}

} // namespace qelm::quillet
