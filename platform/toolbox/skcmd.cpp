/*
 * A push button that reports clicks through its Click signal together with its index, and keeps
 * its colours as numbers. The setters and readProperties store those numbers, and applyColours
 * turns them into palette colours. The variant map methods wrap the property bag ones.
 */
#include "skcmd.h"

#include "toolboxsupport.h"

namespace qelm {

skcmd::skcmd(QWidget *parent)
    : QPushButton(parent), m_backColor(tbx::sysButtonFace), m_foreColor(tbx::sysButtonText)
{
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
    // Starting from the current palette keeps the colour roles that are not set here.
    QPalette colours = palette();
    colours.setColor(QPalette::Button, tbx::toColor(m_backColor));
    colours.setColor(QPalette::ButtonText, tbx::toColor(m_foreColor));
    setPalette(colours);
    update();
}

void skcmd::readProperties(const PropertyBag &bag)
{
    setCaption(tbx::bagRead(bag, QStringLiteral("caption"), QString()).toString());
    // The members are set directly, not through the setters, so the palette is rebuilt once for
    // both colours.
    m_backColor = tbx::toLong(tbx::bagRead(bag, QStringLiteral("backcolor"), {}),
                              tbx::sysButtonFace);
    m_foreColor = tbx::toLong(tbx::bagRead(bag, QStringLiteral("forecolor"), {}),
                              tbx::sysButtonText);
    applyColours();
}

void skcmd::writeProperties(PropertyBag &bag) const
{
    // Keys and defaults must stay the same as in readProperties for a saved button to read back
    // unchanged.
    tbx::bagWrite(bag, QStringLiteral("caption"), Caption(), QString());
    tbx::bagWrite(bag, QStringLiteral("backcolor"), m_backColor, tbx::sysButtonFace);
    tbx::bagWrite(bag, QStringLiteral("forecolor"), m_foreColor, tbx::sysButtonText);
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
