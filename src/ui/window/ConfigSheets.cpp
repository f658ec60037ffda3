/*
 * Says which one-time sheets can be shown and builds the requested one as a hidden, window-modal
 * child of the settings window. Buttons act through callbacks placed in a setup struct before the
 * sheet is constructed, and those mostly change the shared ConfigWindowState. The state, not the
 * sheet, thus records that a sheet is closed, and the window root then removes the widget.
 */
#include "ConfigSheets.h"

#include "platform/LoginItem.h"
#include "platform/MotionPreference.h"
#include "settings/AppSettings.h"
#include "scene/ReduceMotion.h"
#include "settings/Preferences.h"
#include "ui/design/GlassIntro.h"
#include "ui/design/GlassLooksIntroView.h"
#include "ui/guide/GuideSheet.h"
#include "ui/whatsnew/WhatsNewSheet.h"
#include "ui/lockscreen/LockIntroSheet.h"
#include "ui/window/ConfigWindowRoot.h"
#include "ui/notices/NoticeWindowParts.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcConfigSheets, "quorvane.ui")

namespace qv::ConfigSheets {

// Keep this in step with make(): a sheet accepted here without a branch there would be opened by
// the state but come back as null.
bool available(ConfigWindowState::Sheet sheet)
{
    if (NoticeWindow::isPromoSheet(sheet))
        return true;
    return sheet == ConfigWindowState::Sheet::firstRunGuide || sheet == ConfigWindowState::Sheet::whatsNew
           || sheet == ConfigWindowState::Sheet::lockScreenIntro || sheet == ConfigWindowState::Sheet::glassIntro;
}

namespace {

// The glass looks introduction: either button ends it; the try button also
// opens the Look page.
QWidget* glassIntro(const SheetRequest& request)
{
    using Sheet = ConfigWindowState::Sheet;
    // The callbacks outlive this call, so they keep the state's address and not the request; the
    // state must outlive the sheet.
    ConfigWindowState* state = &request.state;
    const ConfigWindowRoot::Environment& env = ConfigWindowRoot::environment();
    GlassLooksIntroView::Setup setup;
    setup.theme = env.theme;
    setup.ticker = env.ticker;
    setup.onClose = [state] {
        // Dropping the forced flag sets a button press apart from Escape, whose handler below only
        // closes the sheet.
        state->setGlassIntroForced(false);
        state->closeSheet(Sheet::glassIntro);
    };
    setup.onTry = [state] {
        state->setGlassIntroForced(false);
        state->closeSheet(Sheet::glassIntro);
        state->select(ConfigSection::of(ConfigSection::Kind::appearance));
    };
    auto* sheet = new GlassLooksIntroView(std::move(setup), request.window);
    // Set while the sheet is hidden, because Qt does not apply a changed modality to a window
    // already showing.
    sheet->setWindowModality(Qt::WindowModal);
    // Escape or the window manager's close: dismissed, not seen.
    QObject::connect(sheet, &QDialog::rejected, state, [state] { state->closeSheet(Sheet::glassIntro); });
    qCInfo(lcConfigSheets, "the glass looks introduction shows");
    return sheet;
}

QWidget* lockIntro(const SheetRequest& request)
{
    ConfigWindowState* state = &request.state;
    const ConfigWindowRoot::Environment& env = ConfigWindowRoot::environment();
    LockIntroSheet::Setup setup;
    setup.accent = request.accent;
    // Either source is enough to still the motion; the value is read once, when the sheet is made.
    setup.reduceMotion = platform::MotionPreference::current().reduceMotion() || ReduceMotion::enabled();
    setup.theme = env.theme;
    setup.ticker = env.ticker;
    // "Not now" and "Take a look" both leave the Lock Screen section in view.
    setup.onClose = [state] { state->closeSheet(ConfigWindowState::Sheet::lockScreenIntro); };
    // A copy, so onClose must be assigned first.
    setup.onOpen = setup.onClose;
    auto* sheet = new LockIntroSheet(std::move(setup), request.window);
    sheet->setWindowModality(Qt::WindowModal);
    return sheet;
}

} // namespace

QWidget* make(const SheetRequest& request)
{
    if (NoticeWindow::isPromoSheet(request.sheet))
        return NoticeWindow::makePromoSheet(request.sheet, request.state, request.window, request.accent);
    if (request.sheet == ConfigWindowState::Sheet::whatsNew)
        return WhatsNewSheet::make(request);
    if (request.sheet == ConfigWindowState::Sheet::lockScreenIntro)
        return lockIntro(request);
    if (request.sheet == ConfigWindowState::Sheet::glassIntro)
        return glassIntro(request);
    // What passes this check is the guide, built inline below; any other sheet left over gives
    // null.
    if (request.sheet != ConfigWindowState::Sheet::firstRunGuide)
        return nullptr;
    ConfigWindowState* state = &request.state;
    GuideSheet::Setup setup;
    setup.accent = request.accent;
    setup.reduceMotion = platform::MotionPreference::current().reduceMotion() || ReduceMotion::enabled();
    setup.pinnedTime = guidePinnedTime();
    // The settings can be null, as the root passes none for a static window, or go away while the
    // guide is open; balanced stands in then. The mode itself is read anew at each call.
    setup.energyMode = [settings = QPointer<AppSettings>(state->settings())] {
        return settings ? settings->effectiveEnergyMode() : EnergyMode::balanced;
    };
    setup.hooks.loginEnabled = [] { return platform::LoginItem::isEnabled(); };
    setup.hooks.enableLogin = [] {
        QString why;
        // A failure is only logged, with the reason filled into why; the hook returns nothing to
        // the guide.
        if (!platform::LoginItem::setEnabled(true, QCoreApplication::applicationFilePath(), &why))
            qCWarning(lcConfigSheets, "start at login not set: %s", qPrintable(why));
    };
    setup.hooks.glassSeen = [state] {
        // The window root copies GlassIntro's forced flag into the state when it is built, so both
        // are cleared: with only the state's copy reset, the next window would take the flag up
        // again.
        GlassIntro::setForced(false);
        state->setGlassIntroForced(false);
        Preferences::standard().setValue(QStringLiteral("quorvane.glassIntro.seen"), true);
    };
    setup.hooks.onClose = [state] { state->finishGuide(false); };
    setup.hooks.onTryLooks = [state] { state->finishGuide(true); };
    // Empty unless the root has a live window with a grid store.
    setup.hooks.onSetUpDesktop = request.setUpDesktop;
    auto* sheet = new GuideSheet(std::move(setup), request.window);
    sheet->setWindowModality(Qt::WindowModal);
    return sheet;
}

} // namespace qv::ConfigSheets
