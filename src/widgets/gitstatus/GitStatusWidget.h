#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/gitstatus/GitStatusService.h"

#include <QDateTime>
#include <QString>
#include <utility>

namespace qv {

// The "gitstatus" kind (Git Project): one local working copy's branch,
// change counts, tracking and latest commits, read with git while shown.
struct GitStatusWidget {
    GitStatusWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static GitRepositorySelection selection(const WidgetInstance* instance);
    // The sample card of pictures and previews, its commits dated back from `now`.
    static GitProjectStatus sample(const QDateTime& now);
    static QString sampleProjectName();
    // The title and detail of a reading that is not ready.
    static std::pair<QString, QString> message(GitProjectReading::Kind kind);
    // The header's state text at a size ("Clean", "4 changed", "Conflicts · 1").
    static QString stateText(const GitProjectStatus& status, bool wide);
    static QString headText(const GitProjectStatus& status);
    static QString headSymbol(const GitProjectStatus& status);
};

} // namespace qv
