#include "pageoptions.h"

#include "layout/reportlayout.h"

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
    if (!target.setProperty(name, value)) {
        throw VbError(vberr::MemberNotSupported, pageoptionsSource,
                      QStringLiteral("Object doesn't support this property or method: %1")
                          .arg(QLatin1String(name)));
    }
}

} // namespace

QString PageOptions::millimetres(double twips)
{
    return QString::number(std::nearbyint(twips * 10.0 / TwipsPerTenMillimetres), 'f', 0);
}

PageOptions::Texts PageOptions::read(const QObject &target)
{
    Texts t;
    t.gridSize = QString::number(property(target, "GridSize").toInt());
    t.pageHeight = millimetres(property(target, "Pageheight").toDouble());
    t.pageWidth = millimetres(property(target, "PageWidth").toDouble());
    t.dbPath = property(target, "DBPath").toString();
    return t;
}

bool PageOptions::isNumeric(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    try {
        CDbl(QVariant(text));
        return true;
    } catch (const VbError &) {
        return false;
    }
}

PageOptions::Check PageOptions::check(const Texts &texts)
{
    if (!isNumeric(texts.gridSize))
        return {Field::GridSize, QStringLiteral("Please enter the grid size")};
    if (!isNumeric(texts.pageHeight))
        return {Field::PageHeight, QStringLiteral("Please enter the page height")};
    if (!isNumeric(texts.pageWidth))
        return {Field::PageWidth, QStringLiteral("Please enter the page width")};
    // A side no page can have is refused before it reaches the control.
    const auto side = [](const QString &text) {
        return CDbl(QVariant(text)) * TwipsPerTenMillimetres / 10.0;
    };
    const QString range = QStringLiteral("between 1 and %1 millimetres")
                              .arg(int(ReportLayout::MaxPageSide * 10.0 / TwipsPerTenMillimetres));
    if (!ReportLayout::pageSideAllowed(std::nearbyint(side(texts.pageHeight))))
        return {Field::PageHeight, QStringLiteral("The page height must be ") + range};
    if (!ReportLayout::pageSideAllowed(std::nearbyint(side(texts.pageWidth))))
        return {Field::PageWidth, QStringLiteral("The page width must be ") + range};
    return {};
}

void PageOptions::write(QObject &target, const Texts &texts)
{
    const qint16 grid = CInt(QVariant(texts.gridSize));
    const qint32 height = CLng(CDbl(QVariant(texts.pageHeight)) * TwipsPerTenMillimetres / 10.0);
    const qint32 width = CLng(CDbl(QVariant(texts.pageWidth)) * TwipsPerTenMillimetres / 10.0);
    setProperty(target, "GridSize", QVariant::fromValue(grid));
    setProperty(target, "Pageheight", height);
    setProperty(target, "PageWidth", width);
    if (!QMetaObject::invokeMethod(&target, "LoadGrid", Qt::DirectConnection)) {
        throw VbError(vberr::MemberNotSupported, pageoptionsSource,
                      QStringLiteral("Object doesn't support this property or method: LoadGrid"));
    }
}

} // namespace qelm::quillet
