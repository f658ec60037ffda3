#pragma once

#include "ShortcutError.h"
#include "URLCommands.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// What performing a link's command came to.
struct URLCommandOutcome {
    enum class Kind { refreshed, noSuchWidget, ignored, applied, refusedByUser, failed };
    Kind kind = Kind::failed;
    int sources = 0;                      // refreshed
    QString widget;                       // noSuchWidget
    std::optional<URLCommandError> error; // ignored

    static URLCommandOutcome refreshed(int sources) { return {Kind::refreshed, sources, {}, {}}; }
    static URLCommandOutcome noSuchWidget(const QString& widget) { return {Kind::noSuchWidget, 0, widget, {}}; }
    static URLCommandOutcome ignored(const URLCommandError& error) { return {Kind::ignored, 0, {}, error}; }
    static URLCommandOutcome applied() { return {Kind::applied, 0, {}, {}}; }
    static URLCommandOutcome refusedByUser() { return {Kind::refusedByUser, 0, {}, {}}; }
    static URLCommandOutcome failed() { return {Kind::failed, 0, {}, {}}; }
    friend bool operator==(const URLCommandOutcome&, const URLCommandOutcome&) = default;
};

// Carries out a link's command through four replaceable hooks. Setting values
// by link is off until the user allows it; the first refusal in a run shows a
// notice that leads to the switch, later ones are only logged. Values never
// reach the log, only their lengths. Main thread only.
class URLCommandHandler : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> allowsValues;
        std::function<std::optional<ShortcutError>(const QString& value, const QString& name)> setValue;
        std::function<std::optional<int>(const std::optional<QString>& widget)> refresh;
        std::function<void(const QString& name)> showBlockedNotice;
    };

    // The preference "quorvane.allowURLValues", the Shortcuts executor's value
    // store, the source reloader and the installed notice presenter.
    static Hooks live();
    static URLCommandHandler& shared();
    explicit URLCommandHandler(Hooks hooks, QObject* parent = nullptr);

    URLCommandOutcome perform(const URLCommand& command);
    bool blockedNoticeShown() const { return m_blockedNoticeShown; }

    // The notice's texts, and what its first button does: open the settings
    // on the page with the switch.
    static QString blockedNoticeTitle();
    static QString blockedNoticeBody(const QString& name);
    static QString blockedNoticeOpen();
    static QString blockedNoticeLater();
    static void openSwitch();
    // Shows the notice; installed by the application (nothing without one).
    static void setNoticePresenter(std::function<void(const QString& name)> present);

private:
    Hooks m_hooks;
    bool m_blockedNoticeShown = false;
};

} // namespace qv
