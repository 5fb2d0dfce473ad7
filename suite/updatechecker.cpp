/*
 * Finds out whether a newer release exists by reading a short Key=Value text and comparing its
 * version with the caller's. The check starts by fetching the text from the web or the disk,
 * parses it into a manifest, and ends in an Answer that can then be put into words for the user. A
 * step that fails returns an empty optional and leaves its reason in the shared error string,
 * which becomes the answer's detail. Nothing is kept between calls, and a web read holds the
 * caller until the reply has finished.
 */
#include "updatechecker.h"

#include "platform/core/settings.h"
#include "platform/core/textfile.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <tuple>

namespace qelm {

QString UpdateManifest::versionText() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString UpdateChecker::configuredSource()
{
    return GetSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                      QStringLiteral("UpdateSource"))
        .trimmed();
}

bool UpdateChecker::isWebAddress(const QString &source)
{
    const QString scheme = QUrl(source).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

std::optional<UpdateManifest> UpdateChecker::parse(const QString &text, QString *error)
{
    UpdateManifest manifest;
    bool haveVersion = false;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // No "=" gives -1 and a leading "=" gives 0; such lines are passed over, not treated as
        // errors.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        // Only the first "=" divides the line, so a location ending in "?id=3" keeps its own.
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("application")) {
            manifest.application = value;
        } else if (key == QLatin1String("version")) {
            // Five digits at most hold each part to 99999, so toInt cannot overflow. A value such
            // as "1.2" or "1.2.3b" rejects the whole manifest at once.
            static const QRegularExpression form(
                QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})$"));
            const QRegularExpressionMatch m = form.match(value);
            if (!m.hasMatch()) {
                if (error)
                    *error =
                        QStringLiteral("the version \"%1\" is not major.minor.revision").arg(value);
                return std::nullopt;
            }
            manifest.major = m.captured(1).toInt();
            manifest.minor = m.captured(2).toInt();
            manifest.revision = m.captured(3).toInt();
            haveVersion = true;
        } else if (key == QLatin1String("date")) {
            manifest.date = value;
        } else if (key == QLatin1String("location")) {
            manifest.location = value;
        } else if (key == QLatin1String("notes")) {
            manifest.notes = value;
        }
    }
    // The version is the one key a manifest must have; the other fields may stay empty, and a
    // repeated key keeps its last value.
    if (!haveVersion) {
        if (error)
            *error = QStringLiteral("it names no version");
        return std::nullopt;
    }
    return manifest;
}

std::optional<QString> UpdateChecker::readWeb(const QString &address, QString *error)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(TimeoutMilliseconds);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        // The bytes received so far are counted, so the limit holds even when the server announces
        // no length. abort() also makes the reply emit finished, which ends the loop below.
        if (received > MaxManifestBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would not come again and the loop would not
    // end, hence the test. Leaving out user input keeps clicks and keys from starting other work
    // during the wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QString reason = reply->errorString();
    reply->deleteLater();
    // Tested before the general failure: abort() sets an error of its own, whose text would hide
    // the real reason.
    if (tooLarge) {
        *error = QStringLiteral("the manifest is larger than %1 bytes").arg(MaxManifestBytes);
        return std::nullopt;
    }
    if (failed) {
        *error = reason;
        return std::nullopt;
    }
    return QString::fromUtf8(body);
}

std::optional<QString> UpdateChecker::read(const QString &source, QString *error)
{
    if (isWebAddress(source))
        return readWeb(source, error);
    QString path = source;
    const QUrl url(source);
    if (url.isLocalFile())
        path = url.toLocalFile();
    QFileInfo info(path);
    // A folder stands for the manifest inside it, so the tests below look at that file.
    if (info.isDir())
        info =
            QFileInfo(info.absoluteFilePath() + QLatin1Char('/') + QLatin1String(ManifestFileName));
    if (!info.isFile()) {
        *error = QStringLiteral("no manifest at %1").arg(info.absoluteFilePath());
        return std::nullopt;
    }
    // The size is tested before reading, so a huge file is not loaded; exactly 65536 bytes still
    // passes.
    if (info.size() > MaxManifestBytes) {
        *error = QStringLiteral("the manifest is larger than %1 bytes").arg(MaxManifestBytes);
        return std::nullopt;
    }
    // An exception becomes a reason in *error, so the caller sees the same kind of failure as from
    // the web.
    try {
        return TextFile::read(info.absoluteFilePath());
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

UpdateChecker::Answer UpdateChecker::check(const QString &source, const QString &application,
                                           int major, int minor, int revision)
{
    Answer answer;
    // A blank source keeps the default outcome, NotConfigured.
    if (source.trimmed().isEmpty())
        return answer;
    QString error;
    const std::optional<QString> text = read(source.trimmed(), &error);
    std::optional<UpdateManifest> manifest;
    if (text)
        manifest = parse(*text, &error);
    if (!manifest) {
        answer.outcome = Outcome::Failed;
        answer.detail = error;
        return answer;
    }
    answer.manifest = *manifest;
    // A manifest that names no application is accepted for whichever one the caller gives.
    if (!manifest->application.isEmpty()
        && manifest->application.compare(application, Qt::CaseInsensitive) != 0) {
        answer.outcome = Outcome::Failed;
        answer.detail = QStringLiteral("the manifest is for %1").arg(manifest->application);
        return answer;
    }
    // The parts are compared from left to right as numbers: 1.10.0 is newer than 1.9.5 because 10
    // > 9. Equal versions give NoUpdate.
    const bool newer = std::tie(manifest->major, manifest->minor, manifest->revision)
                       > std::tie(major, minor, revision);
    answer.outcome = newer ? Outcome::UpdateAvailable : Outcome::NoUpdate;
    return answer;
}

QString UpdateChecker::message(const Answer &answer)
{
    // Failed and NotConfigured read the same as NoUpdate here; a caller that must tell them apart
    // looks at outcome and detail.
    if (answer.outcome != Outcome::UpdateAvailable)
        return QStringLiteral("No Updates Available");
    const UpdateManifest &m = answer.manifest;
    QString text =
        QStringLiteral("A newer version of Rotavo is available: %1").arg(m.versionText());
    if (!m.date.isEmpty())
        text += QStringLiteral(" (%1)").arg(m.date);
    text += QLatin1Char('.');
    if (!m.notes.isEmpty())
        text += QStringLiteral("\n\n") + m.notes;
    if (!m.location.isEmpty())
        text += QStringLiteral("\n\nIt can be obtained from: ") + m.location;
    return text;
}

} // namespace qelm
