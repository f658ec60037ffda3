#include "ConfigSheets.h"

#include "platform/LoginItem.h"
#include "platform/MotionPreference.h"
#include "scene/ReduceMotion.h"
#include "settings/Preferences.h"
#include "ui/guide/GuideSheet.h"
#include "ui/whatsnew/WhatsNewSheet.h"
#include "ui/lockscreen/LockIntroSheet.h"
#include "ui/window/ConfigWindowRoot.h"
#include "ui/notices/NoticeWindowParts.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConfigSheets, "quorvane.ui")

namespace qv::ConfigSheets {

bool available(ConfigWindowState::Sheet sheet)
{
    if (NoticeWindow::isPromoSheet(sheet))
        return true;
    return sheet == ConfigWindowState::Sheet::firstRunGuide || sheet == ConfigWindowState::Sheet::whatsNew
           || sheet == ConfigWindowState::Sheet::lockScreenIntro;
}

namespace {

QWidget* lockIntro(const SheetRequest& request)
{
    ConfigWindowState* state = &request.state;
    const ConfigWindowRoot::Environment& env = ConfigWindowRoot::environment();
    LockIntroSheet::Setup setup;
    setup.accent = request.accent;
    setup.reduceMotion = platform::MotionPreference::current().reduceMotion() || ReduceMotion::enabled();
    setup.theme = env.theme;
    setup.ticker = env.ticker;
    // "Not now" and "Take a look" both leave the Lock Screen section in view.
    setup.onClose = [state] { state->closeSheet(ConfigWindowState::Sheet::lockScreenIntro); };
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
    if (request.sheet != ConfigWindowState::Sheet::firstRunGuide)
        return nullptr;
    ConfigWindowState* state = &request.state;
    GuideSheet::Setup setup;
    setup.accent = request.accent;
    setup.reduceMotion = platform::MotionPreference::current().reduceMotion() || ReduceMotion::enabled();
    setup.pinnedTime = guidePinnedTime();
    setup.hooks.loginEnabled = [] { return platform::LoginItem::isEnabled(); };
    setup.hooks.enableLogin = [] {
        QString why;
        if (!platform::LoginItem::setEnabled(true, QCoreApplication::applicationFilePath(), &why))
            qCWarning(lcConfigSheets, "start at login not set: %s", qPrintable(why));
    };
    setup.hooks.glassSeen = [state] {
        state->setGlassIntroForced(false);
        Preferences::standard().setValue(QStringLiteral("quorvane.glassIntro.seen"), true);
    };
    setup.hooks.onClose = [state] { state->finishGuide(false); };
    setup.hooks.onTryLooks = [state] { state->finishGuide(true); };
    auto* sheet = new GuideSheet(std::move(setup), request.window);
    sheet->setWindowModality(Qt::WindowModal);
    return sheet;
}

} // namespace qv::ConfigSheets
