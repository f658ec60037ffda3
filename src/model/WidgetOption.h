#pragma once

#include "model/WidgetInstance.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// One value a settings view offers for an option, with its label (a string
// key and the English text the key falls back to).
struct WidgetOptionValue {
    QString value;
    QString labelKey;
    QString label;
    friend bool operator==(const WidgetOptionValue&, const WidgetOptionValue&) = default;
};

// One option of a tile, declared once: the settings key, the default, the
// values it allows (a choice) or its range (a number), and its label. The
// tile, its settings view and the host all read the option through its
// declaration. Settings maps are outside input, so every reading is total.
struct WidgetOption {
    QString key;
    QString fallback;                // the default, as it would be stored
    QList<WidgetOptionValue> values; // a choice: what is offered, in order
    std::optional<double> minimum;   // a number: its range
    std::optional<double> maximum;
    QString labelKey;
    QString label;

    // The stored text, or none when there is no instance, no map or no entry.
    std::optional<QString> stored(const WidgetSettings& settings) const;
    std::optional<QString> stored(const WidgetInstance* instance) const;
    // The stored text, else the default.
    QString text(const WidgetSettings& settings) const;
    QString text(const WidgetInstance* instance) const;
    // Whether the option reads `value` (the default when absent; any other
    // stored text counts as another choice).
    bool is(const WidgetInstance* instance, const QString& value) const { return text(instance) == value; }
    // Whether `value` is one of the offered values.
    bool offers(const QString& value) const;
};

} // namespace qv
