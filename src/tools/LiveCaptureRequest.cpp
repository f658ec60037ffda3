/*
 * Turns environment switches into bounded capture settings, then prepares what a capture runs on.
 * A switch value that cannot be used falls back to a default instead of failing the run. A capture
 * calls start first, then places its widget in the grid of the stores it got back, passing along
 * the default size that came with them.
 */
#include "LiveCaptureRequest.h"

#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "settings/Numbers.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {
std::optional<QString> switchValue(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}
} // namespace

int LiveCaptureRequest::settleCount(const std::optional<QString>& text, int fallback)
{
    if (!text)
        return fallback;
    // The clamp is done in 64 bits before narrowing to int: 900 gives 600 and -5 gives 0.
    if (const auto n = Numbers::whole(*text))
        return int(std::clamp<qint64>(*n, 0, maxSettle));
    // A whole number beyond 64 bits is still a whole number: cut, not ignored.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (digits.match(*text).hasMatch())
        return text->startsWith(QLatin1Char('-')) ? 0 : maxSettle;
    return fallback;
}

double LiveCaptureRequest::scaleFrom(const std::optional<QString>& text)
{
    const auto n = text ? Numbers::fractional(*text) : std::nullopt;
    // The finite test is needed because NaN would pass the comparison with zero. A parsed 20 is
    // cut to 8, and 0 gives 1.
    if (!n || !std::isfinite(*n) || *n <= 0)
        return 1;
    return std::min(*n, maxLiveScale);
}

void LiveCaptureRequest::readEnvironment()
{
    const bool panel = variant == Variant::panel;
    settle = settleCount(switchValue("QVN_SETTLE"), panel ? panelSettle : liveSettle);
    // A panel is not scaled, so its scale switch is not even read.
    liveScale = panel ? 1 : scaleFrom(switchValue("QVN_SCALE"));
    layerLines = panel && qEnvironmentVariable("QVN_LAYERS") == QStringLiteral("1");
}

std::optional<LiveCaptureRequest::Start> LiveCaptureRequest::start(QString* why) const
{
    // The kind is checked before the stores are made, so an unknown one costs no setup.
    const auto definition = WidgetRegistry::definition(kind);
    if (!definition) {
        if (why)
            *why = QStringLiteral("unknown widget kind");
        return std::nullopt;
    }
    CaptureStores::Spec spec;
    spec.starterGrid = true;
    auto stores = CaptureStores::make(spec, why);
    if (!stores)
        return std::nullopt;
    stores->theme->setGlassClear(clear);
    return Start{definition->metadata.defaultSize, std::move(*stores)};
}

std::optional<QUuid> LiveCaptureRequest::placeIn(GridStore& grid, WidgetSize kindDefault, const QPointF& origin) const
{
    const WidgetSize u = captureSize(kindDefault);
    std::optional<QUuid> id;
    if (const auto added = grid.addFree(kind, u, settings, origin)) {
        id = added->id;
    } else {
        for (const WidgetInstance& instance : grid.layout().instances) {
            if (instance.kind == kind) {
                id = instance.id;
                break;
            }
        }
    }
    if (!id)
        return std::nullopt;
    // Runs for both outcomes: a tile that was already in the arrangement may have another size.
    // Without requested settings it keeps its own.
    grid.updateInstance(*id, [&](WidgetInstance& instance) {
        instance.size = u;
        if (settings)
            instance.settings = *settings;
    });
    return id;
}

} // namespace qv
