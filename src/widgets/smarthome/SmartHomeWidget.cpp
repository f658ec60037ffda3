/*
 * Turns a widget's stored settings into the list of buttons the tile draws and supplies the
 * samples and colours that go with them. slotsFrom() reads the settings and entities() picks out
 * of its result what has to be polled. demoSlots() and demoOn() stand in for settings and states
 * where nothing live is shown.
 */
#include "widgets/smarthome/SmartHomeWidget.h"

#include "settings/Blanks.h"
#include "settings/Localization.h"
#include "widgets/smarthome/SmartHomeOptions.h"

namespace qv {

// Missing settings are read like an empty map. Each slot keeps its original number, so with only
// buttons 1 and 4 filled the list has two entries with index 1 and 4; click areas and film marks
// go by that number.
QList<SmartHomeWidget::Slot> SmartHomeWidget::slotsFrom(const std::optional<WidgetSettings>& settings)
{
    QList<Slot> out;
    const WidgetSettings s = settings.value_or(WidgetSettings{});
    for (int n = 1; n <= maxSlots; ++n) {
        using O = SmartHomeOptions;
        const QString target = Blanks::trimmed(O::target(n).text(s));
        if (target.isEmpty())
            continue;
        Slot slot;
        slot.index = n;
        // Any stored value other than "ha" makes the button a shortcut.
        slot.kind = O::kind(n).text(s) == QLatin1String("ha") ? Kind::ha : Kind::shortcut;
        slot.target = target;
        slot.label = Blanks::trimmed(O::label(n).text(s));
        slot.icon = O::icon(n).text(s);
        out << slot;
    }
    return out;
}

// Duplicates stay: two buttons for one entity list it twice.
QStringList SmartHomeWidget::entities(const QList<Slot>& buttons)
{
    QStringList out;
    for (const Slot& slot : buttons)
        if (slot.kind == Kind::ha)
            out << slot.target;
    return out;
}

// Built on the first call, captions included, and shared by reference from then on.
const QList<SmartHomeWidget::Slot>& SmartHomeWidget::demoSlots()
{
    static const QList<Slot> buttons = {
        {1, Kind::ha, QStringLiteral("light.living_room"), L(QStringLiteral("smarthome.demo.light"), QStringLiteral("Living room")),
         QStringLiteral("lightbulb.fill")},
        {2, Kind::shortcut, QStringLiteral("Movie night"), L(QStringLiteral("smarthome.demo.movie"), QStringLiteral("Movie night")),
         QStringLiteral("tv.fill")},
        {3, Kind::ha, QStringLiteral("lock.front_door"), L(QStringLiteral("smarthome.demo.door"), QStringLiteral("Front door")),
         QStringLiteral("lock.fill")},
        {4, Kind::ha, QStringLiteral("fan.bedroom"), L(QStringLiteral("smarthome.demo.fan"), QStringLiteral("Fan")), QStringLiteral("fan.fill")},
        {5, Kind::shortcut, QStringLiteral("Good night"), L(QStringLiteral("smarthome.demo.night"), QStringLiteral("Good night")),
         QStringLiteral("moon.stars.fill")},
        {6, Kind::ha, QStringLiteral("cover.garage"), L(QStringLiteral("smarthome.demo.garage"), QStringLiteral("Garage")),
         QStringLiteral("door.garage.closed")},
    };
    return buttons;
}

// Holds targets of demoSlots(), so an entry renamed there has to be renamed here.
const QSet<QString>& SmartHomeWidget::demoOn()
{
    static const QSet<QString> on = {QStringLiteral("light.living_room"), QStringLiteral("fan.bedroom")};
    return on;
}

QColor SmartHomeWidget::warm()
{
    return QColor::fromRgbF(1.0f, 0.78f, 0.30f);
}

QColor SmartHomeWidget::glow(const QString& symbol)
{
    struct Row {
        QStringList words;
        float r, g, b;
    };
    // The order decides, as the first row with a word found anywhere in the name wins: a name with
    // both "lock" and "door" gets the lock colour. "door.garage.closed" matches the garage row,
    // and "lightbulb.fill" matches none and ends up warm.
    static const QList<Row> rows = {
        {{QStringLiteral("lock")}, 0.36f, 0.84f, 0.52f},
        {{QStringLiteral("fan")}, 0.38f, 0.80f, 0.98f},
        {{QStringLiteral("garage"), QStringLiteral("blinds"), QStringLiteral("door")}, 0.45f, 0.66f, 1.00f},
        {{QStringLiteral("tv"), QStringLiteral("play"), QStringLiteral("music")}, 0.70f, 0.52f, 1.00f},
        {{QStringLiteral("moon")}, 0.58f, 0.58f, 1.00f},
        {{QStringLiteral("thermometer")}, 1.00f, 0.55f, 0.38f},
    };
    for (const Row& row : rows)
        for (const QString& word : row.words)
            if (symbol.contains(word, Qt::CaseSensitive))
                return QColor::fromRgbF(row.r, row.g, row.b);
    return warm();
}

} // namespace qv
