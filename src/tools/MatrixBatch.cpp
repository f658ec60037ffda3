/*
 * Turns a JSON array of item descriptions into one PNG per item and reports each result through a
 * callback. The whole file is checked first; then preferences are seeded and the clocks pinned,
 * and only then are the items drawn one by one. Each item gets its own stores and theme, a
 * backdrop and at most one foreground widget on a canvas, which the picture writer renders and
 * saves. The wallpaper cache, the seeded preferences and the pinned clocks carry over from item to
 * item, and a failed item does not stop those after it.
 */
#include "tools/MatrixBatch.h"
#include "platform/FileBytes.h"

#include "host/GlassTileModifier.h"
#include "host/LiquidGlassTileBackground.h"
#include "host/WidgetHostView.h"
#include "look/GlassStyle.h"
#include "look/ThemeColor.h"
#include "look/ThemeStore.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetMetadata.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "settings/Preferences.h"
#include "time/SceneClock.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "tools/BoardComposition.h"
#include "tools/CaptureStores.h"
#include "tools/JsonText.h"
#include "tools/PictureWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QUuid>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv::MatrixBatch {

namespace {

using Json = nlohmann::json;
constexpr double kBatchMargin = 24;
// Qt counts this limit in mebibytes and refuses an image that needs more. At 4 bytes a pixel it
// leaves room for 8192 × 8192 pixels.
constexpr int kWallpaperAllocationMB = 256;

// The deepest nesting of arrays and objects, strings skipped.
int nesting(const QByteArray& text)
{
    // Works on the raw text, so that run can refuse deep input before a document tree is built.
    // Whether brackets match is left to the parser. For example, [{"a":"[["}] gives 2, because the
    // brackets inside the string do not count.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

// Null when the key is absent. The pointer leads into the item and is good only as long as the
// item is. A JSON null is found here, but the typed readers below treat it as absent, like any
// other value of the wrong type.
const Json* member(const Json& item, const char* key)
{
    const auto it = item.find(key);
    return it == item.end() ? nullptr : &*it;
}
std::optional<QString> text(const Json& item, const char* key)
{
    const Json* v = member(item, key);
    return v && v->is_string() ? std::optional<QString>(QString::fromStdString(v->get<std::string>())) : std::nullopt;
}
std::optional<bool> flag(const Json& item, const char* key)
{
    const Json* v = member(item, key);
    return v && v->is_boolean() ? std::optional<bool>(v->get<bool>()) : std::nullopt;
}
std::optional<double> number(const Json& item, const char* key)
{
    // Whole numbers and fractions both count; a string such as "2" does not, and leaves the caller
    // with its default.
    const Json* v = member(item, key);
    return v && v->is_number() ? std::optional<double>(v->get<double>()) : std::nullopt;
}
// An object whose values are all strings; anything else counts as absent.
std::optional<WidgetSettings> settingsOf(const Json& item)
{
    const Json* v = member(item, "settings");
    if (!v || !v->is_object())
        return std::nullopt;
    WidgetSettings out;
    for (auto it = v->begin(); it != v->end(); ++it) {
        // One value of another type discards the whole set, not just its own entry:
        // {"a":"1","b":2} yields nothing, while an empty object yields an empty set.
        if (!it.value().is_string())
            return std::nullopt;
        out.insert(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
    }
    return out;
}

// Each wallpaper file read once per run; a failed read is kept as failed.
class WallpaperCache {
public:
    std::optional<QImage> picture(const QString& path)
    {
        if (const auto it = m_pictures.constFind(path); it != m_pictures.constEnd())
            return *it;
        // Stays empty for a missing file or a failed decode and is stored all the same, so later
        // items naming that path fail without another read. The key is the path as written, so two
        // spellings of one file are read separately.
        std::optional<QImage> loaded;
        if (QFileInfo(path).isFile()) {
            QImageReader reader(path);
            // The limit is static in QImageReader: it holds for the whole process, not just for
            // this reader.
            reader.setAllocationLimit(kWallpaperAllocationMB);
            QImage image = reader.read();
            if (!image.isNull())
                loaded = image;
        }
        m_pictures.insert(path, loaded);
        return loaded;
    }

private:
    QHash<QString, std::optional<QImage>> m_pictures;
};

// The empty glass tile, liquid glass refracting the backdrop as a tile's does.
class ChromeOnly : public QWidget {
public:
    ChromeOnly(GlassTileModifier modifier, std::optional<LiquidBackdropSource> backdrop, QWidget* parent)
        : QWidget(parent), m_modifier(std::move(modifier)), m_backdrop(std::move(backdrop))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double scale = p.device()->devicePixelRatioF();
        const QRectF glass(rect());
        // Liquid glass needs its placement over the backdrop worked out first and is painted
        // through a callback that the modifier's underlay takes; the other backgrounds need
        // neither. The overlay follows the underlay in both cases.
        if (m_modifier.background() == GlassTileModifier::Background::liquid) {
            LiquidGlassParams params;
            params.size = glass.size();
            params.cornerRadius = m_modifier.corner;
            params.lightGlass = m_modifier.lightGlass();
            const auto placement = LiquidGlassTileBackground::place(m_backdrop, this, glass, params, true);
            m_modifier.paintUnderlay(p, glass, scale,
                                     [&](QPainter& q, const QRectF& r) { m_liquid.paint(q, r, placement); });
        } else {
            m_modifier.paintUnderlay(p, glass, scale);
        }
        m_modifier.paintOverlay(p, glass, scale);
    }

private:
    GlassTileModifier m_modifier;
    std::optional<LiquidBackdropSource> m_backdrop;
    LiquidGlassTileBackground m_liquid;
};

// The backdrop bitmap (left out when bare) with the foreground 24 points in.
class MatrixCanvas : public QWidget {
public:
    MatrixCanvas(QSizeF canvas, QImage backdrop, bool drawBackdrop)
        : m_canvas(canvas), m_backdrop(std::move(backdrop)), m_draw(drawBackdrop)
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        // The same name that drawItem gives the liquid backdrop source; change the two together.
        setProperty("qvCoordinateSpace", QStringLiteral("matrix"));
    }
    // The picture writer takes the size from this hint, in points and rounded up: a canvas 208.5
    // wide asks for 209.
    QSize sizeHint() const override { return {int(std::ceil(m_canvas.width())), int(std::ceil(m_canvas.height()))}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_draw || m_backdrop.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(), m_canvas), m_backdrop);
    }

private:
    QSizeF m_canvas;
    QImage m_backdrop;
    bool m_draw;
};

// The widget's own view alone, padded, at its unscaled size, scaled by the tile's scale.
class BareView : public QWidget {
public:
    BareView(TileView* view, double tileScale, QSizeF unscaled, double padding, QWidget* parent)
        : QWidget(parent), m_view(view), m_scale(tileScale), m_unscaled(unscaled), m_padding(padding)
    {
        // The holder is a window of its own that stays off the screen. It takes over ownership of
        // the view and keeps it laid out at the unscaled size, whatever size this widget is given.
        m_holder.setAttribute(Qt::WA_DontShowOnScreen);
        m_holder.resize(unscaled.toSize());
        view->setParent(&m_holder);
        // With a padding of 10, an unscaled size of 200 × 100 leaves the view 180 × 80 at (10,
        // 10).
        view->setGeometry(QRectF(padding, padding, unscaled.width() - 2 * padding, unscaled.height() - 2 * padding).toRect());
        m_holder.show();
        // Changing a widget's parent hides it, so the view has to be shown explicitly or the
        // render would leave it out.
        view->show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The painter is scaled, not the view, so the view's layout does not change with the tile
        // scale: 200 points at a scale of 1.5 cover 300.
        p.scale(m_scale, m_scale);
        m_holder.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }

private:
    QWidget m_holder;
    TileView* m_view;
    double m_scale;
    QSizeF m_unscaled;
    double m_padding;
};

bool drawItem(const Json& item, WallpaperCache& wallpapers)
{
    const auto kind = text(item, "kind");
    const auto sizeText = text(item, "size");
    const auto path = text(item, "path");
    // These three members are required; the others may be missing.
    if (!kind || !sizeText || !path)
        return false;
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(*kind);
    const auto size = widgetSizeFromRaw(*sizeText);
    if (!definition || !size)
        return false;
    // Accepts scales above 0 up to and including 8. The finite test comes first because a NaN
    // would pass both comparisons.
    const double scale = number(item, "outputScale").value_or(2);
    if (!std::isfinite(scale) || scale <= 0 || scale > 8)
        return false;

    // The stores are declared before the canvas, so the views, whose environment points at the
    // theme and the clock, are destroyed first.
    CaptureStores::Spec spec;
    spec.themeID = text(item, "theme");
    spec.starterGrid = true;
    auto stores = CaptureStores::make(spec);
    if (!stores)
        return false;
    ThemeStore& theme = *stores->theme;
    if (const auto uniform = flag(item, "uniformColors"))
        theme.setUniformColors(*uniform);
    // Applied after the stores have been made with the chosen theme, so it replaces that theme's
    // accent and leaves the other colours alone.
    if (const auto accent = text(item, "accent")) {
        const ThemeColor color = ThemeColor::fromHex(*accent, 1);
        theme.update([&](Theme& t) {
            t.accent = color;
            t.id = QStringLiteral("custom");
            t.name = QStringLiteral("Custom");
        });
    }
    // The store's own flag, so that nothing carries over to the next item.
    theme.setExactColors(flag(item, "exact").value_or(false));
    theme.setGlassStyle(GlassStyles::fromRaw(text(item, "glass").value_or(QString())).value_or(GlassStyle::frosted));
    const bool dark = flag(item, "dark").value_or(true);
    // The starting value: a "tint" that is missing or not recognised leaves it in place. A
    // strength is clamped, so 1.7 becomes 1, while a missing one leaves the store's own value.
    theme.setGlassTint(GlassTint::automatic);
    if (const auto strength = number(item, "strength"); strength && std::isfinite(*strength))
        theme.setGlassStrength(std::clamp(*strength, 0.0, 1.0));
    if (const auto tintText = text(item, "tint"))
        if (const auto tint = GlassTints::fromRaw(*tintText))
            theme.setGlassTint(*tint);

    WidgetInstance instance(QUuid::createUuid(), *kind, *size, 0, 0, -1, -1, {}, {}, settingsOf(item));
    const QSizeF tile = instance.pixelSize();
    // A tile 160 points wide gives a canvas of 160 + 2 × 24 = 208 points, which is 416 pixels at
    // scale 2.
    const QSizeF canvas(tile.width() + 2 * kBatchMargin, tile.height() + 2 * kBatchMargin);
    const bool bare = flag(item, "bare").value_or(false);
    const bool demo = !flag(item, "noDemo").value_or(false);

    std::optional<QImage> wallpaper;
    // A wallpaper that is named but cannot be read fails the item; the picture is not drawn with
    // another backdrop instead.
    if (const auto wallpaperPath = text(item, "wallpaperPath")) {
        wallpaper = wallpapers.picture(*wallpaperPath);
        if (!wallpaper)
            return false;
    }
    // Rendered for a bare picture too: the canvas then leaves it out, but the environment still
    // offers it to liquid glass.
    const QImage backdrop = BoardComposition::renderBackdrop(canvas, wallpaper, scale);
    if (backdrop.isNull())
        return false;

    ViewEnvironment env;
    env.snapshotMode = true;
    env.showsDemoContent = demo;
    env.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
    env.themeStore = &theme;
    env.tickerReference = stores->clock.get();
    // Drawn live or as samples, a tile in a picture never acts.
    env.services = ApplicationTileServices::forPreviews();
    env.pinnedTime = SnapshotClock::pinned();
    env.liquidBackdrop = LiquidBackdropSource::fromImage(backdrop, scale, QStringLiteral("matrix"));

    MatrixCanvas root(canvas, backdrop, !bare);
    const QRect foreground{int(kBatchMargin), int(kBatchMargin), int(std::ceil(tile.width())), int(std::ceil(tile.height()))};
    // The first flag that is set wins: backdropOnly, then chromeOnly, then bare; with none of them
    // the full hosted tile is drawn. The canvas tests bare separately, so chromeOnly together with
    // bare gives the glass without a backdrop behind it. The canvas owns the widget made here.
    if (flag(item, "backdropOnly").value_or(false)) {
        // nothing over the backdrop
    } else if (flag(item, "chromeOnly").value_or(false)) {
        GlassTileModifier glass;
        glass.theme = theme.themed();
        glass.strength = theme.glassStrength();
        glass.clear = theme.glassClear();
        glass.liquid = theme.glassLiquid();
        glass.corner = theme.tileCorner();
        glass.outlineWidth = theme.outlineWidth();
        glass.outlineColorName = theme.outlineColor();
        glass.dark = dark;
        auto* chrome = new ChromeOnly(glass, env.liquidBackdrop, &root);
        chrome->setGeometry(foreground);
    } else if (bare) {
        if (!definition->makeView)
            return false;
        // No host wraps the view here, so its instance, theme and font design are filled into a
        // copy of the environment.
        ViewEnvironment own = env;
        own.widgetInstance = instance;
        own.widgetTheme = theme.themed();
        own.fontDesign = kit::Design::Rounded;
        TileView* view = definition->makeView(instance.size, own);
        if (!view)
            return false;
        const WidgetMetadata& m = definition->metadata;
        const double padding = m.fullBleed || m.chromeless ? 0 : 10;
        auto* shown = new BareView(view, instance.scale(), instance.nominalPixelSize(), padding, &root);
        shown->setGeometry(foreground);
    } else {
        auto* host = new WidgetHostView(instance, false, env, &root);
        host->setGeometry(foreground);
    }
    // Only a bare picture keeps transparency; the others are written opaque.
    return PictureWriter::writePNG(&root, *path, scale, !bare);
}

} // namespace

QString resultLine(bool ok, const QByteArray& pathJson)
{
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // For example, true with the JSON text "a/b.png" gives {"ok":true,"path":"a\/b.png"}. The
    // parse below is told not to throw.
    line["ok"] = ok;
    line["path"] = pathJson.isEmpty() ? nlohmann::ordered_json("?")
                                      : nlohmann::ordered_json::parse(pathJson.toStdString(), nullptr, false);
    return JsonText::compactSorted(line);
}

bool run(const QString& path, const std::function<void(const QString&)>& line)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    // The size is tested again on the bytes actually read, since the file may have grown after the
    // first check.
    const QByteArray bytes = platform::readUpTo(file, maxFileBytes);
    if (bytes.size() > maxFileBytes || nesting(bytes) > maxNesting)
        return false;
    const Json batch = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (batch.is_discarded() || !batch.is_array())
        return false;
    // The whole array is checked before anything is seeded, so a wrong element at the end still
    // leaves preferences and clocks untouched.
    for (const Json& item : batch)
        if (!item.is_object())
            return false;

    // The run's seeds live in the volatile overlay and are never saved.
    Preferences& preferences = Preferences::standard();
    // Has to come before the first setValue, or the seeds would reach the stored preferences.
    preferences.setVolatileOverlay(true);
    preferences.setValue(QStringLiteral("quorvane.speedtest.history"), QByteArray());
    preferences.setValue(QStringLiteral("quorvane.btdevices.remembered"), QByteArray());
    preferences.setValue(QStringLiteral("quorvane.toolbox.awakeUntil"), 0);
    preferences.setValue(QStringLiteral("homeassistant.url"), QString());
    // drawItem reads the pinned time for each environment, so the clocks are set before the loop.
    SnapshotClock::setPinned(QDateTime::fromSecsSinceEpoch(pinnedSeconds, Qt::UTC));
    SceneClock::setSnapshotTime(0);

    WallpaperCache wallpapers;
    // Stays true for an empty array, which therefore succeeds without printing a line.
    bool all = true;
    for (const Json& item : batch) {
        bool ok = false;
        {
            // One scope per item: its stores, views and pictures go before the next.
            ok = drawItem(item, wallpapers);
        }
        // Taken from the raw member, not from the text reader, so an item with "path": 5 fails but
        // is still reported with 5.
        const auto raw = item.find("path");
        line(resultLine(ok, raw == item.end() ? QByteArray() : QByteArray::fromStdString(raw->dump(-1, ' ', false, Json::error_handler_t::replace))) +
             QLatin1Char('\n'));
        all = all && ok;
    }
    return all;
}

} // namespace qv::MatrixBatch
