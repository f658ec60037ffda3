#include "CaptureStores.h"

#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/DesktopPreset.h"
#include "model/GridStore.h"
#include "time/TickCoordinator.h"

#include <QDir>
#include <QUuid>

namespace qv {

CaptureStores::CaptureStores() = default;
CaptureStores::CaptureStores(CaptureStores&&) noexcept = default;
CaptureStores::~CaptureStores() = default;

QString CaptureStores::temporaryFile(const QString& prefix)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QDir(QDir::tempPath()).filePath(prefix + uuid + QStringLiteral(".json"));
}

CaptureStores CaptureStores::make(const std::optional<QString>& themeID)
{
    CaptureStores stores;
    stores.theme = std::make_unique<ThemeStore>(temporaryFile(QStringLiteral("qvn-theme-")));
    stores.theme->setPersistsPreferences(false);
    if (themeID)
        stores.theme->selectPalette(*themeID);
    stores.theme->setGlassStrength(0.7);
    stores.theme->setGlassTint(GlassTint::automatic);
    const QString glass = qEnvironmentVariable("QVN_GLASS");
    GlassStyle style = GlassStyle::frosted;
    if (glass == QStringLiteral("clear"))
        style = GlassStyle::clear;
    else if (glass == QStringLiteral("liquid"))
        style = GlassStyle::liquid;
    stores.theme->setGlassStyle(style);

    stores.grid = std::make_unique<GridStore>(temporaryFile(QStringLiteral("qvn-grid-")));
    stores.grid->replaceLayout(DesktopPreset::starterLayout());
    stores.clock = std::make_unique<TickCoordinator>();
    return stores;
}

} // namespace qv
