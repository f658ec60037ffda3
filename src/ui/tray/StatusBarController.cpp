/*
 * Runs the tray item: its menu, the left click that opens it and the one-time hint. The menu is
 * not kept up to date in between; each time it is about to show, the current state is gathered
 * from the hooks, TrayMenuModel turns it into entries, and each entry becomes an action tied to a
 * hook. Hooks may be left unset, so they are tested before they are called.
 */
#include "StatusBarController.h"

#include "MenuBarHint.h"
#include "SymbolIcon.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTray, "quorvane.tray")

namespace qv {

StatusBarController::StatusBarController(TrayHooks hooks, Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_preferences(preferences)
{
    m_tray = new QSystemTrayIcon(this);
    m_tray->setIcon(SymbolIcon::make(QStringLiteral("square.grid.2x2.fill")));
    m_tray->setToolTip(QStringLiteral("Quorvane"));
    // QMenu needs a widget as parent and setContextMenu does not take ownership, so the destructor
    // deletes the menu.
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    connect(m_menu, &QMenu::aboutToShow, this, &StatusBarController::rebuildMenu);
    m_tray->setContextMenu(m_menu);
    // A left click opens the same menu.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && !m_menu->isVisible()) {
            const QRect at = m_tray->geometry();
            // Not each platform reports where the tray item is; without a valid rectangle the menu
            // opens at the cursor.
            m_menu->popup(at.isValid() ? at.bottomLeft() : QCursor::pos());
        }
    });
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCWarning(lcTray, "no tray host: the tray item appears once one starts; launching again opens the window");
    m_tray->show();
}

StatusBarController::~StatusBarController()
{
    delete m_menu;
    delete m_hint;
}

TrayMenuInput StatusBarController::currentInput() const
{
    TrayMenuInput input;
    const QDateTime now = QDateTime::currentDateTime();
    if (m_hooks.notice)
        input.notice = m_hooks.notice(now);
    if (m_hooks.visitorCount)
        input.visitorCount = m_hooks.visitorCount();
    if (m_hooks.hotKey)
        std::tie(input.hotKeyText, input.hotKeyModifiers) = m_hooks.hotKey();
    // The test before the call matters, as calling an empty std::function throws. An unset hook
    // reads as false here.
    input.canUndo = m_hooks.canUndo && m_hooks.canUndo();
    input.canRedo = m_hooks.canRedo && m_hooks.canRedo();
    input.updaterRunning = m_hooks.updaterRunning && m_hooks.updaterRunning();
    if (m_hooks.availableUpdate)
        input.availableVersion = m_hooks.availableUpdate();
    return input;
}

void StatusBarController::rebuildMenu()
{
    // Also deletes the actions made last time, and their connections with them, so handlers do not
    // pile up.
    m_menu->clear();
    const TrayMenuInput input = currentInput();
    using Kind = TrayMenuEntry::Kind;
    for (const TrayMenuEntry& entry : TrayMenuModel::build(input)) {
        if (entry.kind == Kind::separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(entry.text);
        action->setEnabled(entry.enabled);
        action->setShortcut(entry.shortcut);
        if (!entry.symbol.isEmpty())
            action->setIcon(SymbolIcon::make(entry.symbol));
        std::function<void()> run;
        switch (entry.kind) {
        case Kind::notice:
            // A feed's title is text: an "&" in it is no mnemonic.
            action->setText(QString(entry.text).replace(QLatin1Char('&'), QStringLiteral("&&")));
            // A notice entry relies on input.notice being set; the body comes from the same input
            // the entries were built from.
            action->setToolTip(input.notice->body);
            run = [this, id = entry.noticeId] {
                if (m_hooks.noticeClicked)
                    m_hooks.noticeClicked(id);
            };
            // The notice is reported as shown while the menu is being built, right before it
            // opens, and so on each opening that lists it.
            if (m_hooks.noticeShown)
                m_hooks.noticeShown(entry.noticeId, QDateTime::currentDateTime());
            break;
        case Kind::open: run = m_hooks.openSettings; break;
        case Kind::toggle:
            run = [this] {
                if (m_hooks.desktopVisible && m_hooks.setDesktopVisible)
                    m_hooks.setDesktopVisible(!m_hooks.desktopVisible());
            };
            break;
        case Kind::undo: run = m_hooks.undo; break;
        case Kind::redo: run = m_hooks.redo; break;
        case Kind::update: run = m_hooks.checkForUpdates; break;
        case Kind::quit: run = m_hooks.quit; break;
        default: break;
        }
        // An unset hook leaves run empty, and the entry then does nothing when chosen. The lambda
        // holds a copy, since run ends with this pass of the loop.
        if (run)
            connect(action, &QAction::triggered, this, [run] { run(); });
    }
}

void StatusBarController::showHintIfPending()
{
    // Both tests must pass; otherwise the method returns without touching the preference.
    if (!m_preferences.holdsBool(hintPendingKey()) || !m_preferences.boolValue(hintPendingKey()))
        return;
    // Cleared before anything is displayed, so a second call returns early.
    m_preferences.setValue(hintPendingKey(), false);
    m_preferences.sync(); // at most once, even when this process ends early
    const QString title = L(QStringLiteral("menuhint.title"), QStringLiteral("I live up here"));
    const QString body = L(QStringLiteral("menuhint.body"),
                           QStringLiteral("Click the icon for settings, to show or hide your widgets and to quit."));
    const QRect at = m_tray->geometry();
    if (at.isValid()) {
        m_hint = MenuBarHint::show(title, body, at);
        // With the window as context, the timer's call is dropped if the user closes the hint
        // first, since closing deletes it.
        QTimer::singleShot(hintDurationMs, m_hint.data(), [hint = m_hint] {
            if (hint)
                hint->close();
        });
    } else {
        // Without a known position there is nothing to anchor a window to, so the tray's own
        // message carries the same text for the same time.
        m_tray->showMessage(title, body, QSystemTrayIcon::Information, hintDurationMs);
    }
    qCInfo(lcTray, "menu hint shown");
}

} // namespace qv
