/*
 * Declares the tile's options, each as a function-local static made on first use, so the
 * references handed out stay valid. declared() gathers them into one schema under the widget's
 * kind.
 */
#include "widgets/disk/DiskOptions.h"

#include "widgets/disk/DiskWidget.h"

namespace qv {

const WidgetOption& DiskOptions::show()
{
    // The default "all" has to stay one of the listed choices.
    static const WidgetOption option{
        QStringLiteral("show"),
        QStringLiteral("all"),
        {{QStringLiteral("all"), QStringLiteral("disk.show.all"), QStringLiteral("All disks")},
         {QStringLiteral("startup"), QStringLiteral("disk.show.startup"), QStringLiteral("Startup disk")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("disk.show"),
        QStringLiteral("Show"),
    };
    return option;
}

const WidgetOption& DiskOptions::ejected()
{
    // Has no choices and no label key, unlike show(): its value is free text, a volume's path in
    // the demo.
    static const WidgetOption option{.key = QStringLiteral("_ejected"), .label = QStringLiteral("Volume taken away"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& DiskOptions::hover()
{
    static const WidgetOption option{.key = QStringLiteral("_hover"), .label = QStringLiteral("Volume pointed at"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetSchema& DiskOptions::declared()
{
    static const WidgetSchema schema(DiskWidget::kind, QList<WidgetOption>{show(), ejected(), hover()});
    return schema;
}

} // namespace qv
