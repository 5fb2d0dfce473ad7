#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

namespace qelm::quillet {

class qelmSizer;

// "Coordinate Positioning": moves the selected box to typed coordinates
// (twips). Each time it becomes active it shows the box's Left and Top;
// "Move" places the box and the frame around it and leaves the dialog open.
class frmCoordinate : public QDialog
{
    Q_OBJECT

public:
    explicit frmCoordinate(QWidget *parent = nullptr);

    QPointer<qelmSizer> SelectionFrame;

    QLineEdit *txtX() const { return m_x; }
    QLineEdit *txtY() const { return m_y; }
    QPushButton *cmdGo() const { return m_go; }
    // Shows the bound box's place in the two fields.
    void showPlace();
    // "Move": a text that is not a number moves nothing and says so.
    void move();

protected:
    bool event(QEvent *event) override;

private:
    QLineEdit *m_x = nullptr;
    QLineEdit *m_y = nullptr;
    QPushButton *m_go = nullptr;
};

} // namespace qelm::quillet
