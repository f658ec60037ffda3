#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/toolbox/ToolboxTool.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace qv {

// The "toolbox" kind: its catalogue metadata, traits and views, and the rules
// its tile and settings read the instance's tools and keep-awake length by.
struct ToolboxWidget {
    ToolboxWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The tool's symbol, the same in the tile and in the settings.
    static QString symbol(ToolboxTool tool);

    // Every tool but hidden files, in canonical order.
    static QList<ToolboxTool> defaultTools();
    // The tools of an instance, in the stored order: the default without a
    // "tools" entry; else each exact stored name, repeats kept, others dropped.
    static QList<ToolboxTool> tools(const WidgetSettings* settings);
    // The "tools" text after switching `tool` on or off; none when switching
    // on a listed tool (nothing is written).
    static std::optional<QString> toggled(const WidgetSettings* settings, ToolboxTool tool, bool on);

    // The keep-awake lengths: key and minutes (none: until switched off).
    struct Duration {
        QString key;
        std::optional<int> minutes;
    };
    static const QList<Duration>& durations();
    // "15 min" … "5 h"; "∞" for "inf" and every key outside the table.
    static QString durationLabel(const QString& key);
    // The minutes of a listed key; none for "inf" and unlisted keys.
    static std::optional<int> minutes(const QString& key);

    // The time left as the tile writes it ("47 min", "2 h 5 min") and the
    // ring's share of `durationKey`'s length (60 min for "inf" and unlisted keys).
    struct Remaining {
        QString text;
        double fraction = 0;
        friend bool operator==(const Remaining&, const Remaining&) = default;
    };
    static Remaining remaining(const QDateTime& now, const std::optional<QDateTime>& until, bool indefinitely,
                               const QString& durationKey);
    static Remaining demoRemaining() { return {QStringLiteral("47 min"), 0.62}; }

    // What each size shows: the keep-awake hero beside the grid, or its row
    // above it, the grid's columns, how many tools it takes (none: all) and
    // whether their titles show.
    struct Layout {
        enum class Awake { hero, row } awake = Awake::hero;
        double heroWidth = 0; // 0: the hero alone fills the tile
        int columns = 2;
        std::optional<int> limit;
        bool titles = false;
        double awakeGap = 10;
        double rowSpacing = 6;
        bool chips = false;
    };
    static Layout layout(WidgetSize size);
};

} // namespace qv
