/*
 * Turns a request for an advertisement, screenshot or lock picture into scene inputs and sends
 * them all through one shared routine. That routine finds the scene's maker, builds the stores,
 * lets the maker create a view and writes it to the file. The boxed screenshot also passes a
 * callback that paints its liquid side, which runs after the stores exist and before the view is
 * made.
 */
#include "tools/PromoCaptures.h"

#include "host/WidgetWallpaper.h"
#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "tools/PromoScenes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace qv::PromoCaptures {

namespace {

const QSizeF kLiquidSide(1600, 1000);

// The common frame: the stores, a new settings object, the scene's view, written opaque.
CaptureResult draw(PromoScenes::Scene scene, const QString& path, const std::optional<QString>& themeID,
                   PromoScenes::Inputs inputs, const std::function<std::optional<QString>(PromoScenes::Inputs&)>& extra = {})
{
    // Looked up first, so a scene without a maker is refused before any store is built.
    const PromoScenes::Maker& make = PromoScenes::maker(scene);
    if (!make)
        return CaptureResult::failed(notAvailable);
    QString why;
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    spec.starterGrid = true;
    auto stores = CaptureStores::make(spec, &why);
    if (!stores)
        return CaptureResult::failed(why);
    // Reads fall through to the user's preferences; writes stay in the volatile overlay.
    AppSettings settings(Preferences::standard(), {});
    // These are borrowed pointers. Locals are destroyed in reverse order, so the view made below
    // goes before the stores and settings it may still use.
    inputs.theme = stores->theme.get();
    inputs.clock = stores->clock.get();
    inputs.grid = stores->grid.get();
    inputs.settings = &settings;
    std::optional<CaptureStores> liquidStores;
    // An empty callback skips the second store set. The liquid style is set on that set's theme
    // alone, leaving the main side's theme as it was.
    if (extra) {
        CaptureStores::Spec liquidSpec;
        liquidSpec.themeID = themeID;
        liquidStores = CaptureStores::make(liquidSpec, &why);
        if (!liquidStores)
            return CaptureResult::failed(why);
        liquidStores->theme->setGlassStyle(GlassStyle::liquid);
        // On success the callback must have filled inputs.liquid, because its theme is set through
        // it right afterwards.
        if (auto failed = extra(inputs))
            return CaptureResult::failed(*failed);
        inputs.liquid->theme = liquidStores->theme.get();
    }
    std::unique_ptr<QWidget> view = make(inputs);
    if (!view)
        return CaptureResult::failed(QStringLiteral("the scene could not be made"));
    // Lets Qt treat the widget as shown without a window appearing on the screen.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    if (!PictureWriter::writePNG(view.get(), path, inputs.scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace

// The range is tested on the 64-bit number before it is narrowed. Thus 4294967297 gives 0 rather
// than wrapping round to 1, and -1 and 8 give 0 as well.
int adVariant(qint64 asked) { return asked >= 0 && asked <= 7 ? int(asked) : 0; }

int shotVariant(qint64 asked) { return asked >= 0 && asked <= 5 ? int(asked) : 0; }

bool isStoreKind(const QString& kind)
{
    // The comparison is case-sensitive, so "Live" is not a kind.
    static const QStringList kinds{QStringLiteral("live"), QStringLiteral("grid"), QStringLiteral("themes"),
                                   QStringLiteral("stacks")};
    return kinds.contains(kind);
}

CaptureResult renderAd(const QString& path, qint64 variant, const std::optional<QString>& themeID, double scale)
{
    PromoScenes::Inputs inputs;
    inputs.variant = adVariant(variant);
    inputs.scale = scale;
    return draw(PromoScenes::Scene::ad, path, themeID, inputs);
}

CaptureResult renderShot(const QString& path, qint64 variant, const std::optional<QString>& themeID, bool rich,
                         bool boxfair, double scale)
{
    PromoScenes::Inputs inputs;
    inputs.variant = shotVariant(variant);
    inputs.rich = rich;
    inputs.scale = scale;
    if (!boxfair)
        return draw(PromoScenes::Scene::shot, path, themeID, inputs);
    return draw(PromoScenes::Scene::shot, path, themeID, inputs, [scale](PromoScenes::Inputs& in) -> std::optional<QString> {
        const QSize pixels(int(std::ceil(kLiquidSide.width() * scale)), int(std::ceil(kLiquidSide.height() * scale)));
        if (!std::isfinite(scale) || scale <= 0 || pixels.width() > PictureWriter::MaxPixelSide ||
            pixels.height() > PictureWriter::MaxPixelSide)
            return QStringLiteral("the liquid side is too large");
        QImage image(pixels, QImage::Format_RGB32);
        if (image.isNull())
            return QStringLiteral("the liquid side could not be drawn");
        image.fill(Qt::black);
        QPainter p(&image);
        // Scaled by the painter: an image's pixel ratio below 1 would crop.
        p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing);
        WidgetWallpaper::paint(p, kLiquidSide);
        // The shade is 36 % black at the top edge and fades to nothing at 500 points, half the
        // height. Past its end the gradient keeps its last colour, which is transparent, so the
        // lower half stays as painted.
        QLinearGradient shade(0, 0, 0, kLiquidSide.height() / 2);
        shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.36f));
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
        p.fillRect(QRectF(QPointF(), kLiquidSide), shade);
        // Painting ends before the image is copied into the inputs; QImage makes a full copy of
        // its pixels while a painter is still active on it.
        p.end();
        // The theme stays null here because the second store set belongs to draw, which fills the
        // pointer in when this callback returns.
        in.liquid = PromoScenes::LiquidSide{nullptr, image, scale};
        return std::nullopt;
    });
}

CaptureResult renderStoreShot(const QString& path, const QString& kind, const QString& lang, double scale)
{
    if (!isStoreKind(kind))
        return CaptureResult::failed(QStringLiteral("no store screenshot of that kind"));
    // The kind travels as text in shot; variant and rich keep their defaults.
    PromoScenes::Inputs inputs;
    inputs.shot = kind;
    inputs.lang = lang;
    inputs.scale = scale;
    return draw(PromoScenes::Scene::store, path, std::nullopt, inputs);
}

CaptureResult renderLockShot(const QString& path, const QString& lang, double scale)
{
    PromoScenes::Inputs inputs;
    inputs.lang = lang;
    inputs.scale = scale;
    return draw(PromoScenes::Scene::lockshot, path, std::nullopt, inputs);
}

} // namespace qv::PromoCaptures
