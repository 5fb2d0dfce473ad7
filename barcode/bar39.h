#pragma once

#include <QObject>
#include <QVariant>

namespace qelm {

class ImageSurface;

// Draws a Code 39 barcode into a picture handed in by the caller, one pixel
// a module, and sizes the picture to fit.
class Bar39 : public QObject
{
    Q_OBJECT

public:
    explicit Bar39(QObject *parent = nullptr);

    // zObj holds an ImageSurface pointer. The bars are zBarH x 10 pixels
    // high; with zWithCheckSum the modulo-43 check character is added. A
    // character outside the set raises &H80040201 after the picture was
    // cleared. Answers an empty value.
    Q_INVOKABLE QVariant Code39(const QVariant &zObj, qint16 zBarH, const QString &BarText,
                                bool zWithCheckSum = false);
    QVariant Code39(ImageSurface &zObj, qint16 zBarH, const QString &BarText,
                    bool zWithCheckSum = false);
    // Drops every "*" from the kept text, then checks it case-sensitively.
    Q_INVOKABLE bool CheckCode();

    const QString &keptText() const { return m_text; }

private:
    QString m_text;
};

} // namespace qelm
