#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace qelm {

// The hook behind modButtonForeColor: one per parent window, watching the
// paint events of that parent's marked buttons. The button keeps drawing its
// face; the hook then draws the caption in the marked colour.
class ButtonCaptionPainter : public QObject
{
    Q_OBJECT

public:
    // The name the hook carries among its parent's children.
    static constexpr const char *kObjectName = "BxrDrawProc";

    // The parent's hook, made and installed when it has none yet.
    static ButtonCaptionPainter *hook(QWidget *parent);
    // The parent's hook, or nullptr while the parent is not hooked.
    static ButtonCaptionPainter *existingHook(const QWidget *parent);

    // Starts watching a button (once, however often it is marked).
    void watch(QPushButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ButtonCaptionPainter(QWidget *parent);
    void paintMarkedButton(QPushButton *button);
};

} // namespace qelm
