/*
 * Builds the text options through which pictures and the film force a drawn state, each once on
 * first use, and gathers them in the schema that the traits publish.
 */
#include "widgets/trash/TrashOptions.h"

#include "widgets/trash/TrashWidget.h"

namespace qv {

namespace trashoptions {

// Key and label are read as Latin-1, so plain ASCII literals are needed here.
WidgetOption seed(const char* key, const char* label)
{
    return WidgetOption{.key = QString::fromLatin1(key), .label = QString::fromLatin1(label), .type = WidgetOptionType::text};
}

} // namespace trashoptions

const WidgetOption& TrashOptions::emptiedSeed()
{
    static const WidgetOption o = trashoptions::seed("_emptied", "Drawn as just emptied");
    return o;
}

const WidgetOption& TrashOptions::armedSeed()
{
    static const WidgetOption o = trashoptions::seed("_armed", "Button waiting for its confirming click");
    return o;
}

const WidgetOption& TrashOptions::pressSeed()
{
    static const WidgetOption o = trashoptions::seed("_press", "Control drawn pressed");
    return o;
}

const WidgetSchema& TrashOptions::declared()
{
    // A new seed needs its place in this list as well as its own function.
    static const WidgetSchema schema(TrashWidget::kind, {emptiedSeed(), armedSeed(), pressSeed()});
    return schema;
}

} // namespace qv
