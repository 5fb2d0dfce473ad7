#pragma once

#include <QWidget>

namespace qelm::plr {

// A public control without behaviour: one label reading "I dont do
// anything".
class ctlDummyControl : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit ctlDummyControl(QWidget *parent = nullptr);
};

} // namespace qelm::plr
