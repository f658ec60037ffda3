/*
 * Declares the tile's four two-way choices and three text seeds, and gathers them into one schema.
 * Each accessor builds its option on the first call and returns the same object afterwards, so the
 * settings, the view and the schema agree on keys and defaults.
 */
#include "widgets/btdevices/BTDevicesOptions.h"

#include "widgets/btdevices/BTDevicesWidget.h"

namespace qv {

namespace {

// The first value is passed on twice, as the default and as the first choice, so the order of the
// arguments decides the default. The fields are filled by position and must follow the order in
// WidgetOption. Text is read as Latin-1, so other characters would come out wrong.
WidgetOption twoWay(const char* key, const char* first, const char* firstKey, const char* firstLabel, const char* second,
                    const char* secondKey, const char* secondLabel, const char* labelKey, const char* label)
{
    return WidgetOption{
        QString::fromLatin1(key),
        QString::fromLatin1(first),
        {{QString::fromLatin1(first), QString::fromLatin1(firstKey), QString::fromLatin1(firstLabel)},
         {QString::fromLatin1(second), QString::fromLatin1(secondKey), QString::fromLatin1(secondLabel)}},
        std::nullopt,
        std::nullopt,
        QString::fromLatin1(labelKey),
        QString::fromLatin1(label),
    };
}

WidgetOption seed(const char* key, const char* label)
{
    // Has neither a default nor choices; the view reads it with stored(), which lets it tell an
    // unset seed from a set one.
    return WidgetOption{.key = QString::fromLatin1(key), .label = QString::fromLatin1(label), .type = WidgetOptionType::text};
}

} // namespace

const WidgetOption& BTDevicesOptions::colorMode()
{
    static const WidgetOption o = twoWay("colorMode", "dynamic", "battery.color.dynamic", "Dynamic", "theme",
                                         "common.themeAccent", "Theme Accent", "battery.color", "Color");
    return o;
}

const WidgetOption& BTDevicesOptions::sort()
{
    // The "battery" choice borrows the battery widget's name key, so a new translation there
    // changes this label too.
    static const WidgetOption o
        = twoWay("sort", "recent", "bt.sort.recent", "Recent", "battery", "widget.battery.name", "Battery", "bt.sortBy", "Sort by");
    return o;
}

const WidgetOption& BTDevicesOptions::showDisconnected()
{
    static const WidgetOption o = twoWay("showDisconnected", "on", "common.show", "Show", "off", "common.hide", "Hide",
                                         "bt.disconnected", "Disconnected devices");
    return o;
}

const WidgetOption& BTDevicesOptions::soundOutput()
{
    // pressButton() in the view passes this choice along with a connection request; disconnecting
    // does not read it.
    static const WidgetOption o = twoWay("soundOutput", "on", "bt.soundOutput.switch", "Switch", "off", "bt.soundOutput.keep",
                                         "Keep", "bt.soundOutput", "Sound output");
    return o;
}

const WidgetOption& BTDevicesOptions::hoverSeed()
{
    static const WidgetOption o = seed("_hover", "Row pointed at");
    return o;
}

const WidgetOption& BTDevicesOptions::connectingSeed()
{
    static const WidgetOption o = seed("_connecting", "Device connecting");
    return o;
}

const WidgetOption& BTDevicesOptions::connectedSeed()
{
    static const WidgetOption o = seed("_connected", "Sample device connected");
    return o;
}

const WidgetSchema& BTDevicesOptions::declared()
{
    // The kind is a global from another source file, so the first call belongs after static
    // initialisation.
    static const WidgetSchema schema(BTDevicesWidget::kind,
                                     {colorMode(), sort(), showDisconnected(), soundOutput(), hoverSeed(), connectingSeed(),
                                      connectedSeed()});
    return schema;
}

} // namespace qv
