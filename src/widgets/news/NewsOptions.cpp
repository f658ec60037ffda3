/*
 * Builds the descriptions of the News tile's options and turns an instance's stored strings into
 * typed answers for the tile and its settings page. The descriptions are function-local statics,
 * made on first use and then handed out by reference, so callers may keep the reference. The
 * schema gathers these same objects, which keeps key, choices and label written in one place. The
 * readers at the end hold the fallbacks, so that callers need not parse raw settings themselves.
 */
#include "widgets/news/NewsOptions.h"

#include "widgets/news/NewsKind.h"

#include <algorithm>

namespace qv {

namespace newsoptions {
// Leaves the choices and the default unset, as free text has neither. Keys are taken as Latin-1,
// while the label is decoded as UTF-8 and may hold other characters.
WidgetOption text(const char* key, const char* labelKey, const char* label)
{
    return WidgetOption{.key = QString::fromLatin1(key), .labelKey = QString::fromLatin1(labelKey),
                        .label = QString::fromUtf8(label), .type = WidgetOptionType::text};
}
} // namespace newsoptions

const WidgetOption& NewsOptions::feeds()
{
    static const WidgetOption o = newsoptions::text("feeds", "news.sites", "News sites");
    return o;
}

const WidgetOption& NewsOptions::only()
{
    static const WidgetOption o = newsoptions::text("only", "news.only", "Only headlines with");
    return o;
}

const WidgetOption& NewsOptions::hide()
{
    static const WidgetOption o = newsoptions::text("hide", "news.hide", "Never headlines with");
    return o;
}

const WidgetOption& NewsOptions::read()
{
    static const WidgetOption o{
        QStringLiteral("read"),
        QStringLiteral("dim"),
        {{QStringLiteral("dim"), QStringLiteral("news.read.dim"), QStringLiteral("Dim")},
         {QStringLiteral("hide"), QStringLiteral("news.read.hide"), QStringLiteral("Hide")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("news.read"),
        QStringLiteral("Headlines you have opened"),
    };
    return o;
}

const WidgetOption& NewsOptions::images()
{
    static const WidgetOption o{
        QStringLiteral("images"),
        QStringLiteral("on"),
        {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
         {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("news.images"),
        QStringLiteral("Pictures"),
    };
    return o;
}

const WidgetOption& NewsOptions::interval()
{
    // Labels are filled in by the settings view ("%@ s" in the language's digits).
    static const WidgetOption o{
        QStringLiteral("interval"),
        QStringLiteral("10"),
        {{QStringLiteral("6"), QString(), QStringLiteral("6")},
         {QStringLiteral("10"), QString(), QStringLiteral("10")},
         {QStringLiteral("20"), QString(), QStringLiteral("20")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("news.interval"),
        QStringLiteral("Next headline after"),
    };
    return o;
}

const WidgetOption& NewsOptions::offsetSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_offset"), .label = QStringLiteral("Headline shown first"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& NewsOptions::readSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_read"), .label = QStringLiteral("The first headline read"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& NewsOptions::declared()
{
    // Calling the accessors here constructs each option before the schema takes it in, whichever
    // of them was used earlier.
    static const WidgetSchema schema(NewsKind::kind,
                                     {feeds(), only(), hide(), read(), images(), interval(), offsetSeed(), readSeed()});
    return schema;
}

bool NewsOptions::showsImages(const WidgetInstance* instance)
{
    // Asks for "off" rather than "on": whatever the option does not report as "off" shows
    // pictures.
    return !images().is(instance, QStringLiteral("off"));
}

bool NewsOptions::hidesRead(const WidgetInstance* instance)
{
    return read().is(instance, QStringLiteral("hide"));
}

int NewsOptions::step(const WidgetInstance* instance)
{
    // Goes by the stored text, not by the three choices offered, so a number outside them counts
    // too: "45" gives 45 seconds.
    const auto stored = interval().stored(instance);
    const auto n = WidgetOption::wholeNumberFrom(stored.value_or(QStringLiteral("10")));
    // A stored "2" becomes 4, and text that yields no number becomes 10. The lower bound also
    // keeps the step above zero, which the ticker divides by; the upper one, a day, makes the cast
    // to int lossless.
    return int(std::clamp<qint64>(n.value_or(10), 4, 86400));
}

} // namespace qv
