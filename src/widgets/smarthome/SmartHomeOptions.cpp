/*
 * Declares the options that the buttons and the scripted pictures are stored under. Each button
 * has a block of four options built once in button(), and the accessors return references into it,
 * valid for the life of the program. declared() gathers the same options and the seeds into one
 * schema, so a key read through an accessor is also a declared one.
 */
#include "widgets/smarthome/SmartHomeOptions.h"

#include "widgets/smarthome/SmartHomeWidget.h"

#include <array>

namespace qv {

namespace smarthomeoptions {

using Four = std::array<WidgetOption, 4>;

// Button n's four keys.
const Four& button(int n)
{
    static const std::array<Four, SmartHomeWidget::maxSlots> all = [] {
        std::array<Four, SmartHomeWidget::maxSlots> out;
        for (int i = 0; i < SmartHomeWidget::maxSlots; ++i) {
            const int n = i + 1;
            // The order target, kind, label, icon is a contract with the accessors below, which
            // pick entries 0 to 3 by position. Only kind and icon are given a fallback here.
            out[size_t(i)] = Four{
                WidgetOption{.key = SmartHomeWidget::key('t', n), .labelKey = QStringLiteral("smarthome.target"),
                             .label = QStringLiteral("Target"), .type = WidgetOptionType::text},
                WidgetOption{.key = SmartHomeWidget::key('k', n), .fallback = QStringLiteral("shortcut"),
                             .labelKey = QStringLiteral("smarthome.kind"), .label = QStringLiteral("Kind"), .type = WidgetOptionType::text},
                WidgetOption{.key = SmartHomeWidget::key('l', n), .labelKey = QStringLiteral("shortcut.label"),
                             .label = QStringLiteral("Label"), .type = WidgetOptionType::text},
                WidgetOption{.key = SmartHomeWidget::key('i', n), .fallback = SmartHomeWidget::defaultIcon,
                             .labelKey = QStringLiteral("shortcut.icon"), .label = QStringLiteral("Icon"), .type = WidgetOptionType::text},
            };
        }
        return out;
    }();
    // Out-of-range numbers are clamped, not rejected: 0 gives button 1's options, and anything
    // above maxSlots gives the last button's.
    return all.at(size_t(std::clamp(n, 1, SmartHomeWidget::maxSlots) - 1));
}

} // namespace smarthomeoptions

const WidgetOption& SmartHomeOptions::target(int n) { return smarthomeoptions::button(n)[0]; }
const WidgetOption& SmartHomeOptions::kind(int n) { return smarthomeoptions::button(n)[1]; }
const WidgetOption& SmartHomeOptions::label(int n) { return smarthomeoptions::button(n)[2]; }
const WidgetOption& SmartHomeOptions::icon(int n) { return smarthomeoptions::button(n)[3]; }

const WidgetOption& SmartHomeOptions::toggledSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_toggled"), .label = QStringLiteral("Sample buttons flipped"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& SmartHomeOptions::ranSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_ran"), .label = QStringLiteral("Shortcut button drawn running"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& SmartHomeOptions::pressSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_press"), .label = QStringLiteral("Control drawn pressed"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& SmartHomeOptions::declared()
{
    static const WidgetSchema schema = [] {
        QList<WidgetOption> options;
        // Options go in button by button (t1, k1, l1, i1, t2 and so on), with the three seeds
        // last. A new seed must be added here as well as given an accessor.
        for (int n = 1; n <= SmartHomeWidget::maxSlots; ++n)
            for (const WidgetOption& o : smarthomeoptions::button(n))
                options << o;
        options << toggledSeed() << ranSeed() << pressSeed();
        return WidgetSchema(SmartHomeWidget::kind, options);
    }();
    return schema;
}

} // namespace qv
