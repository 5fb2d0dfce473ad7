#include "picturefit.h"

namespace qelm::modScalePicture {

QSizeF FitPicture(double pw, double ph, double bw, double bh)
{
    const double rw = pw / bw;
    const double rh = ph / bh;
    if (rw <= 1.0 && rh <= 1.0)
        return QSizeF(pw, ph);
    if (rw > rh)
        return QSizeF(bw, bw * ph / pw);
    if (rw < rh)
        return QSizeF(bh * pw / ph, bh);
    return QSizeF(bw, bh);
}

QPointF CentreOffsets(const QSizeF &drawn, double bw, double bh)
{
    return QPointF((bw - drawn.width()) / 2.0, (bh - drawn.height()) / 2.0);
}

} // namespace qelm::modScalePicture
