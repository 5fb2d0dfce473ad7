#pragma once

#include "platform/core/componentregistry.h"

#include <QPushButton>

namespace qelm {

// The toolbox command button: Caption over BackColor. Each click raises
// Click with the button's Index, so one handler serves a control array.
class skcmd : public QPushButton
{
    Q_OBJECT
    Q_CLASSINFO("DispId 0x6803000A", "Caption")
    Q_CLASSINFO("DispId 0x6803000F", "BackColor")
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int Index READ Index WRITE setIndex)

public:
    explicit skcmd(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    quint32 BackColor() const { return m_backColor; }
    quint32 ForeColor() const { return m_foreColor; }
    // The position in a control array; 0 for a lone button.
    int Index() const { return m_index; }
    void setCaption(const QString &value);
    void setBackColor(quint32 value);
    void setForeColor(quint32 value);
    void setIndex(int value) { m_index = value; }

    // Design-time properties: keys caption, backcolor, forecolor.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

signals:
    void Click(int index);

private:
    void applyColours();

    quint32 m_backColor;
    quint32 m_foreColor;
    int m_index = 0;
};

} // namespace qelm
