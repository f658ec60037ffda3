#pragma once

#include "model/WidgetInstance.h"
#include "model/WidgetInteractionGuide.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// A short scripted film of how one widget kind is used: a pointer moves,
// clicks, scrolls, points, types or drags, and the tile answers through seed
// values laid over its settings. Pure data; a kind declares its film in its
// traits.
struct InteractionDemo {
    using Gesture = WidgetInteractionGuide::Gesture;
    using Frames = QList<WidgetSettings>;

    enum class Outcome { opens, copied, runs };

    struct Beat {
        QPointF at{};              // unit point of the tile; outside 0...1 lies beside it
        QStringList anchors{};     // published controls, first one found wins over `at`
        Gesture gesture = Gesture::click;
        int step = 0;            // index of the guide step the beat demonstrates
        WidgetSettings arrive{};   // merged while the pointer arrives
        Frames frames{};           // merged one after another; empty plays one empty frame
        std::optional<QPointF> dragTo{};
        std::optional<QString> carries{}; // symbol shown under the pointer while dragging
        std::optional<QPointF> glideTo{};
        QStringList glideAnchors{};
        double glide = 0;        // seconds; 0: no glide
        std::optional<double> gap{}; // seconds between frames; none: 0.55
        std::optional<QString> press{}; // none: the first anchor
        std::optional<Outcome> outcome{};
        double hold = 0;         // seconds on the last frame

        bool glides() const { return glide > 0 && (glideTo || !glideAnchors.isEmpty()); }
        friend bool operator==(const Beat&, const Beat&) = default;
    };

    WidgetSize size = WidgetSize::large;
    WidgetSettings settings{};
    QList<Beat> beats{};

    friend bool operator==(const InteractionDemo&, const InteractionDemo&) = default;

    // The film of exactly this kind id: none without guide steps or without a
    // film; at the kind's preview size when the film's own size is not allowed.
    static std::optional<InteractionDemo> script(const QString& kind);

    static QString rawValue(Outcome outcome);
    static std::optional<Outcome> outcomeFromRaw(const QString& raw);
    static QString title(Outcome outcome);

    // One frame per value, each holding key = the value.
    static Frames seq(const QString& key, const QList<int>& values);
    static Frames seq(const QString& key, const QStringList& values);
    // One frame per user-perceived character: key = after + the first k characters.
    static Frames typing(const QString& key, const QString& text, const QString& after = QString());
};

} // namespace qv
