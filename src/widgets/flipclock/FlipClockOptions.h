#pragma once

#include "model/WidgetOption.h"
#include "model/WidgetSize.h"
#include "widgets/flipclock/FlipFace.h"

#include <QList>
#include <optional>

namespace qv {

// The flip clock's options, declared once for the tile and its settings view.
struct FlipClockOptions {
    FlipFace cardFace = FlipFace::slate; // "face": an id, else slate
    bool is24h = true;               // "hour24": exactly "24"
    bool secondsWanted = false;      // "seconds": exactly "show"
    bool showsDate = true;           // "date": exactly "show"
    std::optional<double> pinnedFold; // "_fold": a finite number, else none

    static const WidgetOption& face();
    static const WidgetOption& hour24();
    static const WidgetOption& seconds();
    static const WidgetOption& date();
    static const QList<const WidgetOption*>& schema();
    static const WidgetOption& fold(); // "_fold": how far the cards of a picture are turned
    // Every option the kind reads, as it installs them with its traits.
    static const WidgetSchema& declared();

    static FlipClockOptions read(const WidgetInstance* instance);
    // Seconds show only where a row has room for them.
    bool wantsSeconds(WidgetSize size) const;
};

} // namespace qv
