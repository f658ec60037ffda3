#include "widgets/mirror/MirrorOptions.h"

#include "widgets/mirror/MirrorWidget.h"

namespace qv {

const WidgetOption& MirrorOptions::shape()
{
    static const WidgetOption o{
        .key = QStringLiteral("shape"),
        .fallback = QStringLiteral("circle"),
        .values = {{QStringLiteral("circle"), QStringLiteral("mirror.shape.circle"), QStringLiteral("Circle")},
                   {QStringLiteral("card"), QStringLiteral("mirror.shape.card"), QStringLiteral("Card")}},
        .labelKey = QStringLiteral("mirror.shape"),
        .label = QStringLiteral("Shape"),
    };
    return o;
}

const WidgetOption& MirrorOptions::mirrored()
{
    static const WidgetOption o{
        .key = QStringLiteral("mirrored"),
        .fallback = QStringLiteral("on"),
        .values = {{QStringLiteral("on"), QStringLiteral("mirror.flip.mirror"), QStringLiteral("Mirrored")},
                   {QStringLiteral("off"), QStringLiteral("mirror.flip.camera"), QStringLiteral("As the camera sees it")}},
        .labelKey = QStringLiteral("mirror.flip"),
        .label = QStringLiteral("Image"),
    };
    return o;
}

const WidgetSchema& MirrorOptions::declared()
{
    static const WidgetSchema schema(MirrorWidget::kind, {shape(), mirrored()});
    return schema;
}

} // namespace qv
