#pragma once

#include <QObject>
#include <QVariant>

namespace qelm::cardola {

// One label of a page layout: its size in tenths of a millimetre, and three
// lists a card instance may keep its items in. The lists are handed out
// themselves, so callers change them in place.
class clsLabelItemProps : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList BarcodeItems READ BarcodeItems)
    Q_PROPERTY(QVariantList ImageItems READ ImageItems)
    Q_PROPERTY(QVariantList TextItems READ TextItems)
    Q_PROPERTY(qint32 Height MEMBER Height)
    Q_PROPERTY(qint32 Width MEMBER Width)

public:
    Q_INVOKABLE explicit clsLabelItemProps(QObject *parent = nullptr);

    QVariantList &BarcodeItems() { return m_barcodeItems; }
    QVariantList &ImageItems() { return m_imageItems; }
    QVariantList &TextItems() { return m_textItems; }
    const QVariantList &BarcodeItems() const { return m_barcodeItems; }
    const QVariantList &ImageItems() const { return m_imageItems; }
    const QVariantList &TextItems() const { return m_textItems; }

    qint32 Width = 0;
    qint32 Height = 0;

private:
    QVariantList m_textItems;
    QVariantList m_imageItems;
    QVariantList m_barcodeItems;
};

} // namespace qelm::cardola
