/*
 * Makes the stores in a fixed order: the private folder first, since the theme and grid files are
 * placed in it, then the volatile preference overlay, the theme, the grid if asked for, and the
 * clock. A failure to get the folder ends the work before any store exists.
 */
#include "CaptureStores.h"

#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/DesktopPreset.h"
#include "model/GridStore.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qv {

// Defaulted here, where the types are complete: unique_ptr needs that to delete classes the header
// only declares.
CaptureStores::CaptureStores() = default;
CaptureStores::CaptureStores(CaptureStores&&) noexcept = default;
CaptureStores& CaptureStores::operator=(CaptureStores&&) noexcept = default;
CaptureStores::~CaptureStores() = default;

std::optional<CaptureStores> CaptureStores::make(const Spec& spec, QString* why)
{
    const auto refuse = [why](const QString& detail) {
        if (why)
            *why = QStringLiteral("no temporary folder for the capture's stores (%1)").arg(detail);
        return std::nullopt;
    };
    // Qt answers an empty path for a temporary folder that does not exist,
    // which would put the stores into the working folder.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty() || !QFileInfo(temp).isDir())
        return refuse(QStringLiteral("the temporary folder does not exist"));
    CaptureStores stores;
    stores.folder = std::make_unique<QTemporaryDir>(QDir(temp).filePath(QStringLiteral("qvn-capture-XXXXXX")));
    if (!stores.folder->isValid())
        return refuse(stores.folder->errorString());
    // Set on the shared preferences before the theme store is made; dropping the stores does not
    // switch it off again.
    Preferences::standard().setVolatileOverlay(true);

    stores.theme = std::make_unique<ThemeStore>(stores.folder->filePath(QStringLiteral("theme.json")));
    stores.theme->setPersistsPreferences(false);
    if (spec.themeID)
        stores.theme->selectPalette(*spec.themeID);
    if (spec.glass == Glass::capture) {
        stores.theme->setGlassStrength(0.7);
        stores.theme->setGlassTint(GlassTint::automatic);
        // Compared with case: "liquid" gives liquid, while "Liquid" or an unset variable leaves
        // frosted.
        const QString glass = qEnvironmentVariable("QVN_GLASS");
        GlassStyle style = GlassStyle::frosted;
        if (glass == QStringLiteral("clear"))
            style = GlassStyle::clear;
        else if (glass == QStringLiteral("liquid"))
            style = GlassStyle::liquid;
        stores.theme->setGlassStyle(style);
    }
    if (spec.starterGrid) {
        stores.grid = std::make_unique<GridStore>(stores.folder->filePath(QStringLiteral("grid.json")));
        stores.grid->replaceLayout(DesktopPreset::starterLayout());
    }
    stores.clock = std::make_unique<TickCoordinator>();
    return stores;
}

} // namespace qv
