/*
 * Declares the settings a Now Playing tile understands and gathers them into one schema under the
 * widget's kind. Each accessor builds its option on the first call and then returns the same
 * object, so the references stay valid while the program runs. The keys, values and fallbacks must
 * match the texts NowPlayingModel reads, since the model looks settings up by its own literals.
 */
#include "widgets/nowplaying/NowPlayingOptions.h"

#include "widgets/nowplaying/NowPlayingWidget.h"

namespace qv {

namespace {

// Seeds carry an untranslated label and no values or fallback. They are text by default, so the
// model has to parse the volume itself.
WidgetOption seed(const char* key, const char* label, WidgetOptionType type = WidgetOptionType::text)
{
    return WidgetOption{.key = QString::fromLatin1(key), .label = QString::fromLatin1(label), .type = type};
}

} // namespace

const WidgetOption& NowPlayingOptions::mode()
{
    // Each value holds the stored text, the translation key and the default label. The settings
    // page compares the stored text with "manual", so renaming it here alone would keep the source
    // row hidden.
    static const WidgetOption o{
        .key = QStringLiteral("mode"),
        .fallback = QStringLiteral("auto"),
        .values = {{QStringLiteral("auto"), QStringLiteral("np.mode.auto"), QStringLiteral("Auto (Live)")},
                   {QStringLiteral("manual"), QStringLiteral("np.mode.manual"), QStringLiteral("Manual")}},
        .labelKey = QStringLiteral("np.playback"),
        .label = QStringLiteral("Playback"),
        // Any text other than "auto" shows the demo.
        .type = WidgetOptionType::text,
    };
    return o;
}

const WidgetOption& NowPlayingOptions::source()
{
    // The brands' own names, not translated.
    static const WidgetOption o{
        .key = QStringLiteral("source"),
        .fallback = QStringLiteral("spotify"),
        .values = {{QStringLiteral("spotify"), QString(), QStringLiteral("Spotify")},
                   {QStringLiteral("appleMusic"), QString(), QStringLiteral("Apple")},
                   {QStringLiteral("ytMusic"), QString(), QStringLiteral("YT Music")},
                   {QStringLiteral("amazon"), QString(), QStringLiteral("Amazon")},
                   {QStringLiteral("system"), QString(), QStringLiteral("System")}},
        .labelKey = QStringLiteral("np.source"),
        .label = QStringLiteral("Source"),
        .type = WidgetOptionType::text,
    };
    return o;
}

const WidgetOption& NowPlayingOptions::brandTint()
{
    // The fallback "on" agrees with what NowPlayingModel::tintMode() gives when neither tint key
    // is stored.
    static const WidgetOption o{
        .key = QStringLiteral("brandTint"),
        .fallback = QStringLiteral("on"),
        .values = {{QStringLiteral("cover"), QStringLiteral("np.tint.cover"), QStringLiteral("Match cover")},
                   {QStringLiteral("on"), QStringLiteral("np.tint.match"), QStringLiteral("Match app color")},
                   {QStringLiteral("off"), QStringLiteral("np.tint.keep"), QStringLiteral("Keep theme")}},
        .labelKey = QStringLiteral("np.accentTint"),
        .label = QStringLiteral("Accent tint"),
        .type = WidgetOptionType::text,
    };
    return o;
}

const WidgetOption& NowPlayingOptions::tint()
{
    // No values are listed, and the settings page makes no row for this key; the model reads it
    // when "brandTint" is absent.
    static const WidgetOption o{.key = QStringLiteral("tint"), .fallback = QStringLiteral("on"), .label = QStringLiteral("Accent tint (older form)"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& NowPlayingOptions::playingSeed()
{
    static const WidgetOption o = seed("_playing", "Demo playing");
    return o;
}

const WidgetOption& NowPlayingOptions::nextSeed()
{
    static const WidgetOption o = seed("_next", "Demo on its second track");
    return o;
}

const WidgetOption& NowPlayingOptions::volumeSeed()
{
    static const WidgetOption o = seed("_volume", "Demo volume (per cent)");
    return o;
}

const WidgetSchema& NowPlayingOptions::declared()
{
    // An option has to be listed here to belong to the schema; defining its accessor is not
    // enough.
    static const WidgetSchema schema(NowPlayingWidget::kind, {mode(), source(), brandTint(), tint(), playingSeed(), nextSeed(),
                                                             volumeSeed()});
    return schema;
}

} // namespace qv
