/*
 * Declares the options of the photos kind, with their stored values, defaults and labels, and
 * gathers them into one schema. Each accessor returns a function-local static, built on first use
 * and kept until the program ends, so the tile, the settings and the schema share one definition
 * and may hold references to it. Readers compare the stored strings exactly: a label can be
 * reworded freely, but a changed key or value no longer matches what instances already hold.
 */
#include "widgets/photos/PhotosOptions.h"

#include "widgets/photos/PhotosWidget.h"

namespace qv {

namespace {

// Shared by interval, shuffle and caption, so that all three store the same "off".
WidgetOptionValue off() { return {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}; }
WidgetOptionValue on() { return {QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")}; }

} // namespace

const WidgetOption& PhotosOptions::folder()
{
    static const WidgetOption o{.key = QStringLiteral("folder"), .labelKey = QStringLiteral("photos.folder"),
                                .label = QStringLiteral("Folder"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& PhotosOptions::fit()
{
    // Filled by position, so the order matters: key, default, choices, two unset optionals, label
    // key, label. The row's title and the "Fit" choice share the key photos.fit, and so one
    // translation.
    static const WidgetOption o{
        QStringLiteral("fit"),
        QStringLiteral("fill"),
        {{QStringLiteral("fill"), QStringLiteral("photos.fill"), QStringLiteral("Fill")},
         {QStringLiteral("fit"), QStringLiteral("photos.fit"), QStringLiteral("Fit")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("photos.fit"),
        QStringLiteral("Fit"),
    };
    return o;
}

// Values are seconds held as text, and the label may use another unit: "120" shows as "2m". The
// three times have an empty label key, while off() brings a translated one.
const WidgetOption& PhotosOptions::interval()
{
    // The times are written alike in every language.
    static const WidgetOption o{
        QStringLiteral("interval"),
        QStringLiteral("30"),
        {{QStringLiteral("10"), QString(), QStringLiteral("10s")},
         {QStringLiteral("30"), QString(), QStringLiteral("30s")},
         {QStringLiteral("120"), QString(), QStringLiteral("2m")},
         off()},
        std::nullopt,
        std::nullopt,
        QStringLiteral("photos.autoAdvance"),
        QStringLiteral("Auto-Advance"),
    };
    return o;
}

const WidgetOption& PhotosOptions::shuffle()
{
    static const WidgetOption o{QStringLiteral("shuffle"), QStringLiteral("off"), {off(), on()}, std::nullopt, std::nullopt,
                                QStringLiteral("photos.shuffle"), QStringLiteral("Shuffle")};
    return o;
}

const WidgetOption& PhotosOptions::caption()
{
    static const WidgetOption o{QStringLiteral("caption"), QStringLiteral("off"), {off(), on()}, std::nullopt, std::nullopt,
                                QStringLiteral("photos.showCaption"), QStringLiteral("Show caption")};
    return o;
}

const WidgetOption& PhotosOptions::captionMode()
{
    // A missing mode shows the name, as "name" does.
    static const WidgetOption o{
        QStringLiteral("captionMode"),
        QStringLiteral("name"),
        {{QStringLiteral("name"), QStringLiteral("photos.caption.name"), QStringLiteral("File Name")},
         {QStringLiteral("date"), QStringLiteral("photos.caption.date"), QStringLiteral("Date")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("photos.captionMode"),
        QStringLiteral("Caption"),
    };
    return o;
}

const WidgetOption& PhotosOptions::stateSeed()
{
    // Neither seed has a label key, and the settings view builds no control for them.
    static const WidgetOption o{.key = QStringLiteral("_state"), .label = QStringLiteral("Folder state in pictures"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& PhotosOptions::photoSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_photo"), .label = QStringLiteral("Film picture"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

const WidgetSchema& PhotosOptions::declared()
{
    // An accessor alone does not put an option into the schema; a new one must be listed here too.
    static const WidgetSchema schema(PhotosWidget::kind, {folder(), fit(), interval(), shuffle(), caption(), captionMode(),
                                                          stateSeed(), photoSeed()});
    return schema;
}

} // namespace qv
