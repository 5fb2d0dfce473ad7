#pragma once

#include <QList>
#include <QWidget>

namespace qelm::cardola {

class ControlArray;
class PrintLabel;

// The position chooser's grid of one sheet (ProgID Qelm_Cardola.PrintLayout):
// one PrintLabel cell per label position, numbered row by row. Setting
// ItemsWide or ItemsHigh builds the grid once both are above 0; the grid then
// takes the size it needs and raises ControlResize.
class PrintLayout : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint16 ItemsWide READ ItemsWide WRITE setItemsWide)
    Q_PROPERTY(qint16 ItemsHigh READ ItemsHigh WRITE setItemsHigh)
    Q_PROPERTY(QList<qint32> PrintCollection READ PrintCollection STORED false)

public:
    Q_INVOKABLE explicit PrintLayout(QWidget *parent = nullptr);

    qint16 ItemsWide() const { return m_itemsWide; }
    void setItemsWide(qint16 value);
    qint16 ItemsHigh() const { return m_itemsHigh; }
    void setItemsHigh(qint16 value);
    // The numbers of the marked cells in ascending order.
    QList<qint32> PrintCollection() const;
    // Destroys the cells; the template stays.
    Q_INVOKABLE void UnloadItems();

    ControlArray &Label() const { return *m_cells; }
    PrintLabel *cell(int index) const;
    // The size the grid needs, in twips.
    QSizeF requiredSize() const { return m_required; }

signals:
    void ControlResize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();

    ControlArray *m_cells = nullptr;
    qint16 m_itemsWide = 0;
    qint16 m_itemsHigh = 0;
    QSizeF m_required;
};

} // namespace qelm::cardola
