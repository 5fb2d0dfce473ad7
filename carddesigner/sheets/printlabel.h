#pragma once

#include <QWidget>

class QLabel;

namespace qelm::cardola {

class PictureBox;

// One position of the position chooser (ProgID Qelm_Cardola.PrintLabel): a
// white cell with its number that a click marks (grey) or unmarks.
class PrintLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool MarkedforPrinting READ MarkedforPrinting WRITE setMarkedforPrinting)
    Q_PROPERTY(QString LabelIndex READ labelIndex WRITE setLabelIndex)

public:
    Q_INVOKABLE explicit PrintLabel(QWidget *parent = nullptr);

    bool MarkedforPrinting() const { return m_marked; }
    // Marking raises ItemMarked; unmarking raises nothing.
    void setMarkedforPrinting(bool marked);
    QString labelIndex() const;
    void setLabelIndex(const QString &caption);
    QLabel *lblIndex() const { return m_index; }

signals:
    void ItemMarked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void arrange();

    PictureBox *m_picture = nullptr;
    QLabel *m_index = nullptr;
    bool m_marked = false;
};

} // namespace qelm::cardola
