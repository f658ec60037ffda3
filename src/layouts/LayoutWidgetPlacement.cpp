/*
 * Converts a placement to and from its JSON object. Reading checks the required keys first and the
 * optional ones after, and ends at the first key that fails, so a caller gets a whole placement or
 * none. Writing uses the same key names, and it leaves an optional key out when there is nothing
 * valid to store, which reading then takes as absent.
 */
#include "layouts/LayoutWidgetPlacement.h"

#include "layouts/LayoutJson.h"

#include <cmath>

namespace qv {

using LayoutJson::Json;

namespace {

// Present and not null: the optional value; null or missing: absent.
bool optionalNumber(const Json& json, const char* key, std::optional<double>& out, QString* why)
{
    const Json* v = LayoutJson::member(json, key);
    if (!v || v->is_null())
        return true;
    // The result is stored even when the value is not a number; out is then empty, and that
    // emptiness is what reports the failure.
    out = LayoutJson::number(*v);
    if (!out && why)
        *why = QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key));
    return out.has_value();
}

bool optionalAnchor(const Json& json, const char* key, std::optional<LayoutAnchor>& out, QString* why)
{
    const Json* v = LayoutJson::member(json, key);
    if (!v || v->is_null())
        return true;
    // A value that is no string leaves out untouched, so the result is right only if out was empty
    // on entry, as in a fresh placement. With 5 under "anchorH", out stays empty and the read
    // fails.
    if (v->is_string())
        out = layoutAnchorFromRaw(QString::fromStdString(v->get<std::string>()));
    if (!out && why)
        *why = QStringLiteral("\"%1\" is not an anchor").arg(QLatin1String(key));
    return out.has_value();
}

void putOptional(Json& out, const char* key, const std::optional<double>& v)
{
    // JSON has no form for NaN or infinity, so such a value is dropped here.
    if (v && std::isfinite(*v))
        out[key] = *v;
}

} // namespace

std::optional<LayoutWidgetPlacement> LayoutWidgetPlacement::fromJson(const Json& json, QString* why)
{
    if (!json.is_object()) {
        if (why)
            *why = QStringLiteral("a placement is not an object");
        return std::nullopt;
    }
    LayoutWidgetPlacement p;
    // Each read runs only if the one before gave a value, so ny alone proves that all eight are
    // there. If "absoluteX" is bad, ay, nx and ny are none too, and no later read can overwrite
    // why.
    const auto id = LayoutJson::uuid(json, "widgetID", why);
    const auto displayID = id ? LayoutJson::text(json, "displayID", why) : std::nullopt;
    const auto displayName = displayID ? LayoutJson::text(json, "displayName", why) : std::nullopt;
    const auto main = displayName ? LayoutJson::flag(json, "wasOnMainDisplay", why) : std::nullopt;
    // main is tested for being present, not for its value: a stored false goes on to the
    // coordinates.
    const auto ax = main ? LayoutJson::number(json, "absoluteX", why) : std::nullopt;
    const auto ay = ax ? LayoutJson::number(json, "absoluteTopY", why) : std::nullopt;
    const auto nx = ay ? LayoutJson::number(json, "normalizedX", why) : std::nullopt;
    const auto ny = nx ? LayoutJson::number(json, "normalizedY", why) : std::nullopt;
    if (!ny)
        return std::nullopt;
    p.widgetID = *id;
    p.displayID = *displayID;
    p.displayName = *displayName;
    p.wasOnMainDisplay = *main;
    p.absoluteX = *ax;
    p.absoluteTopY = *ay;
    p.normalizedX = *nx;
    p.normalizedY = *ny;
    if (!optionalAnchor(json, "anchorH", p.anchorH, why) || !optionalAnchor(json, "anchorV", p.anchorV, why)
        || !optionalNumber(json, "offsetX", p.offsetX, why) || !optionalNumber(json, "offsetY", p.offsetY, why)
        || !optionalNumber(json, "displayOriginX", p.displayOriginX, why)
        || !optionalNumber(json, "displayOriginY", p.displayOriginY, why))
        return std::nullopt;
    return p;
}

Json LayoutWidgetPlacement::toJson() const
{
    Json out = Json::object();
    out["widgetID"] = LayoutJson::uuidJson(widgetID);
    out["displayID"] = displayID.toStdString();
    out["displayName"] = displayName.toStdString();
    out["wasOnMainDisplay"] = wasOnMainDisplay;
    out["absoluteX"] = LayoutJson::writable(absoluteX);
    out["absoluteTopY"] = LayoutJson::writable(absoluteTopY);
    out["normalizedX"] = LayoutJson::writable(normalizedX);
    out["normalizedY"] = LayoutJson::writable(normalizedY);
    if (anchorH)
        out["anchorH"] = rawValue(*anchorH).toStdString();
    if (anchorV)
        out["anchorV"] = rawValue(*anchorV).toStdString();
    putOptional(out, "offsetX", offsetX);
    putOptional(out, "offsetY", offsetY);
    putOptional(out, "displayOriginX", displayOriginX);
    putOptional(out, "displayOriginY", displayOriginY);
    return out;
}

} // namespace qv
