/*
 * Declares the two whole-number seeds that scripted pictures set and gathers them in one schema
 * under the clipboard kind. Each object is built on first use and returned by reference, so all
 * callers share it.
 */
#include "widgets/clipboard/ClipboardOptions.h"

#include "widgets/clipboard/ClipboardWidget.h"

namespace qv {

const WidgetOption& ClipboardOptions::topSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_top"), .label = QStringLiteral("Sample moved to the front"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

const WidgetOption& ClipboardOptions::copiedSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_copied"), .label = QStringLiteral("Sample just copied"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

const WidgetSchema& ClipboardOptions::declared()
{
    static const WidgetSchema schema(ClipboardWidget::kind, {topSeed(), copiedSeed()});
    return schema;
}

} // namespace qv
