#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qelm {
class DrawingSurface;
}

namespace qelm::quillet {

// "Box Creator": draws an unfilled rectangle between two typed corners
// (twips) on the page's drawing and on the preview's, then closes. The
// rectangle is drawing only, never a box of the layout.
class frmBoxCoordinate : public QDialog
{
    Q_OBJECT

public:
    explicit frmBoxCoordinate(QWidget *parent = nullptr);

    DrawingSurface *DrawTarget = nullptr;
    DrawingSurface *PreviewTarget = nullptr;

    QLineEdit *txtX1() const { return m_fields[0]; }
    QLineEdit *txtY1() const { return m_fields[1]; }
    QLineEdit *txtX2() const { return m_fields[2]; }
    QLineEdit *txtY2() const { return m_fields[3]; }
    QPushButton *cmdGo() const { return m_go; }
    // "Create": a text that is not a number draws nothing and says so; the
    // dialog then stays open.
    void create();

signals:
    void drawn();

private:
    QLineEdit *m_fields[4] = {};
    QPushButton *m_go = nullptr;
};

} // namespace qelm::quillet
