#pragma once

#include <QString>
#include <optional>

namespace qv {

// A place in the settings window: one of the fixed sections, or the widget
// section of a kind.
struct ConfigSection {
    enum class Kind { widget, general, appearance, layouts, updates, about, stacks, custom, lockScreen };
    Kind kind = Kind::widget;
    QString widgetKind; // for Kind::widget

    static ConfigSection widget(const QString& kind) { return {Kind::widget, kind}; }
    static ConfigSection of(Kind kind) { return {kind, {}}; }

    // "general", "appearance", "layouts", "updates", "about" or "stacks" exactly; any
    // other non-empty text names a widget kind; empty gives none.
    static std::optional<ConfigSection> fromText(const QString& text);
    // From QVX_CONFIG_SECTION; empty or absent gives none.
    static std::optional<ConfigSection> fromEnvironment();
    // The section's name as the window shows it.
    QString title() const;

    bool operator==(const ConfigSection&) const = default;
};

} // namespace qv
