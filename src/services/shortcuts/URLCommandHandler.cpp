/*
 * Carries out parsed link commands and reports each result as an outcome. A refresh goes straight
 * to its hook, while a set must first pass the user's permission. The live hooks reach the shared
 * preferences, executor and reloader, and the application installs the function that shows the
 * notice. That notice's button leads to openSwitch(), which brings up the settings.
 */
#include "URLCommandHandler.h"

#include "services/ServicesLog.h"
#include "ShortcutActions.h"
#include "services/custom/SourceReloader.h"
#include "model/NoticeHub.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QTimer>

namespace qv {

namespace {
// A function-local static exists from its first use, so a presenter can be installed before or
// after the shared handler is created.
std::function<void(const QString&)>& presenter()
{
    static std::function<void(const QString&)> slot;
    return slot;
}
} // namespace

URLCommandHandler::Hooks URLCommandHandler::live()
{
    // Each hook looks up its target when called, not here, so a changed preference or a newly
    // installed presenter counts from the next link on.
    return Hooks{
        [] { return Preferences::standard().boolValue(QStringLiteral("quorvane.allowURLValues")); },
        [](const QString& value, const QString& name) { return ShortcutActions::shared().setCustomValue(value, name); },
        [](const std::optional<QString>& widget) { return SourceReloader::shared().reload(widget); },
        [](const QString& name) {
            if (presenter())
                presenter()(name);
        },
    };
}

URLCommandHandler& URLCommandHandler::shared()
{
    // Created on first use and never deleted, so no destructor runs for it during static teardown
    // at exit.
    static URLCommandHandler* handler = new URLCommandHandler(live());
    return *handler;
}

URLCommandHandler::URLCommandHandler(Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
}

void URLCommandHandler::setNoticePresenter(std::function<void(const QString&)> present)
{
    presenter() = std::move(present);
}

URLCommandOutcome URLCommandHandler::perform(const URLCommand& command)
{
    // Refreshing changes no value, so it is handled before the permission check and works while
    // setting is off.
    if (command.kind == URLCommand::Kind::refresh) {
        const std::optional<int> count = m_hooks.refresh(command.widget);
        // Only an empty result means that the widget was not found; a count of 0 is still reported
        // as refreshed.
        if (!count) {
            qCInfo(lcURL, "refresh: no custom widget named so (%d characters)",
                   int(Graphemes::count(command.widget.value_or(QString()))));
            return URLCommandOutcome::noSuchWidget(command.widget.value_or(QString()));
        }
        qCInfo(lcURL, "refresh: %d sources", *count);
        return URLCommandOutcome::refreshed(*count);
    }
    if (!m_hooks.allowsValues()) {
        qCInfo(lcURL, "set refused: links may not change values");
        // The flag lives in this handler and is not stored, so a new run can show the notice
        // again. It is set before the hook runs, so a command arriving while the notice is up
        // cannot open a second one.
        if (!m_blockedNoticeShown) {
            m_blockedNoticeShown = true;
            m_hooks.showBlockedNotice(command.name);
        }
        return URLCommandOutcome::refusedByUser();
    }
    // The hook returns an error on failure and nothing on success, so a filled optional is the bad
    // case.
    if (const std::optional<ShortcutError> error = m_hooks.setValue(command.value, command.name)) {
        qCInfo(lcURL, "set failed: the value store refused the name");
        return URLCommandOutcome::failed();
    }
    qCInfo(lcURL, "set a value (%d characters)", int(Graphemes::count(command.value)));
    return URLCommandOutcome::applied();
}

QString URLCommandHandler::blockedNoticeTitle()
{
    return L(QStringLiteral("url.blocked.title"), QStringLiteral("A link wants to change a widget value"));
}

QString URLCommandHandler::blockedNoticeBody(const QString& name)
{
    return L(QStringLiteral("url.blocked.body"),
             QStringLiteral("A link tried to set “%@”. Links can change values in your custom widgets once you allow "
                            "it in Settings & Design under App."),
             name);
}

QString URLCommandHandler::blockedNoticeOpen() { return L(QStringLiteral("url.blocked.open"), QStringLiteral("Open Settings")); }

QString URLCommandHandler::blockedNoticeLater() { return L(QStringLiteral("url.blocked.later"), QStringLiteral("Not Now")); }

void URLCommandHandler::openSwitch()
{
    // Written before the settings open, so the page choice is already in place by then.
    Preferences::standard().setValue(QStringLiteral("quorvane.settings.page"), QStringLiteral("app"));
    if (ShortcutActions::shared().openSettings)
        ShortcutActions::shared().openSettings();
    // The pane request follows 400 ms after the settings were asked to open. The application
    // object is the context, so the call is dropped if that object is destroyed first.
    QTimer::singleShot(400, QCoreApplication::instance(), [] {
        NoticeHub::shared().post(Notices::openPane, {{QStringLiteral("pane"), QStringLiteral("general")}});
    });
}

} // namespace qv
