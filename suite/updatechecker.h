#pragma once

#include <QString>

#include <optional>

namespace qelm {

// What a version manifest says about the newest release of a program.
struct UpdateManifest
{
    QString application;
    int major = 0;
    int minor = 0;
    int revision = 0;
    QString date;
    // Where the release can be had; shown to the user, never fetched.
    QString location;
    QString notes;

    QString versionText() const;
};

// The tracker's update check: it reads a small version manifest from the
// folder or web address that the site has set (setting "UpdateSource" of
// application "Rotavo", section "Preferences") and compares it with the
// running version. It never downloads or runs anything else; with nothing
// set it answers that no update is available.
//
// Manifest: text lines "Key=Value" (Application, Version as
// major.minor.revision, Date, Location, Notes); blank lines and lines
// starting with "#" are ignored.
class UpdateChecker
{
public:
    static constexpr const char *ManifestFileName = "Rotavo.version";
    static constexpr int MaxManifestBytes = 64 * 1024;
    static constexpr int TimeoutMilliseconds = 15000;

    enum class Outcome { NotConfigured, NoUpdate, UpdateAvailable, Failed };

    struct Answer
    {
        Outcome outcome = Outcome::NotConfigured;
        UpdateManifest manifest;
        QString detail; // why the check failed
    };

    static QString configuredSource();
    // An http or https address (which needs the network), not a folder or file.
    static bool isWebAddress(const QString &source);

    // source: a folder holding Rotavo.version, the manifest file itself, or
    // the manifest's http(s) or file address.
    static Answer check(const QString &source, const QString &application, int major, int minor,
                        int revision);

    // Nullopt with *error set when the text is no manifest.
    static std::optional<UpdateManifest> parse(const QString &text, QString *error = nullptr);

    // The text shown for an answer.
    static QString message(const Answer &answer);

private:
    static std::optional<QString> read(const QString &source, QString *error);
    static std::optional<QString> readWeb(const QString &address, QString *error);
};

} // namespace qelm
