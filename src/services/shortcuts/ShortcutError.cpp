/*
 * Turns the kind and payload of a ShortcutError into what a caller reports: a translated message
 * and a D-Bus error name. Both methods switch over the same enum without a default, so a new case
 * needs a branch in each. A kind without one would give an empty message and the InvalidArgs name.
 */
#include "ShortcutError.h"

#include "model/WidgetRegistry.h"
#include "settings/Localization.h"

namespace qv {

namespace {
// The English text is both the lookup key and the fallback, so rewording it also changes the key.
QString keyed(const char* english) { return L(QString::fromUtf8(english), QString::fromUtf8(english)); }
} // namespace

QString ShortcutError::message() const
{
    switch (kind) {
    case Case::unknownLayout: {
        const QString format = QStringLiteral("There is no layout called %@.");
        return L(format, format, payload);
    }
    case Case::noWidget:
        // The payload is the widget kind here; a kind without its own note gets the Sticky Note
        // text below.
        if (const auto& note = WidgetRegistry::traits(payload).absentNote)
            return L(note->key, note->english);
        return keyed("Put a Sticky Note widget on your desktop first.");
    case Case::badName: {
        const QString format = QStringLiteral("“%@” cannot be the name of a value. Use letters, digits and _ only.");
        return L(format, format, payload);
    }
    case Case::notReady:
        return keyed("Quorvane is still starting. Try again in a moment.");
    case Case::noWeather:
        return keyed("The weather could not be loaded. Check the Weather widget and your connection.");
    case Case::invalid:
        return payload;
    }
    return {};
}

QString ShortcutError::busErrorName() const
{
    switch (kind) {
    case Case::unknownLayout: return QStringLiteral("io.quorvane.Quorvane.Error.UnknownLayout");
    case Case::noWidget: return QStringLiteral("io.quorvane.Quorvane.Error.NoWidget");
    case Case::badName: return QStringLiteral("io.quorvane.Quorvane.Error.BadName");
    case Case::notReady: return QStringLiteral("io.quorvane.Quorvane.Error.NotReady");
    case Case::noWeather: return QStringLiteral("io.quorvane.Quorvane.Error.NoWeather");
    // Leaves the switch for the standard D-Bus name, the only one outside the application's own
    // prefix.
    case Case::invalid: break;
    }
    return QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
}

} // namespace qv
