#pragma once

// Small helpers the platform's tests share.

#include "vberror.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

#include <unistd.h>

namespace qelm::test {

// Files opened in this scope are opened as a user for whom read-only
// permissions hold: the test's own user, or, when the test runs as root
// (who may write anything), the user nobody. Only what the scope opens is
// affected; keep it to the opening itself.
class ScopedReader
{
public:
    static constexpr uid_t Nobody = 65534;
    ScopedReader()
    {
        if (::geteuid() != 0)
            return;
        m_group = ::setegid(Nobody) == 0;
        m_user = m_group && ::seteuid(Nobody) == 0;
    }
    ~ScopedReader()
    {
        if (m_user && ::seteuid(0) != 0)
            qFatal("cannot take back the root user");
        if (m_group && ::setegid(0) != 0)
            qFatal("cannot take back the root group");
    }
    ScopedReader(const ScopedReader &) = delete;
    ScopedReader &operator=(const ScopedReader &) = delete;

private:
    bool m_group = false;
    bool m_user = false;
};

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
