/*
 * Draws the lock-screen settings pane with a sample arrangement. The showcase widgets are added to
 * a capture grid and marked as shown, then placed automatically, with each position saved in the
 * widget's settings. Only then is the pane built on that grid, inside a frame of fixed width. The
 * event loop is run by hand so that the stills and the height settle before the PNG is written.
 */
#include "tools/LockPanePicture.h"

#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "look/Theme.h"
#include "model/GridLayout.h"
#include "model/GridStore.h"
#include "model/LockScreenPolicy.h"
#include "model/WidgetShowcase.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/kit/UIStyle.h"
#include "ui/lockscreen/LockPane.h"
#include "ui/lockscreen/LockGallery.h"
#include "ui/lockscreen/LockPaneEditor.h"

#include <QCoreApplication>
#include <QLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace qv::LockPanePicture {

namespace {

const QSizeF kPaneScreen(1440, 900);

// The picture's lock screen: one 1440×900 display, both placement rules on.
LockScreenContext lockPaneContext()
{
    LockScreenContext c;
    c.screens = {QRectF(QPointF(), kPaneScreen)};
    c.allowedSizes = &LockScreenContext::registryAllowedSizes;
    return c;
}

class LockPaneFrame : public QWidget {
public:
    static constexpr int pictureWidth = 640;
    LockPaneFrame(QWidget* pane, const Theme& chrome)
    {
        UI::applyChrome(this, chrome, true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(pane);
        setFixedWidth(pictureWidth);
    }
    // The height follows from the fixed width, so it changes whenever the pane's content wraps
    // differently.
    QSize sizeHint() const override { return {pictureWidth, layout()->totalHeightForWidth(pictureWidth)}; }
};

} // namespace

CaptureResult render(const QString& path, bool dark, const QString& page)
{
    QString why;
    auto stores = CaptureStores::make({std::nullopt, CaptureStores::Glass::capture, true}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    GridStore& grid = *stores->grid;
    for (const QString& kind : WidgetShowcase::kinds(Showcase::lockPane)) {
        // A kind the grid does not take is left out, and the picture goes on without it.
        if (const auto made = grid.addFree(kind))
            grid.updateInstance(made->id, [](WidgetInstance& w) { w.setSetting(LockScreenPolicy::key, QStringLiteral("show")); });
    }
    const QHash<QUuid, QPointF> centres = LockScreenLayout::autoArrange(grid.layout().instances, kPaneScreen, lockPaneContext());
    for (const WidgetInstance& i : grid.layout().instances) {
        const auto at = centres.constFind(i.id);
        // An instance that got no place keeps its settings as they are.
        if (at == centres.constEnd())
            continue;
        grid.updateInstance(i.id, [&](WidgetInstance& w) {
            // Settings are strings, so the coordinates are stored with four decimals: 0.5 becomes
            // "0.5000".
            w.setSetting(LockScreenLayout::xKey, QString::asprintf("%.4f", at->x()));
            w.setSetting(LockScreenLayout::yKey, QString::asprintf("%.4f", at->y()));
        });
    }

    // The preferences file lies in the capture stores' own folder, apart from the user's.
    Preferences preferences(stores->folder->filePath(QStringLiteral("preferences.json")));
    AppSettings settings(preferences, {});
    LockPaneEnvironment environment;
    environment.grid = &grid;
    environment.theme = stores->theme.get();
    environment.settings = &settings;
    environment.ticker = stores->clock.get();
    environment.preferences = &preferences;
    environment.context = &lockPaneContext;
    environment.dark = dark;
    environment.pinnedTime = SnapshotClock::pinned();
    const Theme chrome = dark ? Theme::appChromeDark() : Theme::appChrome();
    // Text that names no page opens the arrange page.
    const auto forced = LockPaneModel::pageFromText(page).value_or(LockPaneModel::Page::arrange);
    auto* pane = new LockPane(environment, false, forced, chrome);
    // The layout makes the frame the pane's parent, so the frame deletes it. The frame is declared
    // after the stores, preferences and settings the pane points to, and is therefore destroyed
    // before them.
    LockPaneFrame frame(pane, chrome);
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.resize(frame.sizeHint());
    // The tiles' stills are made on the first passes of the event loop.
    pane->refresh();
    frame.show();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // Events come first in each pass, so that stills requested while they are handled are
        // drawn in the same pass.
        pane->editor()->stills().renderPending();
    }
    // Rows of the gallery follow the width once it is known: settle the height.
    for (int i = 0; i < 3; ++i) {
        // A hidden gallery asks for no extra height.
        const int shortfall = pane->gallery()->isVisible() ? pane->gallery()->shortfall() : 0;
        // With frame and hint both 800 high and a shortfall of 120, the frame grows to 920. Once
        // nothing is short, the height is set back to the hint, and the loop ends early when the
        // two agree. Three passes are the limit.
        const int wanted = std::max(frame.sizeHint().height(), frame.height()) + shortfall;
        if (shortfall == 0 && frame.height() == frame.sizeHint().height())
            break;
        frame.setFixedHeight(shortfall ? wanted : frame.sizeHint().height());
        // The new height must be laid out before the next pass measures the shortfall again.
        QCoreApplication::processEvents();
    }
    if (!PictureWriter::writePNG(&frame, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::LockPanePicture
