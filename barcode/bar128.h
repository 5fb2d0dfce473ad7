#pragma once

#include <QObject>
#include <QVariant>

namespace qelm {

class ImageSurface;

// Draws a Code 128 barcode (code sets B and C) into a picture handed in by
// the caller, one pixel a module, and sizes the picture to fit.
class Bar128 : public QObject
{
    Q_OBJECT

public:
    explicit Bar128(QObject *parent = nullptr);

    // zObj holds an ImageSurface pointer; the bars are zBarH x 10 pixels
    // high. A character outside set B raises &H80040201 before anything is
    // drawn. Answers an empty value.
    Q_INVOKABLE QVariant Code128(const QVariant &zObj, qint16 zBarH, const QString &BarText);
    QVariant Code128(ImageSurface &zObj, qint16 zBarH, const QString &BarText);

    const QString &keptText() const { return m_text; }

private:
    QString m_text;
};

} // namespace qelm
