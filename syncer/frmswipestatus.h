#pragma once

#include <QRectF>
#include <QWidget>

class QLabel;
class QTimer;

namespace qelm::fennix {

// The client's status toast: slides up out of the bottom right corner of
// the work area, says when the last send was, and slides away again on a
// click or after 4 s. Positions are kept in twips, as the toast's design.
class FrmSwipeStatus : public QWidget
{
    Q_OBJECT
public:
    // workArea in twips; an empty one means the primary screen's.
    FrmSwipeStatus(const QString &lastSyncMessage, const QString &lastError,
                   const QRectF &workArea = QRectF(), QWidget *parent = nullptr);

    QRectF twipsGeometry() const { return m_place; }
    QString labelText() const;
    bool slidingUp() const;
    bool slidingDown() const;
    void clickLabel();

signals:
    void closedItself();

protected:
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stepUp();
    void stepDown();
    void place();
    void startClosing();

    QLabel *m_label;
    QTimer *m_up;
    QTimer *m_duration;
    QTimer *m_down;
    QRectF m_work;
    QRectF m_place;
};

} // namespace qelm::fennix
