/*
 * Declares the underscored seeds that set the state of an Audio tile in pictures and films, each
 * built once and gathered in one schema for the kind.
 */
#include "widgets/audio/AudioOptions.h"

#include "widgets/audio/AudioWidget.h"

namespace qv {

namespace {

// fromLatin1() reads one byte per character, so keys and labels passed here must stay within
// Latin-1.
WidgetOption seed(const char* key, const char* label, WidgetOptionType type = WidgetOptionType::text)
{
    return WidgetOption{.key = QString::fromLatin1(key), .label = QString::fromLatin1(label), .type = type};
}

} // namespace

const WidgetOption& AudioOptions::outputSeed()
{
    static const WidgetOption o = seed("_output", "Current output");
    return o;
}

const WidgetOption& AudioOptions::volumeSeed()
{
    static const WidgetOption o = seed("_volume", "Volume in percent");
    return o;
}

const WidgetOption& AudioOptions::mutedSeed()
{
    static const WidgetOption o = seed("_muted", "Muted");
    return o;
}

const WidgetSchema& AudioOptions::declared()
{
    // The schema takes the same option objects the view reads through, so a key is spelled in one
    // place.
    static const WidgetSchema schema(AudioWidget::kind, {outputSeed(), volumeSeed(), mutedSeed()});
    return schema;
}

} // namespace qv
