#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

#include <QColor>
#include <QImage>
#include <optional>

namespace qv {

struct AppShortcut;

// The "nowplaying" kind: the track any media player plays, with its cover,
// progress, play/pause, skip and volume; a demo track where nothing real is
// shown.
struct NowPlayingWidget {
    NowPlayingWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The demo cover (the program's own picture) and its accent, read once;
    // none when the resource is missing or unreadable.
    static const QImage& demoCover();
    static const std::optional<QColor>& demoCoverColor();
    // The demo's example player "Sound": entry 3 of the launcher examples
    // (its icon: LauncherExamples::icon of its path).
    static const AppShortcut& examplePlayer();
};

} // namespace qv
