/*
 * Draws the settings pane into a PNG, with its own stores and a preferences file in a temporary
 * folder. The pane sits in a frame of fixed width that works out its own height, and the only
 * thing taken from the user's preferences is which page to show. Objects are declared in the order
 * they depend on each other: folder, stores, preferences, settings, then the frame, so they are
 * destroyed in reverse.
 */
#include "tools/GeneralPicture.h"

#include "desktop/ShowDesktopWatcher.h"
#include "look/Theme.h"
#include "model/GridStore.h"
#include "look/ThemeStore.h"
#include "settings/AppSettings.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "settings/Preferences.h"
#include "tools/PictureWriter.h"
#include "ui/design/SettingsPane.h"
#include "ui/kit/UIStyle.h"

#include <QLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace qv::GeneralPicture {

namespace {

// The pane at the picture's width and the height it needs there.
class GeneralFrame : public QWidget {
public:
    static constexpr int pageWidth = 460;
    GeneralFrame(QWidget* pane, const Theme& chrome)
    {
        UI::applyChrome(this, chrome, true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(pane);
        setFixedWidth(pageWidth);
    }
    // The height comes from the layout at the page width, so a pane with wrapping text is drawn in
    // full.
    QSize sizeHint() const override { return {pageWidth, layout()->totalHeightForWidth(pageWidth)}; }
};

} // namespace

CaptureResult render(const QString& path, bool dark)
{
    // Deletes itself and its content at the end of the function. Declared first, it goes last,
    // after the preferences that use a file in it.
    QTemporaryDir folder;
    if (!folder.isValid())
        return CaptureResult::failed(QStringLiteral("no temporary folder"));
    QString why;
    CaptureStores::Spec spec;
    spec.starterGrid = true;
    auto stores = CaptureStores::make(spec, &why);
    if (!stores)
        return CaptureResult::failed(why);
    // The file does not exist yet in the new folder, so the settings built on it start without
    // stored values.
    Preferences preferences(folder.filePath(QStringLiteral("preferences.json")));
    AppSettings settings(preferences, {});
    GeneralEnvironment environment;
    environment.settings = &settings;
    environment.theme = stores->theme.get();
    environment.grid = stores->grid.get();
    environment.ticker = stores->clock.get();
    environment.live = false;
    environment.showDesktopOption = ShowDesktopWatcher::showsSetting();
    const Theme chrome = Theme::windowChrome(dark, false);
    // The capture's own settings start empty; the page is the user's stored
    // one (or the variable's), read and never written.
    const SettingsPage page = SettingsPages::shown(false, std::nullopt, SettingsPages::snapshotOverride(),
                                                   Preferences::standard().stringValue(SettingsPages::pageKey));
    // The frame's layout takes over the pane and deletes it with the frame.
    GeneralFrame frame(new SettingsPane(environment, chrome, false, page), chrome);
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    if (!PictureWriter::writePNG(&frame, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::GeneralPicture
