/*
 * Declares the options of the "shortcut" kind and the schema that lists them. Each option is a
 * function-local static made on first use, so the references handed out stay valid while the
 * program runs, and declared() can gather them without caring which was asked for first. The
 * settings view takes its storage keys from here.
 */
#include "widgets/shortcut/ShortcutsOptions.h"

#include "widgets/shortcut/ShortcutsWidget.h"

namespace qv {

namespace shortcutoptions {

// The C strings are read as Latin-1, so keys and labels passed here must stay within it.
WidgetOption text(const char* key, const QString& fallback, const char* labelKey, const char* label)
{
    return WidgetOption{.key = QString::fromLatin1(key), .fallback = fallback, .labelKey = QString::fromLatin1(labelKey),
                        .label = QString::fromLatin1(label), .type = WidgetOptionType::text};
}

} // namespace shortcutoptions

const WidgetOption& ShortcutsOptions::name()
{
    static const WidgetOption o = shortcutoptions::text("name", QString(), "shortcut.name", "Shortcut name");
    return o;
}

const WidgetOption& ShortcutsOptions::label()
{
    static const WidgetOption o = shortcutoptions::text("label", QString(), "shortcut.label", "Label");
    return o;
}

const WidgetOption& ShortcutsOptions::icon()
{
    static const WidgetOption o = shortcutoptions::text("icon", ShortcutsWidget::defaultIcon, "shortcut.icon", "Icon");
    return o;
}

const WidgetOption& ShortcutsOptions::more()
{
    // One text holds the whole list of further shortcuts, in the form ShortcutsWidget::serialize
    // writes and parseExtras reads.
    static const WidgetOption o = shortcutoptions::text("more", QString(), "shortcut.more", "More shortcuts");
    return o;
}

const WidgetOption& ShortcutsOptions::ranSeed()
{
    // Unlike the options made by text(), the two seeds carry no labelKey, only a fixed label.
    static const WidgetOption o{.key = QStringLiteral("_ran"), .label = QStringLiteral("Button drawn as run"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

const WidgetOption& ShortcutsOptions::pressSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_press"), .label = QStringLiteral("Control drawn pressed"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& ShortcutsOptions::declared()
{
    static const WidgetSchema schema(ShortcutsWidget::kind, {name(), label(), icon(), more(), ranSeed(), pressSeed()});
    return schema;
}

} // namespace qv
