/*
 * Reads the film's scene names and draws single widget tiles as PNG pictures. The parsers turn a
 * name into a small record, or into nothing when the name does not fit, and the two writers take
 * such a record. Each writer makes its own stores, sets the glass on their theme, lends theme and
 * clock to an environment and puts one tile on a wallpaper stage with a fixed margin. The custom
 * writer first reads and checks the file an environment variable names, so a bad file ends the
 * work before any stores exist.
 */
#include "tools/FilmScenes.h"
#include "platform/FileBytes.h"

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "host/WidgetHostView.h"
#include "look/ThemeStore.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/CaptureWallpaper.h"
#include "tools/PictureWriter.h"
#include "ui/custom/CustomDemoTile.h"
#include "ui/custom/CustomWidgetsPaneModel.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QUuid>

namespace qv::FilmScenes {

namespace {

constexpr int kFilmTileMargin = 32;

// A decimal whole number: an optional sign, then digits, nothing else.
std::optional<qint64> decimal(const QString& text)
{
    // The number conversion alone would also accept leading spaces, which the pattern turns down.
    // Being static, it is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Digits can match the pattern and still not fit: 9223372036854775808 is one too large for 64
    // bits and gives none.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The result is always false, so a caller can set the reason and leave in one return statement. A
// null `why` is allowed.
bool failWith(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

QSizeF spanPoints(WidgetSize size)
{
    const int c = columns(size), r = rows(size);
    // Cells of 96 points with 12 between them: three columns are 3 × 96 + 2 × 12 = 312.
    return {c * 96.0 + (c - 1) * 12.0, r * 96.0 + (r - 1) * 12.0};
}

} // namespace

std::optional<WidgetScene> widgetScene(const QString& name)
{
    if (!name.startsWith(QLatin1String("w:")))
        return std::nullopt;
    QString rest = name.mid(2);
    // Extra leading colons are dropped, so "w::clock" reads like "w:clock", while "w:" and "w:::"
    // leave nothing and give no scene.
    while (rest.startsWith(QLatin1Char(':')))
        rest.remove(0, 1);
    if (rest.isEmpty())
        return std::nullopt;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    WidgetScene scene;
    scene.kind = colon < 0 ? rest : rest.left(colon);
    // Only the first colon splits. Everything after it goes to the size lookup as one text, and a
    // text that names no size leaves the size unset rather than rejecting the scene.
    if (colon >= 0)
        scene.size = widgetSizeFromRaw(rest.mid(colon + 1));
    return scene;
}

std::optional<CustomScene> customScene(const QString& name)
{
    if (!name.startsWith(QLatin1String("custom:")))
        return std::nullopt;
    // Empty pieces are skipped, so "custom::3" equals "custom:3". Pieces after the second are
    // ignored.
    const QStringList pieces = name.mid(7).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const auto number = decimal(pieces.first());
    if (!number)
        return std::nullopt;
    CustomScene scene;
    scene.number = *number;
    if (pieces.size() > 1)
        scene.size = widgetSizeFromRaw(pieces.at(1)).value_or(WidgetSize::wideTall);
    return scene;
}

qint64 shotNumber(const QString& name)
{
    // Drops five characters without looking at them, so the caller must already have matched the
    // prefix. "shot:12" gives 12; "shot:" and "shot:x" give 0.
    return decimal(name.mid(5)).value_or(0);
}

bool writeWidget(const QString& path, const WidgetScene& scene, const std::optional<QString>& themeID, double scale,
                 const GlassOptions& glass, const std::optional<WidgetSettings>& settings, QString* why)
{
    const auto definition = WidgetRegistry::definition(scene.kind);
    if (!definition) {
        if (why)
            *why = QStringLiteral("unknown widget kind");
        return false;
    }
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    spec.starterGrid = true;
    auto stores = CaptureStores::make(spec, why);
    if (!stores)
        return false;
    stores->theme->setGlassClear(glass.clear);
    // A strength is applied here even with clear glass, and without one the theme's own value
    // stays.
    if (glass.strength)
        stores->theme->setGlassStrength(std::clamp(*glass.strength, 0.0, 1.0));

    const WidgetSize size = scene.size.value_or(definition->metadata.defaultSize);
    const QSizeF frame = spanPoints(size);
    // The instance applies the retired-kind rule: the weather dashboard is the
    // extra-large weather tile, in the frame asked for.
    WidgetInstance instance(QUuid::createUuid(), scene.kind, size);
    // Given settings replace the instance's whole set; nothing is merged.
    if (settings)
        instance.settings = *settings;

    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.themeStore = stores->theme.get();
    environment.tickerReference = stores->clock.get();
    environment.services = ApplicationTileServices::forPreviews();
    environment.pinnedTime = SnapshotClock::pinned();

    // The margin counts on both sides: a tile 204 points wide gets a stage of 268. The stage comes
    // after the stores, so it is gone before the theme and clock its tile uses.
    CaptureWallpaper stage(QSizeF(frame.width() + 2 * kFilmTileMargin, frame.height() + 2 * kFilmTileMargin));
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    auto* tile = new WidgetHostView(instance, false, environment);
    stage.place(tile, QRect(kFilmTileMargin, kFilmTileMargin, int(frame.width()), int(frame.height())));
    return PictureWriter::writePNG(&stage, path, scale, true, why);
}

bool writeCustom(const QString& path, const CustomScene& scene, const std::optional<QString>& themeID, double scale,
                 const GlassOptions& glass, QString* why)
{
    const QString file = qEnvironmentVariable("QVN_CUSTOM_JSON");
    if (file.isEmpty())
        return failWith(why, QStringLiteral("QVN_CUSTOM_JSON is not set"));
    // A regular file only (after links): no device, pipe or folder is opened.
    const QFileInfo info(file);
    const QFileInfo target(info.isSymLink() ? info.symLinkTarget() : file);
    if (!target.exists() || !target.isFile())
        return failWith(why, QStringLiteral("QVN_CUSTOM_JSON names no regular file"));
    // Turns an oversized file down before it is opened. The bytes are counted again after reading,
    // because the file can change in between. Exactly 1048576 bytes still pass both tests.
    if (target.size() > maxCustomFileBytes)
        return failWith(why, QStringLiteral("QVN_CUSTOM_JSON is larger than 1 MiB"));
    QFile in(target.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly))
        return failWith(why, QStringLiteral("QVN_CUSTOM_JSON cannot be read"));
    const QByteArray bytes = platform::readUpTo(in, maxCustomFileBytes);
    if (bytes.size() > maxCustomFileBytes)
        return failWith(why, QStringLiteral("QVN_CUSTOM_JSON is larger than 1 MiB"));
    // Invalid UTF-8 becomes replacement characters instead of an error, so refusing bad content is
    // left to the decoder.
    auto decoded = CustomWidgetImporter::decode(QString::fromUtf8(bytes));
    if (!std::holds_alternative<CustomWidgetDefinition>(decoded))
        return failWith(why, QStringLiteral("QVN_CUSTOM_JSON holds no custom widget"));
    // Drawn within the view's limits, whatever the file holds.
    const CustomWidgetDefinition decodedDefinition = std::get<CustomWidgetDefinition>(std::move(decoded));
    CustomWidgetDefinition definition = decodedDefinition.sanitized();
    // The id is put back from the decoded definition, so the tile carries the file's id whatever
    // the clean-up does to it.
    definition.id = decodedDefinition.id;

    CaptureStores::Spec spec;
    spec.themeID = themeID;
    auto stores = CaptureStores::make(spec, why);
    if (!stores)
        return false;
    stores->theme->setGlassClear(glass.clear);
    if (glass.strength)
        stores->theme->setGlassStrength(std::clamp(*glass.strength, 0.0, 1.0));

    // The desktop's tile in the film's glass: its rows below the number shown,
    // the later ones unseen in their places (none: the frame and the background alone).
    CustomDemoTile::Spec tile;
    tile.definition = definition;
    tile.size = scene.size;
    tile.sample = true;
    // Clamped while still 64 bits wide, then narrowed: -3 becomes 0 and 5000000 becomes 1048576,
    // so no large number can wrap to a wrong row count.
    tile.filmRows = int(std::clamp<qint64>(scene.number, 0, 1 << 20));
    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.showsDemoContent = true;
    environment.themeStore = stores->theme.get();
    environment.tickerReference = stores->clock.get();
    environment.services = ApplicationTileServices::forPreviews();
    environment.pinnedTime = SnapshotClock::pinned();

    // This size may have fractions. The stage keeps them, while the tile's rectangle is rounded up
    // to whole points so that its edge is not cut.
    const QSizeF frame = CustomWidgetsPaneModel::naturalTileSize(scene.size);
    CaptureWallpaper stage(QSizeF(frame.width() + 2 * kFilmTileMargin, frame.height() + 2 * kFilmTileMargin));
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.place(new CustomDemoTile(std::move(tile), environment),
                QRect(kFilmTileMargin, kFilmTileMargin, int(std::ceil(frame.width())), int(std::ceil(frame.height()))));
    return PictureWriter::writePNG(&stage, path, scale, true, why);
}

} // namespace qv::FilmScenes
