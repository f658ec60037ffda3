/*
 * Turns a text name into a section of the settings window, and a section into the title shown for
 * it. The environment route hands its value to the text parser, so both accept the same names.
 */
#include "ConfigSection.h"

#include <QtGlobal>

namespace qv {

std::optional<ConfigSection> ConfigSection::fromText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    static const struct {
        const char* name;
        Kind kind;
    } fixed[] = {{"general", Kind::general},
                 {"appearance", Kind::appearance},
                 {"layouts", Kind::layouts},
                 {"updates", Kind::updates},
                 {"about", Kind::about},
                 {"stacks", Kind::stacks},
                 {"lockScreen", Kind::lockScreen},
                 {"custom", Kind::custom}};
    // The match is exact and case-sensitive: "updates" gives the fixed section, while "Updates"
    // matches no entry and becomes the widget section of a kind with that name.
    for (const auto& entry : fixed)
        if (text == QLatin1String(entry.name))
            return of(entry.kind);
    return widget(text);
}

std::optional<ConfigSection> ConfigSection::fromEnvironment()
{
    return fromText(qEnvironmentVariable("QVX_CONFIG_SECTION"));
}

QString ConfigSection::title() const
{
    switch (kind) {
    case Kind::widget: return widgetKind;
    case Kind::general: return QStringLiteral("General");
    case Kind::appearance: return QStringLiteral("Appearance");
    case Kind::layouts: return QStringLiteral("Layouts");
    case Kind::updates: return QStringLiteral("Updates");
    case Kind::about: return QStringLiteral("About");
    case Kind::stacks: return QStringLiteral("Stacks");
    case Kind::custom: return QStringLiteral("Custom Widgets");
    case Kind::lockScreen: return QStringLiteral("Lock Screen");
    }
    // Reached only by a kind value outside the enum, since each named one returns above.
    return {};
}

} // namespace qv
