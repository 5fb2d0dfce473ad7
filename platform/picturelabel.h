#pragma once

#include <QLabel>

namespace qelm {

// A label that shows its picture as large as its contents allow, enlarged or
// reduced, its proportions kept and centred (modScalePicture::WithinBox): a
// photograph is never squashed into a box of another shape. The rest of the
// box shows the parent's ground; pixmap() stays the picture as it was given.
class PictureLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PictureLabel(QWidget *parent = nullptr);

    // Where the picture is drawn in the label, in pixels; empty without one.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qelm
