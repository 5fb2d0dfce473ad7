/*
 * Wraps a push button so that its colours are set as numbers and its clicks carry an index. The
 * caption lives in the button's own text, while the two colours are kept in fields and copied to
 * the palette by applyColours, which has to run after either field changes.
 */
#include "skcmd.h"

#include "toolboxsupport.h"

namespace qelm {

skcmd::skcmd(QWidget *parent)
    : QPushButton(parent), m_backColor(vbButtonFace), m_foreColor(vbButtonText)
{
    // The index is read at the moment of the click, so setting it after construction still takes
    // effect.
    connect(this, &QPushButton::clicked, this, [this] { emit Click(m_index); });
    applyColours();
}

void skcmd::setCaption(const QString &value)
{
    setText(value);
}

void skcmd::setBackColor(quint32 value)
{
    if (value == m_backColor)
        return;
    m_backColor = value;
    applyColours();
}

void skcmd::setForeColor(quint32 value)
{
    if (value == m_foreColor)
        return;
    m_foreColor = value;
    applyColours();
}

void skcmd::applyColours()
{
    // Starting from the current palette keeps the roles that are not set here.
    QPalette colours = palette();
    colours.setColor(QPalette::Button, toQColor(m_backColor));
    colours.setColor(QPalette::ButtonText, toQColor(m_foreColor));
    setPalette(colours);
    update();
}

void skcmd::readProperties(const PropertyBag &bag)
{
    setCaption(bag.readProperty(QStringLiteral("caption"), QString()).toString());
    // The fields are set without their setters, so the palette is rebuilt once for both colours.
    m_backColor = tbx::readColor(bag, QStringLiteral("backcolor"), vbButtonFace);
    m_foreColor = tbx::readColor(bag, QStringLiteral("forecolor"), vbButtonText);
    applyColours();
}

void skcmd::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("caption"), Caption(), QString());
    bag.writeProperty(QStringLiteral("backcolor"), m_backColor, vbButtonFace);
    bag.writeProperty(QStringLiteral("forecolor"), m_foreColor, vbButtonText);
}

void skcmd::ReadProperties(const QVariantMap &bag)
{
    readProperties(PropertyBag(bag));
}

QVariantMap skcmd::WriteProperties() const
{
    PropertyBag bag;
    writeProperties(bag);
    return bag.values();
}

} // namespace qelm

QELM_REGISTER_COMPONENT("Qelm_Toolbox.skcmd", qelm::skcmd)
