/*
 * Serves the sample pictures of the ready-made desktops from three places in turn: memory, a cache
 * folder on disk, and an installed renderer that fills that folder. The folder's path, made from
 * the program build and the look, is also the key under which a set counts as loaded, being drawn
 * or failed. A request that finds nothing starts a drawing and gets a null image; changed() is the
 * sign to ask again.
 */
#include "PresetArt.h"

#include "GeneralModel.h"
#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/DesktopPreset.h"
#include "settings/AppPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPresetArt, "quorvane.presets")

namespace qv {

namespace {

PresetArt::Renderer& rendererSlot()
{
    // Built at first use, so installing a renderer does not depend on the order in which other
    // files' statics are set up.
    static PresetArt::Renderer renderer;
    return renderer;
}

const QString kFolder = QStringLiteral("desktops");

QString pictureName(const QString& id) { return QStringLiteral("desktop-%1.png").arg(id); }

} // namespace

PresetArt::Look PresetArt::Look::of(const ThemeStore* store)
{
    if (!store)
        return {Theme::defaultTheme().id, GlassStyles::rawValue(GlassStyle::liquid),
                GlassTints::rawValue(ThemeStore::defaultGlassTint)};
    return {store->current().id, GlassStyles::rawValue(store->glassStyle()), GlassTints::rawValue(store->glassTint())};
}

void PresetArt::setRenderer(Renderer renderer) { rendererSlot() = std::move(renderer); }

bool PresetArt::hasRenderer() { return bool(rendererSlot()); }

PresetArt& PresetArt::shared()
{
    static PresetArt art;
    return art;
}

QString PresetArt::buildStamp()
{
    static const QString stamp = [] {
        // A rebuilt program draws its pictures again even under the same version.
        const QFileInfo program(QCoreApplication::applicationFilePath());
        const QString text = QStringLiteral("%1 %2 %3")
                                 .arg(QCoreApplication::applicationVersion())
                                 .arg(program.size())
                                 .arg(program.lastModified().toMSecsSinceEpoch());
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    }();
    return stamp;
}

QString PresetArt::folderFor(const Look& look, const QString& stamp)
{
    // The newlines keep the fields apart: without them "ab" with "c" and "a" with "bc" would give
    // the same key.
    const QString lookText = look.theme + QLatin1Char('\n') + look.glass + QLatin1Char('\n') + look.tint;
    const QString lookKey =
        QString::fromLatin1(QCryptographicHash::hash(lookText.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    return AppPaths::cacheDir() + QLatin1Char('/') + kFolder + QLatin1Char('/') + stamp + QLatin1Char('-') + lookKey;
}

std::optional<QHash<QString, QImage>> PresetArt::readFolder(const QString& folder)
{
    QHash<QString, QImage> pictures;
    const QDir dir(folder);
    for (const DesktopPreset& preset : DesktopPreset::all()) {
        // One missing or unreadable picture rejects the whole folder, so a half-filled one is
        // never shown.
        const QImage image = GeneralModel::samplePicture(dir.filePath(pictureName(preset.id)));
        if (image.isNull())
            return std::nullopt;
        pictures.insert(preset.id, image);
    }
    return pictures;
}

QImage PresetArt::picture(const QString& id, const Look& look)
{
    const QString folder = folderFor(look);
    if (const auto it = m_loaded.constFind(folder); it != m_loaded.constEnd())
        return it->value(id);
    // Tested before the disk is read, so that a folder the renderer is still filling is left
    // alone.
    if (m_drawing.contains(folder) || m_failed.contains(folder))
        return {};
    // Drawn by an earlier run of this build: four small files.
    if (auto pictures = readFolder(folder)) {
        m_loaded.insert(folder, *pictures);
        return pictures->value(id);
    }
    draw(folder, look);
    // Usually still null; a renderer that calls back before it returns has filled m_loaded by now.
    return m_loaded.value(folder).value(id);
}

void PresetArt::draw(const QString& folder, const Look& look)
{
    const Renderer& renderer = rendererSlot();
    // Nothing is marked as failed here, so a later request tries again once a renderer is
    // installed.
    if (!renderer)
        return;
    // Marked before the renderer runs, since its callback takes the mark away again and may come
    // at once.
    m_drawing.insert(folder);
    renderer(folder, look, [this, folder](bool ok, const QString& why) {
        m_drawing.remove(folder);
        // Success counts only if the pictures can be read back; otherwise the folder is marked as
        // failed.
        const auto pictures = ok ? readFolder(folder) : std::nullopt;
        if (!pictures) {
            qCWarning(lcPresetArt, "The ready-made desktops' pictures could not be drawn: %s.",
                      qUtf8Printable(ok ? QStringLiteral("a picture is missing or unreadable") : why));
            m_failed.insert(folder);
            return;
        }
        m_loaded.insert(folder, *pictures);
        dropOtherBuilds(folder);
        emit changed();
    });
}

void PresetArt::dropOtherBuilds(const QString& keep) const
{
    // Pictures of other builds are never shown again; other looks of this build may be.
    const QFileInfo kept(keep);
    // Folder names are stamp, hyphen, look key, and the hex stamp holds no hyphen: "0a1b-22" and
    // "0a1b-33" share a build and both stay, while "9f8e-22" goes.
    const QString stamp = kept.fileName().section(QLatin1Char('-'), 0, 0);
    QDir parent = kept.dir();
    for (const QString& name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name.section(QLatin1Char('-'), 0, 0) != stamp)
            QDir(parent.filePath(name)).removeRecursively();
    }
}

} // namespace qv
