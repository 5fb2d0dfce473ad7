#pragma once

#include <QList>
#include <QString>

class QObject;

namespace qelm::cardola {

// One element of a window the card layout writer walks: the name of its
// element set ("Txt", "Pic", "Barcode", or any other) and the element,
// whose members (Tag, Left, Text...) are read by name.
struct FaceElement
{
    QString setName;
    QObject *element = nullptr;
};

// What the card layout writer needs of the card designer window: all its
// elements, in the window's element order. Items are told apart from the
// window's own elements by their Tag.
class ItemLayoutForm
{
public:
    virtual ~ItemLayoutForm() = default;
    virtual QList<FaceElement> layoutElements() const = 0;
};

} // namespace qelm::cardola
