#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace qv {

// The state of one local git working copy.
struct GitProjectStatus {
    struct Branch {
        QString name;
        friend bool operator==(const Branch&, const Branch&) = default;
    };
    struct Unborn {
        QString name;
        friend bool operator==(const Unborn&, const Unborn&) = default;
    };
    struct Detached {
        QString shortID; // the first 8 characters of the commit id
        friend bool operator==(const Detached&, const Detached&) = default;
    };
    using Head = std::variant<Branch, Unborn, Detached>;

    struct Commit {
        QString id;    // 40 or 64 lower-case hexadecimal characters
        QString title; // trimmed, at most 512 characters
        std::optional<QDateTime> date;
        friend bool operator==(const Commit&, const Commit&) = default;
    };

    Head head = Branch{};
    std::optional<QString> oid;
    std::optional<QString> commitTitle;
    std::optional<QString> upstream;
    std::optional<qint64> ahead;
    std::optional<qint64> behind;
    int changed = 0;
    int staged = 0;
    int unstaged = 0;
    int untracked = 0;
    int conflicts = 0;
    QList<Commit> recent;
    friend bool operator==(const GitProjectStatus&, const GitProjectStatus&) = default;
};

// What one reading of a chosen folder gives.
struct GitProjectReading {
    enum class Kind { ready, unconfigured, loading, notRepository, inaccessible, needsGit, unavailable };
    Kind kind = Kind::loading;
    GitProjectStatus status; // ready only

    static GitProjectReading of(Kind kind) { return {kind, {}}; }
    static GitProjectReading ready(GitProjectStatus status) { return {Kind::ready, std::move(status)}; }
    friend bool operator==(const GitProjectReading&, const GitProjectReading&) = default;
};

// The folder a Git Project tile was given.
struct GitRepositorySelection {
    QString path;
    std::optional<QString> bookmark; // an older setting; only tells two selections apart
    friend bool operator==(const GitRepositorySelection&, const GitRepositorySelection&) = default;
};

// Reads a working copy with git, so that reading can only read: no system or
// user configuration, no hooks, file-system monitor, optional locks, filter
// programs, signatures, pager, prompts or transports, with each setting laid
// over the repository's through GIT_CONFIG_COUNT, never on the command line.
// Each run ends after 7 s (terminated, then killed 0.4 s later) and keeps
// at most 4 MiB of output. Blocks: never call read() on the main thread.
namespace GitStatusService {

constexpr qint64 outputLimit = 4 * 1024 * 1024;
constexpr double timeoutSeconds = 7;

// The git program, found once per process: /usr/bin/git when it is an
// executable file, else none. Never looked up in PATH.
std::optional<QString> executable();
// Tests: another program in its place, or none as if git were missing;
// std::nullopt restores the lookup.
void setExecutableForTests(std::optional<std::optional<QString>> program);

GitProjectReading read(const GitRepositorySelection& selection);
GitProjectReading read(const QString& path);

// The variables every git run gets, the configuration overrides among them
// (extra ones, such as the filter overrides, go after the fixed ones).
QMap<QString, QString> environment(const QList<std::pair<QString, QString>>& extraSettings = {});
// Whether a folder lies on a local file system, by the mount table.
bool onLocalVolume(const QString& path, const QString& mountinfo = QStringLiteral("/proc/self/mountinfo"));

// git status --porcelain=v2 --branch -z; none unless complete and well formed.
std::optional<GitProjectStatus> parse(const QByteArray& output);
// git log -z --format=%H%x1f%ct%x1f%s; records that do not read are left out.
QList<GitProjectStatus::Commit> commits(const QByteArray& output);

} // namespace GitStatusService
} // namespace qv
