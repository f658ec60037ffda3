/*
 * Describes the widget catalogue for command-line use, once as plain lines and once as JSON. Both
 * walk the registry afresh on each call and keep the declared order of the sizes.
 */
#include "Snapshot.h"

#include "JsonText.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "model/WidgetRegistry.h"

#include <QUuid>
#include <nlohmann/json.hpp>

namespace qv::Snapshot {

QString listSizes()
{
    QStringList lines;
    for (const auto& def : WidgetRegistry::all()) {
        QStringList sizes;
        for (WidgetSize size : def->metadata.allowedSizes)
            sizes << rawValue(size);
        lines << def->kind() + QLatin1Char(':') + sizes.join(QLatin1Char(','));
    }
    return lines.join(QLatin1Char('\n'));
}

QString matrixCatalog()
{
    using json = nlohmann::ordered_json;
    // Starting from an explicit array makes an empty catalogue print as [] rather than null.
    json widgets = json::array();
    for (const auto& def : WidgetRegistry::all()) {
        const WidgetMetadata& meta = def->metadata;
        json sizes = json::array();
        for (WidgetSize size : meta.allowedSizes) {
            // A throwaway instance with a random id is made just to ask it for its size, so the
            // figures come from the model's own calculation.
            const QSizeF points = WidgetInstance(QUuid::createUuid(), meta.kind, size).pixelSize();
            // Pairs that each begin with a text become one JSON object here, not nested arrays.
            sizes.push_back({{"size", rawValue(size).toStdString()}, {"width", points.width()}, {"height", points.height()}});
        }
        widgets.push_back({{"kind", meta.kind.toStdString()},
                           {"name", WidgetMetadata::nameKey(meta.kind).toStdString()},
                           {"fullBleed", meta.fullBleed},
                           {"chromeless", meta.chromeless},
                           // Drawn by a folder of its own, not only a catalogue row (the benches run these).
                           {"built", WidgetRegistry::installedTraits(meta.kind) != nullptr},
                           {"sizes", std::move(sizes)}});
    }
    json themes = json::array();
    for (const Theme& theme : Theme::builtIns())
        themes.push_back(theme.id.toStdString());
    return JsonText::prettySorted(json{{"widgets", std::move(widgets)}, {"themes", std::move(themes)}});
}

} // namespace qv::Snapshot
