#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qv {

// The "smarthome" kind: up to six buttons, each running one of the user's
// own shortcuts or switching a Home Assistant entity, with the entity's state.
struct SmartHomeWidget {
    SmartHomeWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static constexpr int maxSlots = 6;
    static inline const QString defaultIcon = QStringLiteral("lightbulb.fill");

    enum class Kind { shortcut, ha };

    // Button n (1...6) keeps "tn", "kn", "ln" and "in".
    struct Slot {
        int index = 0;
        Kind kind = Kind::shortcut;
        QString target; // a shortcut's file name, or an entity id
        QString label;  // empty: the target is shown
        QString icon;
        friend bool operator==(const Slot&, const Slot&) = default;
    };

    static QString key(char letter, int n) { return QString(QLatin1Char(letter)) + QString::number(n); }
    // The buttons of a settings map, by number; a blank target is no button.
    static QList<Slot> slotsFrom(const std::optional<WidgetSettings>& settings);
    // The targets of the entity buttons, in order, as stored.
    static QStringList entities(const QList<Slot>& buttons);
    // A button's caption: its label, else its target.
    static QString caption(const Slot& slot) { return slot.label.isEmpty() ? slot.target : slot.label; }

    static const QList<Slot>& demoSlots();
    static const QSet<QString>& demoOn();

    // The warm light of the header, the empty state and unknown symbols.
    static QColor warm();
    // A button's colour, from the words of its symbol's name.
    static QColor glow(const QString& symbol);
};

} // namespace qv
