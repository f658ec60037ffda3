#pragma once

#include "services/updates/ReleaseNote.h"
#include "services/updates/UpdateService.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv::UpdatesModel {

// What the hero card shows for the service's state.
struct Status {
    QString title;
    QString detail;
    QString symbol;
    QColor color;
};

struct Inputs {
    bool updater = false; // an updater runs (none in this build)
    UpdateService::State state = UpdateService::State::idle;
    QString availableVersion;
    QString failure;
    std::optional<QString> pending;
    std::optional<QDateTime> lastChecked;
};

QColor green();
QColor updateOrange();
QColor systemOrange();

// A text that wraps anywhere in runs of 24 characters without a space.
QString wrappable(const QString& text);
// The state table; without an updater the package manager's line and a green seal.
Status status(const Inputs& in, const std::function<QString(const QDateTime&)>& relative = {});
// Whether the check button and the pending card exist at all.
bool showsCheckButton(const Inputs& in);
bool showsPendingCard(const Inputs& in);

// The slug of the article about a release, by major.minor; none for a
// version whose first two pieces are not both numbers or that has no row.
std::optional<QString> articleSlug(const QString& version);
// Its address on the website; none without a website.
std::optional<QUrl> articleURL(const QString& version, const std::optional<QUrl>& website);

// The release notes shown in full and the number folded under "Earlier versions".
constexpr int shownInFull = 3;
int earlierCount(int notes);
// The notes a program of `version` may show: none of a later release. The
// note of `version` itself carries the "Current" tag, an older one keeps an
// empty tag where it had it. An empty version keeps the list as it is.
QList<ReleaseNote> notesUpTo(const QList<ReleaseNote>& notes, const QString& version);
// The tag pill's text; none for an absent or empty tag.
std::optional<QString> tagText(const std::optional<QString>& tag);

} // namespace qv::UpdatesModel
