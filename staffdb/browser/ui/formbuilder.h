#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QDialog;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRect;

namespace qelm {
class TypedNumber;
}

namespace qelm::kdl {

// Places the staff browser's controls where its layout puts them: places
// and sizes in twips, turned into pixels once, here. Every control carries
// its layout name as its object name, so tests and hosts find it by name.
class FormBuilder
{
public:
    explicit FormBuilder(QWidget *parent) : m_parent(parent) {}

    static int pixelsX(double twips);
    static int pixelsY(double twips);
    static QRect rect(double left, double top, double width, double height);
    static void place(QWidget *widget, double left, double top, double width, double height);

    QLabel *label(const char *name, const QString &text, double left, double top, double width,
                  double height, bool rightAligned = true) const;
    // A box a person types text into (a name, a phone number, a note's
    // title), declared so (declareTextBox).
    QLineEdit *edit(const char *name, double left, double top, double width, double height) const;
    // A box a person types a number into, read only through its gate
    // (NumberBox); an empty one stores Null where the gate's box takes it.
    QLineEdit *number(const char *name, const TypedNumber &gate, double left, double top,
                      double width, double height, bool takesEmpty = false) const;
    QComboBox *combo(const char *name, double left, double top, double width, double height) const;
    QPushButton *button(const char *name, const QString &text, double left, double top,
                        double width, double height) const;
    QDateEdit *date(const char *name, double left, double top, double width, double height) const;
    QCheckBox *check(const char *name, const QString &text, double left, double top, double width,
                     double height) const;
    QListWidget *list(const char *name, double left, double top, double width, double height) const;
    // A borderless frame.
    QFrame *frame(const char *name, double left, double top, double width, double height) const;

    // A label placed to the left of a control of the same row.
    QLabel *caption(const QString &text, double left, double top, double width = 1500,
                    double height = 240, bool rightAligned = true) const;

    // White background, as every window of the browser has.
    static void paintWhite(QWidget *widget);
    // A modal tool window of a fixed size, white, with a title bar (and a
    // close button when asked for).
    static void setUpWindow(QDialog *window, const char *name, const QString &title, double width,
                            double height, bool closeButton = true);

    // A control of the kind, named and placed.
    template <typename T>
    T *make(const char *name, double left, double top, double width, double height) const
    {
        auto *widget = new T(m_parent);
        widget->setObjectName(QLatin1String(name));
        place(widget, left, top, width, height);
        return widget;
    }

private:
    QWidget *m_parent;
};

} // namespace qelm::kdl
