#pragma once

#include "TrayHooks.h"

#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace qv {

class Preferences;

// The tray item of the single and agent roles: the grid symbol, a menu built
// afresh on each opening, and a one-time hint that says where Quorvane lives.
class StatusBarController : public QObject {
    Q_OBJECT
public:
    static constexpr int hintDurationMs = 9000;
    static QString hintPendingKey() { return QStringLiteral("quorvane.menuHint.pending"); }

    StatusBarController(TrayHooks hooks, Preferences& preferences, QObject* parent = nullptr);
    ~StatusBarController() override;

    // The state the menu shows now, as the next opening builds it.
    TrayMenuInput currentInput() const;
    // Refills the menu; runs on each opening.
    void rebuildMenu();
    QMenu* menu() const { return m_menu; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }

    // Shows the hint once when "quorvane.menuHint.pending" is true.
    void showHintIfPending();
    QWidget* hintWindow() const { return m_hint; }

private:
    TrayHooks m_hooks;
    Preferences& m_preferences;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_menu = nullptr;
    QPointer<QWidget> m_hint;
};

} // namespace qv
