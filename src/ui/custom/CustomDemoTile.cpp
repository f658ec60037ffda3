/*
 * Hosts a custom widget in a tile built from a spec that need not be stored. A shared State holds
 * the spec, the functions that make and update views, and a guarded pointer back to the tile. The
 * constructor wraps that State in a definition for the host, whose makeView reads the State when
 * called, so a view made later draws the spec held at that moment. setSpec swaps the spec in the
 * State, then renews the environment if a glass setting changed, then updates the view in place.
 */
#include "CustomDemoTile.h"

#include "CustomWidgetsPaneModel.h"
#include "host/GlassTileModifier.h"
#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetDefinition.h"

#include <QPointer>
#include <QUuid>

namespace qv {

// Shared, because the definition given to the base class needs it before m_state exists.
struct CustomDemoTile::State {
    Spec spec;
    CustomDraftTiles tiles;
    QPointer<CustomDemoTile> host;

    // A report in the view's points, moved into the tile's.
    std::function<void(int, const QRectF&)> mapped(const std::function<void(int, const QRectF&)>& report) const
    {
        if (!report)
            return {};
        // The guarded pointer is copied into the closure, so a report that fires after the tile is
        // gone takes the padding branch instead of touching a dead host.
        return [report, host = host](int index, const QRectF& frame) {
            QTransform t;
            if (host && host->contentView())
                t = host->contentTransform();
            else { // the first layout, before the host holds its view
                const double pad = GlassTileModifier().padding().padding;
                t = QTransform::fromTranslate(pad, pad);
            }
            report(index, t.mapRect(frame));
        };
    }
    CustomDraftTileSpec draft() const
    {
        CustomDraftTileSpec d;
        // Drawn within the view's limits whatever it was handed (rows, depth,
        // texts), under its own id.
        d.draft = spec.definition.sanitized();
        d.draft.id = spec.definition.id;
        d.size = spec.size;
        // One hook is enough to turn the canvas on; the other then stays empty, since mapped()
        // returns an empty function for it.
        d.canvas = bool(spec.rowReport) || bool(spec.areaReport);
        d.rowReport = mapped(spec.rowReport);
        d.areaReport = mapped(spec.areaReport);
        d.filmRows = spec.filmRows;
        d.heldSourcesOnly = spec.heldSourcesOnly;
        return d;
    }
};

// The definition the host draws: the custom kind's, whatever the store holds
// under its id, its view made through the installed drawing.
std::shared_ptr<const WidgetDefinition> CustomDemoTile::definitionOf(const std::shared_ptr<State>& state)
{
    auto out = std::make_shared<WidgetDefinition>();
    const CustomWidgetDefinition& d = state->spec.definition;
    WidgetMetadata& m = out->metadata;
    m.kind = d.kind();
    m.displayName = d.name;
    m.symbol = d.symbol;
    m.allowedSizes = {state->spec.size};
    m.defaultSize = state->spec.size;
    if (state->tiles) {
        // Held weakly, so a definition that outlives the tile does not keep the State alive;
        // makeView then returns null.
        std::weak_ptr<State> weak = state;
        out->makeView = [weak](WidgetSize, const ViewEnvironment& environment) -> TileView* {
            const auto s = weak.lock();
            return s ? s->tiles.make(s->draft(), environment) : nullptr;
        };
    }
    return out;
}

CustomDraftTiles& CustomDraftTiles::installed()
{
    // One set for the whole process, empty and therefore false until someone fills it.
    static CustomDraftTiles tiles;
    return tiles;
}

ViewEnvironment CustomDemoTile::tileEnvironment(const Spec& spec, ViewEnvironment environment)
{
    environment.snapshotMode = environment.snapshotMode || spec.sample;
    // The tile's own liquid flag, never the store's.
    environment.glassLiquidOverride = spec.liquid;
    // Cleared first, because setSpec passes in an environment that already went through here: the
    // fixed glass of the old spec must not stay when the new one drops alwaysGlass.
    environment.glassClearOverride.reset();
    environment.glassStrengthOverride.reset();
    environment.glassTintOverride.reset();
    if (spec.alwaysGlass && !spec.liquid) {
        environment.glassStrengthOverride = 0.5;
        environment.glassClearOverride = false;
        environment.glassTintOverride = GlassTint::dark;
    }
    environment.widgetInstance.reset();
    return environment;
}

// A set that lacks make or update counts as none. The installed set is copied here, so changing it
// later does not reach tiles that already exist.
CustomDemoTile::CustomDemoTile(Spec spec, const ViewEnvironment& environment, QWidget* parent, CustomDraftTiles tiles)
    : CustomDemoTile(std::make_shared<State>(State{std::move(spec), tiles ? std::move(tiles) : CustomDraftTiles::installed(), {}}),
                     environment, parent)
{
}

// The base is initialised before m_state, so it reads `state` while the pointer is still filled;
// the move comes last.
CustomDemoTile::CustomDemoTile(std::shared_ptr<State> state, const ViewEnvironment& environment, QWidget* parent)
    : WidgetHostView(WidgetInstance(QUuid::createUuid(), state->spec.definition.kind(), state->spec.size), false,
                     tileEnvironment(state->spec, environment), parent, definitionOf(state))
    , m_state(std::move(state))
{
    m_state->host = this;
    const QSizeF natural = CustomWidgetsPaneModel::naturalTileSize(m_state->spec.size);
    resize(int(std::ceil(natural.width())), int(std::ceil(natural.height())));
}

CustomDemoTile::~CustomDemoTile() = default;

const CustomDemoTile::Spec& CustomDemoTile::spec() const { return m_state->spec; }

void CustomDemoTile::setSpec(Spec spec)
{
    const bool glass = spec.sample != m_state->spec.sample || spec.liquid != m_state->spec.liquid
        || spec.alwaysGlass != m_state->spec.alwaysGlass;
    m_state->spec = std::move(spec);
    if (glass)
        setEnvironment(tileEnvironment(m_state->spec, environment()));
    // Asked for after setEnvironment, so the view the host holds by then gets the draft. Neither
    // the tile's size nor the host's definition is renewed here, hence the rule of same kind and
    // size.
    if (m_state->tiles && contentView() && !showsMissingView())
        m_state->tiles.update(contentView(), m_state->draft());
}

} // namespace qv
