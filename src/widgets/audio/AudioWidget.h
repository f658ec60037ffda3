#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/audio/AudioDeviceStore.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The "audio" kind: the current sound output and its volume, switched, set
// and muted from the tile (inputs too on wideTall). Its catalogue metadata,
// traits and the rules its tile draws by.
struct AudioWidget {
    AudioWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // Four outputs ("Headphones" the current one) and two inputs.
    static const QList<AudioDevice>& demoOutputs();
    static const QList<AudioDevice>& demoInputs();

    // "—" without a level, else the level × 100 rounded half away from zero
    // and "%" (0.625 gives "63%", 0.004 "0%"); not clamped.
    static QString percent(std::optional<double> level);
    // The demo's step to the next output: after the current one, wrapping;
    // an unknown one steps to the first.
    static QString nextOutput(const QList<AudioDevice>& outputs, const QString& current);

    struct MuteLook {
        QString symbol;
        bool secondary = false; // drawn in the secondary text colour, else in ink
        friend bool operator==(const MuteLook&, const MuteLook&) = default;
    };
    static MuteLook muteLook(bool muted, std::optional<double> volume);
};

} // namespace qv
