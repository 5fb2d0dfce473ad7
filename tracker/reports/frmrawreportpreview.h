#pragma once

#include <QObject>
#include <QDialog>

class QScrollBar;

namespace qelm {

class DrawingSurface;
class PictureBox;
class SurfaceObject;

// A page drawn into a white picture of the printer's page size, with scroll
// bars to move over it.
class frmRawReportPreview : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject *picPreview READ picPreviewObject)

public:
    explicit frmRawReportPreview(QWidget *parent = nullptr);
    ~frmRawReportPreview() override;

    // The picture that drawing code targets.
    DrawingSurface &picPreview() const;
    QObject *picPreviewObject() const;
    PictureBox *picRoster() const { return m_picRoster; }
    QScrollBar *hScroll() const { return HScroll; }
    QScrollBar *vScroll() const { return VScroll; }

    // Runs the layout; the page was drawn and wants showing.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutWindow();

    QWidget *picContainer = nullptr;
    QScrollBar *HScroll = nullptr;
    QScrollBar *VScroll = nullptr;
    PictureBox *m_picRoster = nullptr;
    QWidget *picCorner = nullptr;
    SurfaceObject *m_surfaceObject = nullptr;
};

} // namespace qelm
