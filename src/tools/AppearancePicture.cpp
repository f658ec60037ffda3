/*
 * Builds the appearance settings page over temporary stores and preferences, wraps it in a
 * fixed-width frame and writes that as a PNG without showing a window. Each step that can fail
 * returns its reason at once, before anything later is built.
 */
#include "tools/AppearancePicture.h"

#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/appearance/AppearanceSettingsView.h"
#include "ui/kit/UIStyle.h"

#include <QLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace qv::AppearancePicture {

namespace {

// The page at the picture's width and the height it needs there.
class AppearanceFrame : public QWidget {
public:
    static constexpr int pageWidth = 460;
    AppearanceFrame(QWidget* page, const Theme& chrome)
    {
        UI::applyChrome(this, chrome, true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
        setFixedWidth(pageWidth);
    }
    // The height follows from the fixed width, because the page's content may wrap.
    QSize sizeHint() const override { return {pageWidth, layout()->totalHeightForWidth(pageWidth)}; }
};

} // namespace

CaptureResult render(const QString& path, const std::optional<QString>& themeID, std::optional<double> strength, bool dark)
{
    QString why;
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    auto stores = CaptureStores::make(spec, &why);
    if (!stores)
        return CaptureResult::failed(why);
    // Set before the page is built; without a value the store's own strength stays.
    if (strength)
        stores->theme->setGlassStrength(*strength);
    // The order of these locals matters. They are destroyed in reverse, so the frame and its page
    // go first, then the settings and preferences they use, then the folder that holds the
    // preferences file, and the stores last.
    QTemporaryDir folder;
    if (!folder.isValid())
        return CaptureResult::failed(QStringLiteral("no temporary folder"));
    Preferences preferences(folder.filePath(QStringLiteral("preferences.json")));
    AppSettings settings(preferences, {});
    AppearanceEnvironment environment;
    environment.theme = stores->theme.get();
    environment.settings = &settings;
    environment.ticker = stores->clock.get();
    environment.snapshot = true;
    environment.dark = dark;
    const Theme chrome = Theme::windowChrome(dark, false);
    AppearanceFrame frame(new AppearanceSettingsView(environment, chrome, false, false), chrome);
    // Lets the widget be laid out and rendered without appearing on the screen.
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    if (!PictureWriter::writePNG(&frame, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::AppearancePicture
