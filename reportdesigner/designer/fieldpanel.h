#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;
class QLineEdit;
class QListWidget;

namespace qelm::quillet {

// fraDBFields: the floating field panel of the designer page. The left list
// holds the statements of the report file, the right one the fields of the
// chosen statement; a field dragged from it onto the page makes a data box.
// The title bar drags the panel, the close image hides it. Places are twips
// in the page's coordinates.
class FieldPanel : public QFrame
{
    Q_OBJECT

public:
    explicit FieldPanel(QWidget *page);

    QListWidget *statements() const { return m_tables; }
    QListWidget *fields() const { return m_fields; }
    QLabel *closeImage() const { return m_close; }
    QLineEdit *dragBox() const { return m_dragBox; }
    // The selected entry of each list; empty when none is selected.
    QString selectedStatement() const;
    QString selectedField() const;
    void setStatements(const QStringList &names);
    void setFields(const QStringList &names);

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    void moveTo(double left, double top);
    // The drag of the panel: press on the panel, its title bar or title
    // text, then moves with the left button held (twips of the part pressed).
    void pressAt(double x, double y);
    void dragTo(double x, double y);
    // Fills the drag box as a field drag starts at y (twips in the list).
    void prepareDragBox(double y);

signals:
    void statementChosen(QString name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void startFieldDrag();

    QLabel *m_title = nullptr;
    QLabel *m_titleText = nullptr;
    QLabel *m_close = nullptr;
    QListWidget *m_tables = nullptr;
    QListWidget *m_fields = nullptr;
    QLineEdit *m_dragBox = nullptr;
    double m_left = 225;
    double m_top = 1110;
    QPoint m_anchor;
    QPoint m_fieldPress;
    bool m_fieldPressed = false;
};

} // namespace qelm::quillet
