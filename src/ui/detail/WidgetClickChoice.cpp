/*
 * Turns a widget's stored click settings, or the kind's own default, into what the page marks and
 * says in words. shown() decides between the two, and summary() words its result through label().
 * Nothing is written here.
 */
#include "WidgetClickChoice.h"

#include "model/WidgetAction.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"

namespace qv::WidgetClickChoice {

const QStringList& values()
{
    static const QStringList list{QStringLiteral("none"), QStringLiteral("app"), QStringLiteral("url"),
                                  QStringLiteral("shortcut")};
    return list;
}

QString label(const QString& value)
{
    if (value == QLatin1String("none"))
        return L(QStringLiteral("action.none"), QStringLiteral("None"));
    if (value == QLatin1String("app"))
        return L(QStringLiteral("action.app"), QStringLiteral("Open App"));
    if (value == QLatin1String("url"))
        return L(QStringLiteral("action.url"), QStringLiteral("Open URL"));
    if (value == QLatin1String("shortcut"))
        return L(QStringLiteral("action.shortcut"), QStringLiteral("Shortcut"));
    return value;
}

QString placeholder(const QString& value)
{
    if (value == QLatin1String("app"))
        return L(QStringLiteral("action.app.placeholder"), QStringLiteral("App name, e.g. Firefox"));
    if (value == QLatin1String("url"))
        return QStringLiteral("example.org");
    if (value == QLatin1String("shortcut"))
        return L(QStringLiteral("shortcut.name"), QStringLiteral("Shortcut name"));
    return {};
}

std::optional<QString> typingNote(const QString& kind)
{
    // The kind's own wording wins over the general note. A kind with neither gets no note, and the
    // page then offers the choice of actions.
    if (const auto& note = WidgetRegistry::traits(kind).typingNote)
        return L(note->key, note->english);
    if (WidgetRegistry::traits(kind).takesTyping)
        return L(QStringLiteral("widget.action.notForTyping"),
                 QStringLiteral("This widget is typed into, so a click has to reach the note itself."));
    return std::nullopt;
}

Shown shown(const QString& kind, const std::optional<WidgetSettings>& settings)
{
    // Without a settings map this iterator points nowhere, so the condition below has to test
    // `settings` before it compares or reads `stored`.
    const auto stored = settings ? settings->constFind(QStringLiteral("clickAction")) : WidgetSettings::const_iterator();
    if (settings && stored != settings->cend())
        return {*stored, settings->value(QStringLiteral("clickTarget")), false};
    // The desktop runs the kind's own action while nothing is chosen.
    const auto resolved = WidgetAction::resolved(kind, std::nullopt);
    // No resolved action and a resolved "none" come out the same: no target, marked as default.
    if (!resolved || resolved->kind == WidgetActionKind::none)
        return {QStringLiteral("none"), {}, true};
    return {WidgetAction::toString(resolved->kind), resolved->target, true};
}

QString summary(const QString& kind, const std::optional<WidgetSettings>& settings)
{
    const Shown s = shown(kind, settings);
    // A stored "app" reads "Open App" in English; the same action coming from the kind reads "Open
    // App (default)".
    if (!s.isDefault)
        return label(s.action);
    return L(QStringLiteral("widget.action.default"), QStringLiteral("%@ (default)"), label(s.action));
}

} // namespace qv::WidgetClickChoice
