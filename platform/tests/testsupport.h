#pragma once

// Small helpers the platform's tests share.

#include "vberror.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

namespace qelm::test {

// The whole file; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's contents; fails the calling test when it cannot.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The VbError the call raised; one numbered 0 when it raised none.
template<typename F>
VbError raised(F &&call)
{
    try {
        call();
    } catch (const VbError &e) {
        return e;
    }
    return VbError(0, QString(), QStringLiteral("no error was raised"));
}

// The number of the error the call raised, 0 when it raised none.
template<typename F>
int errorNumber(F &&call)
{
    return raised(std::forward<F>(call)).number();
}

} // namespace qelm::test
