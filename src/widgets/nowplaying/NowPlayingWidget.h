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

    // The demo cover (the program's own picture), read anew at each call: a
    // tile needs its pixels only while it fits them to its size. None when
    // the resource is missing or unreadable. Whether there is one and its
    // accent are read once.
    static QImage demoCover();
    static bool hasDemoCover();
    static const std::optional<QColor>& demoCoverColor();
    // The demo's example player "Sound": entry 3 of the launcher examples
    // (its icon: LauncherExamples::icon of its path).
    static const AppShortcut& examplePlayer();
};

} // namespace qv
