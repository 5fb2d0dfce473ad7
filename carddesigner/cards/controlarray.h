#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace qelm::cardola {

// An indexed set of like elements on one parent (a control array), reached by
// index as the layout files and scripts name them: element 0 is the template,
// hidden and part of the owner; the others are loaded as copies of it (its own
// properties, its font, its Tag and its twips geometry; hidden until shown) and
// unloaded by number.
class ControlArray : public QObject
{
    Q_OBJECT

public:
    // The runtime's numbers for these failures.
    static constexpr int ErrNoSuchElement = 340;
    static constexpr int ErrAlreadyLoaded = 360;
    static constexpr int ErrCannotUnloadTemplate = 362;

    using Factory = std::function<QWidget *(QWidget *parent)>;

    // Makes the template on the parent at once.
    ControlArray(const QString &name, QWidget *parent, Factory factory);
    ~ControlArray() override;

    // The name of the set ("Txt", "Pic", "Barcode", "Label"...).
    const QString &name() const { return m_name; }
    QWidget *parentWidget() const { return m_parent; }
    QWidget *templateElement() const { return element(0); }

    // The number of elements loaded, the template included.
    int count() const { return int(m_elements.size()); }
    // The highest number loaded.
    int upperBound() const;
    bool exists(int index) const { return m_elements.contains(index); }
    // Raises 340 when no element of that number is loaded.
    QWidget *element(int index) const;
    QWidget *operator[](int index) const { return element(index); }
    // The loaded elements but the template, in rising order.
    QList<QWidget *> loaded() const;

    // Loads element index as a copy of the template; raises 360 when it is
    // loaded already.
    QWidget *load(int index);
    // Raises 362 for the template and 340 for a number not loaded.
    void unload(int index);
    // Unloads every element but the template, in rising order.
    void unloadAll();

private:
    QString m_name;
    QWidget *m_parent;
    Factory m_factory;
    QMap<int, QWidget *> m_elements;
};

} // namespace qelm::cardola
