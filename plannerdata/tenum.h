#pragma once

#include <QObject>

namespace qelm::plr {

// An empty public class the library has always registered.
class tEnum : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit tEnum(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace qelm::plr
