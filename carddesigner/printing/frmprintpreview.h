#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class QScrollBar;
class QWidget;

namespace qelm::cardola {

class PictureBox;

// "Cardola Print Preview": one sheet at life size on a white page picture
// in a scrolling viewport, drawn anew each time the window comes to the
// front; closed with Print (PrintMe) or Cancel.
class frmPrintPreview : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrintPreview(QWidget *parent = nullptr);

    // The sheet to preview: it must offer DrawPrintPreview, called by name.
    QPointer<QObject> objPage;
    bool PrintMe = false;

    PictureBox *picPreview() const { return m_preview; }
    QWidget *picContainer() const { return m_container; }
    QScrollBar *hScroll() const { return m_hScroll; }
    QScrollBar *vScroll() const { return m_vScroll; }
    QPushButton *cmdPrint() const { return m_print; }
    QPushButton *cmdCancel() const { return m_cancel; }

    // Sizes the page picture (twips).
    void setPageSize(double width, double height);
    // Clears the page, has the sheet draw on it and lays the window out.
    void refresh();
    // Places the parts for the window's size; may snap the window to its
    // least size.
    void arrange();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_container = nullptr;
    PictureBox *m_preview = nullptr;
    QScrollBar *m_hScroll = nullptr;
    QScrollBar *m_vScroll = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_arranging = false;
};

} // namespace qelm::cardola
