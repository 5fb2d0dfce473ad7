#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTimeEdit;

namespace qelm::display {
class Clock;
}

namespace qelm::glimmet {

// The small modal dialog that sets one retrieval time: a time picker
// ("HH:mm") and an analogue clock whose hands follow it. The caller sets
// TimeText, shows it modally and reads Proceed and TimeText afterwards.
class frmTimeEditor : public QDialog
{
    Q_OBJECT
public:
    explicit frmTimeEditor(QWidget *parent = nullptr);
    ~frmTimeEditor() override;

    QString TimeText;
    bool Proceed = false;

    // Runs the activation steps: the picker takes TimeText, the clock follows
    // and Proceed is cleared.
    void Form_Activate();
    void cmdSave_Click();

    QTimeEdit *picker() const { return m_time; }
    display::Clock *clock() const { return m_clock; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateClock();

    display::Clock *m_clock = nullptr;
    QTimeEdit *m_time = nullptr;
    QPushButton *m_cmdSave = nullptr;
};

} // namespace qelm::glimmet
