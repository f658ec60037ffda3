/*
 * Declares the dropzone kind's settings keys as lazily built constants, and declared() joins them
 * into the schema that DropZoneWidget::traits() publishes.
 */
#include "widgets/dropzone/DropZoneOptions.h"

#include "widgets/dropzone/DropZoneWidget.h"

namespace qv {

const WidgetOption& DropZoneOptions::items()
{
    static const WidgetOption o{.key = QStringLiteral("items"), .label = QStringLiteral("Parked files"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& DropZoneOptions::countSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_count"), .label = QStringLiteral("Samples shown"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

const WidgetOption& DropZoneOptions::overSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_over"), .label = QStringLiteral("A drag over the tile"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& DropZoneOptions::liftSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_lift"), .label = QStringLiteral("Sample dragged out"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& DropZoneOptions::declared()
{
    // The kind string is a static defined in another source file, and the order in which such
    // statics are initialised across files is not fixed. The first call therefore has to come
    // after program start-up, not from another static's initialiser.
    static const WidgetSchema schema(DropZoneWidget::kind, {items(), countSeed(), overSeed(), liftSeed()});
    return schema;
}

} // namespace qv
