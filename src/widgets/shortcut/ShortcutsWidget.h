#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The "shortcut" kind: one big button, or a grid of up to twelve, each
// running one of the user's own executables from the data folder's
// Shortcuts folder by its exact file name.
struct ShortcutsWidget {
    ShortcutsWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static inline const QString defaultIcon = QStringLiteral("wand.and.rays");
    // The further shortcuts "more" holds at most.
    static constexpr int maxExtras = 11;

    // One button: what it runs, what it reads and its symbol.
    struct Item {
        QString name;
        QString label;
        QString icon;
        friend bool operator==(const Item&, const Item&) = default;
    };

    // The buttons of a settings map: the main shortcut when "name" is set,
    // then the further ones whose name is not blank.
    static QList<Item> items(const std::optional<WidgetSettings>& settings);
    // The "more" text: one line per item, name, label and icon parted by a
    // tab; at most eleven lines are read or written.
    static QList<Item> parseExtras(const std::optional<QString>& text);
    static QString serialize(const QList<Item>& items);

    // The six sample buttons of pictures and demos (they run nothing).
    static const QList<Item>& demoItems();

    // Columns and rows of the grid a size holds.
    struct Grid {
        int columns = 1;
        int rows = 1;
        int capacity() const { return columns * rows; }
    };
    static Grid grid(WidgetSize size);
};

} // namespace qv
