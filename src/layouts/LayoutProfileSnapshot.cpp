/*
 * Converts a captured arrangement to and from JSON and indexes its placements by widget. Reading
 * checks the outer shape first, then decodes part by part and gives up at the first failure, so a
 * caller gets a whole snapshot or none. Writing produces the same four members that reading looks
 * up, so a key changed on one side must change on the other.
 */
#include "layouts/LayoutProfileSnapshot.h"

#include "layouts/LayoutJson.h"

namespace qv {

using LayoutJson::Json;

QDateTime LayoutProfileSnapshot::distantPast()
{
    return dateFromReferenceSeconds(-63114076800.0);
}

QHash<QUuid, LayoutWidgetPlacement> LayoutProfileSnapshot::byWidget(const QList<LayoutWidgetPlacement>& placements)
{
    QHash<QUuid, LayoutWidgetPlacement> out;
    out.reserve(placements.size());
    for (const LayoutWidgetPlacement& p : placements) {
        // QHash::insert replaces the value of a key it already holds, so this check is what keeps
        // the first: placements A1, B1, A2 for widgets A, B, A give A1 and B1.
        if (!out.contains(p.widgetID))
            out.insert(p.widgetID, p);
    }
    return out;
}

std::optional<LayoutProfileSnapshot> LayoutProfileSnapshot::fromJson(const Json& json, QString* why)
{
    const Json* layout = LayoutJson::member(json, "layout");
    const Json* displays = LayoutJson::member(json, "displays");
    const Json* placements = LayoutJson::member(json, "placements");
    if (!layout || !displays || !displays->is_array() || !placements || !placements->is_array()) {
        if (why)
            *why = QStringLiteral("a snapshot lacks its layout, displays or placements");
        return std::nullopt;
    }
    LayoutProfileSnapshot s;
    auto grid = GridLayout::fromJson(*layout, why);
    if (!grid)
        return std::nullopt;
    s.layout = std::move(*grid);
    for (const Json& d : *displays) {
        auto display = LayoutJson::display(d, why);
        if (!display)
            return std::nullopt;
        s.displays.append(*display);
    }
    for (const Json& p : *placements) {
        auto placement = LayoutWidgetPlacement::fromJson(p, why);
        if (!placement)
            return std::nullopt;
        s.placements.append(*placement);
    }
    // The date may be missing, and the field then keeps its distantPast() default; a date that is
    // there but does not decode fails the snapshot.
    if (LayoutJson::member(json, "capturedAt")) {
        auto date = LayoutJson::date(json, "capturedAt", why);
        if (!date)
            return std::nullopt;
        s.capturedAt = *date;
    }
    return s;
}

std::optional<Json> LayoutProfileSnapshot::toJson(QString* why) const
{
    Json grid;
    if (!layout.toJson(grid, why))
        return std::nullopt;
    Json out = Json::object();
    out["layout"] = std::move(grid);
    Json displayList = Json::array();
    for (const LayoutDisplay& d : displays)
        displayList.push_back(LayoutJson::displayJson(d));
    out["displays"] = std::move(displayList);
    Json placementList = Json::array();
    for (const LayoutWidgetPlacement& p : placements)
        placementList.push_back(p.toJson());
    out["placements"] = std::move(placementList);
    out["capturedAt"] = LayoutJson::dateJson(capturedAt);
    return out;
}

} // namespace qv
