#pragma once

#include <QObject>

class QComboBox;
class QDateEdit;
class QFrame;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qelm {

// The "View Extra Swipes" panel of the tracker window: a period and all
// staff or one; its View shows the roster frame.
class ExtraSwipesPanel : public QObject
{
    Q_OBJECT

public:
    // Makes the panel as a hidden child of the control; View shows the
    // roster frame given.
    ExtraSwipesPanel(QWidget *control, QFrame *rosterFrame);

    void cmdESViewClick();

    QFrame *fraExtraSwipes = nullptr;
    QDateEdit *ESStartDate = nullptr;
    QDateEdit *ESEndDate = nullptr;
    QRadioButton *optESAllUsers = nullptr;
    QRadioButton *optESSpecificUser = nullptr;
    QComboBox *cmbESUsers = nullptr;
    QPushButton *cmdESView = nullptr;
    QPushButton *cmdESCancel = nullptr;

private:
    QFrame *m_rosterFrame;
};

} // namespace qelm
