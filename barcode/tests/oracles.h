#pragma once

// The two outside programs the barcode tests check against: zint, another
// encoder, and zbarimg, a decoder.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace oracle {

inline bool haveZint()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zint")).isEmpty();
}

inline bool haveZbar()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// zint's modules for a text as "1"/"0", from its hex dump; the trailing
// space modules that pad the last hex digit are cut, as every symbol here
// ends in a bar. Empty with the error in *error when zint refuses the text.
inline QString zintModules(const QString &type, const QString &text, const QStringList &extra = {},
                           QString *error = nullptr)
{
    QProcess zint;
    QStringList args{QStringLiteral("--barcode=") + type, QStringLiteral("--dump"),
                     QStringLiteral("--data=") + text};
    args += extra;
    zint.start(QStringLiteral("zint"), args);
    zint.waitForFinished(30000);
    const QString out = QString::fromLatin1(zint.readAllStandardOutput()).trimmed();
    if (zint.exitCode() != 0 || out.isEmpty()) {
        if (error)
            *error = QString::fromLocal8Bit(zint.readAllStandardError()) + out;
        return QString();
    }
    QString bits;
    for (QChar c : out) {
        if (c.isSpace())
            continue;
        const int v = QString(c).toInt(nullptr, 16);
        bits += QStringLiteral("%1").arg(v, 4, 2, QLatin1Char('0'));
    }
    while (bits.endsWith(QLatin1Char('0')))
        bits.chop(1);
    return bits;
}

// zint writes its own picture of the text, for decoding beside ours.
inline bool zintImage(const QString &type, const QString &text, const QString &path)
{
    QProcess zint;
    zint.start(QStringLiteral("zint"),
               {QStringLiteral("--barcode=") + type, QStringLiteral("--scale=3"),
                QStringLiteral("--output=") + path, QStringLiteral("--data=") + text});
    zint.waitForFinished(30000);
    return zint.exitCode() == 0;
}

// Every symbol zbarimg finds in the picture, each as "TYPE:text".
inline QStringList zbarDecode(const QString &imagePath)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), imagePath});
    zbar.waitForFinished(60000);
    QStringList found;
    const QStringList lines =
        QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            found.append(line.trimmed());
    }
    return found;
}

} // namespace oracle
