/*
 * Turns a tile's settings into its ordered list of buttons, and gives the grid each size can hold.
 * items() puts the main shortcut first and appends what parseExtras() reads from the "more" text;
 * serialize() writes that text in the same form.
 */
#include "widgets/shortcut/ShortcutsWidget.h"

#include "settings/Blanks.h"
#include "settings/Localization.h"
#include "widgets/shortcut/ShortcutsOptions.h"

namespace qv {

QList<ShortcutsWidget::Item> ShortcutsWidget::parseExtras(const std::optional<QString>& text)
{
    QList<Item> out;
    if (!text || text->isEmpty())
        return out;
    for (const QStringView line : QStringView(*text).split(u'\n', Qt::SkipEmptyParts)) {
        // Counts lines as they are read, before items() drops blank names, so a line without a
        // name still uses up one place.
        if (out.size() == maxExtras)
            break;
        const qsizetype first = line.indexOf(u'\t');
        // For "Lights", "Lamp" and "bulb" parted by tabs, first is 6 and second is 11, so the
        // label is the 4 characters from 7 and the icon starts at 12. A line without tabs is all
        // name, and tabs after the second stay in the icon.
        const qsizetype second = first < 0 ? -1 : line.indexOf(u'\t', first + 1);
        Item item;
        item.name = (first < 0 ? line : line.left(first)).toString();
        if (first >= 0)
            item.label = (second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1)).toString();
        if (second >= 0)
            item.icon = line.mid(second + 1).toString();
        if (item.icon.isEmpty())
            item.icon = defaultIcon;
        out << item;
    }
    return out;
}

QString ShortcutsWidget::serialize(const QList<Item>& items)
{
    // Tabs and line breaks separate fields and items, so inside a field they become spaces;
    // otherwise parseExtras() would split it in the wrong place.
    const auto field = [](QString f) { return f.replace(u'\t', u' ').replace(u'\n', u' '); };
    QStringList lines;
    for (const Item& item : items.mid(0, maxExtras))
        lines << field(item.name) + u'\t' + field(item.label) + u'\t' + field(item.icon);
    return lines.join(u'\n');
}

QList<ShortcutsWidget::Item> ShortcutsWidget::items(const std::optional<WidgetSettings>& settings)
{
    QList<Item> out;
    const WidgetSettings s = settings.value_or(WidgetSettings{});
    using O = ShortcutsOptions;
    const QString name = Blanks::trimmed(O::name().text(s));
    if (!name.isEmpty())
        out << Item{name, O::label().text(s), O::icon().text(s)};
    // Blank names are filtered here and not in the parser, which keeps such lines for its other
    // callers.
    for (const Item& item : parseExtras(O::more().stored(s)))
        if (!Blanks::trimmed(item.name).isEmpty())
            out << item;
    return out;
}

const QList<ShortcutsWidget::Item>& ShortcutsWidget::demoItems()
{
    static const QList<Item> items = {
        {{}, L(QStringLiteral("shortcut.demo.focus"), QStringLiteral("Focus")), QStringLiteral("moon.fill")},
        {{}, L(QStringLiteral("shortcut.demo.lights"), QStringLiteral("Lights")), QStringLiteral("lightbulb.fill")},
        {{}, L(QStringLiteral("shortcut.demo.music"), QStringLiteral("Music")), QStringLiteral("music.note")},
        {{}, L(QStringLiteral("shortcut.demo.home"), QStringLiteral("Home")), QStringLiteral("house.fill")},
        {{}, L(QStringLiteral("shortcut.demo.camera"), QStringLiteral("Camera")), QStringLiteral("camera.fill")},
        {{}, L(QStringLiteral("shortcut.demo.lock"), QStringLiteral("Lock")), QStringLiteral("lock.fill")},
    };
    return items;
}

// Columns come first, then rows: tall stacks three buttons, banner sets four side by side.
ShortcutsWidget::Grid ShortcutsWidget::grid(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {1, 1};
    case WidgetSize::tall: return {1, 3};
    case WidgetSize::wide: return {2, 1};
    case WidgetSize::large: return {2, 2};
    case WidgetSize::banner: return {4, 1};
    case WidgetSize::wideTall: return {3, 2};
    case WidgetSize::huge: return {3, 3};
    case WidgetSize::panorama: return {4, 2};
    case WidgetSize::grand:
    case WidgetSize::extraLarge: return {4, 3};
    }
    return {1, 1};
}

} // namespace qv
