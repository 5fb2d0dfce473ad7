#pragma once

#include "platform/core/componentregistry.h"

#include <QWidget>

namespace qelm {

// A flat progress bar drawn from Min, Max and Value in BarColor over
// BackColor (0x00BBGGRR colours; the top bit names a system colour).
class ctlProgress : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("DispId 0x68030000", "Value")
    Q_CLASSINFO("DispId 0x68030001", "Max")
    Q_CLASSINFO("DispId 0x68030002", "Min")
    Q_CLASSINFO("DispId 0x68030005", "BarColor")
    Q_CLASSINFO("DispId 0x68030006", "BackColor")
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(quint32 BarColor READ BarColor WRITE setBarColor)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)

public:
    explicit ctlProgress(QWidget *parent = nullptr);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    // Any value is kept; the bar shows it limited to Min..Max.
    int Value() const { return m_value; }
    quint32 BarColor() const { return m_barColor; }
    quint32 BackColor() const { return m_backColor; }
    void setMin(int value);
    void setMax(int value);
    void setValue(int value);
    void setBarColor(quint32 value);
    void setBackColor(quint32 value);

    // The filled share of the bar, 0 to 1; 0 when Max is not above Min.
    double fraction() const;

    // Design-time properties: keys min, max, value, barcolor, backcolor.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    quint32 m_barColor;
    quint32 m_backColor;
};

} // namespace qelm
