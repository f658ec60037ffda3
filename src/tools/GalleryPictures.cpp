/*
 * Draws three pages of the app's windows, the browse page, the gallery and the appearance page,
 * into PNG files. Each function makes its own stores, builds an environment that points into them,
 * wraps the page in a frame of fixed width and passes the frame to one shared writing step. The
 * environments hold plain pointers, so stores and settings are declared before the frame and
 * outlive it. Missing stores or a failed write come back as a failed result with the reason.
 */
#include "tools/GalleryPictures.h"

#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "services/ApplicationTileServices.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/appearance/AppearanceSettingsView.h"
#include "ui/gallery/WidgetGalleryViews.h"
#include "ui/kit/UIStyle.h"

#include <QLayout>
#include <QVBoxLayout>

namespace qv::GalleryPictures {

namespace {

// A page at a fixed width and the height its content needs there.
class WidthFrame : public QWidget {
public:
    WidthFrame(QWidget* page, int pageWidth, const Theme& chrome) : m_width(pageWidth)
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        UI::applyChrome(this, chrome, true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // The layout makes the page a child of this frame, which then deletes it; that is why
        // callers can pass a bare `new`.
        column->addWidget(page);
        setFixedWidth(pageWidth);
    }
    // Asks the layout for the height at this width, so content that wraps is counted in full. It
    // relies on the layout installed by the constructor.
    QSize sizeHint() const override { return {m_width, layout()->totalHeightForWidth(m_width)}; }

private:
    int m_width;
};

// Fills the parts the two gallery pages share. The window look is set twice, for the page and for
// its tiles, and the tiles' colour scheme follows the same flag, so callers must pass a `chrome`
// and a `dark` that agree.
GalleryEnvironment environment(const CaptureStores& stores, const Theme& chrome, bool dark)
{
    GalleryEnvironment env;
    env.grid = stores.grid.get();
    env.chrome = chrome;
    env.tiles.snapshotMode = true;
    env.tiles.themeStore = stores.theme.get();
    env.tiles.tickerReference = stores.clock.get();
    env.tiles.services = ApplicationTileServices::forPreviews();
    env.tiles.pinnedTime = SnapshotClock::pinned();
    env.tiles.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
    env.tiles.chrome = chrome;
    return env;
}

CaptureResult write(QWidget* frame, const QString& path, double scale)
{
    QString why;
    if (!PictureWriter::writePNG(frame, path, scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace

CaptureResult renderBrowse(const QString& path, bool dark, double scale)
{
    QString why;
    // No theme id is set here, unlike in the other two pictures, so the stores decide the theme.
    CaptureStores::Spec spec;
    spec.starterGrid = true;
    auto stores = CaptureStores::make(spec, &why);
    if (!stores)
        return CaptureResult::failed(why);
    const Theme& chrome = dark ? Theme::appChromeDark() : Theme::appChrome();
    WidthFrame frame(new WidgetGalleryPane(environment(*stores, chrome, dark)), 620, chrome);
    return write(&frame, path, scale);
}

CaptureResult renderGallery(const QString& path, const std::optional<QString>& themeID, double scale, bool darkChrome)
{
    QString why;
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    spec.starterGrid = true;
    auto stores = CaptureStores::make(spec, &why);
    if (!stores)
        return CaptureResult::failed(why);
    const Theme& chrome = darkChrome ? Theme::appChromeDark() : Theme::appChrome();
    WidthFrame frame(new WidgetGalleryView(environment(*stores, chrome, darkChrome)), 760, chrome);
    return write(&frame, path, scale);
}

CaptureResult renderPicker(const QString& path, const std::optional<QString>& themeID, double scale)
{
    QString why;
    // No starter grid is asked for, because the appearance environment takes no grid.
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    auto stores = CaptureStores::make(spec, &why);
    if (!stores)
        return CaptureResult::failed(why);
    // A new settings object over the user's preferences: reads fall through,
    // writes stay in the volatile overlay.
    AppSettings settings(Preferences::standard(), {});
    // Refers to `settings` by address, so that object has to stay declared ahead of the frame.
    AppearanceEnvironment env;
    env.theme = stores->theme.get();
    env.settings = &settings;
    env.ticker = stores->clock.get();
    env.snapshot = true;
    env.dark = true;
    const Theme& chrome = Theme::appChromeDark();
    WidthFrame frame(new AppearanceSettingsView(env, chrome, false, false), 520, chrome);
    return write(&frame, path, scale);
}

} // namespace qv::GalleryPictures
