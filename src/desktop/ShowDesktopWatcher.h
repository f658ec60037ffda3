#pragma once

#include "desktop/WidgetVisibility.h"
#include "platform/DesktopWindowSystem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>
#include <optional>

namespace qv {

// Asks the widgets' visibility owner to show the desktop widgets only while
// the window manager shows the desktop, when the user asked for that. Where the window manager announces its Show
// Desktop state, each announcement is read and confirmed 0.3 s later; else it
// polls every 0.3 s. The first reading after enabling is acted on at once, a
// later change only when two readings agree.
class ShowDesktopWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int pollMilliseconds = 300;

    struct Summary {
        qint64 onScreen = 0;
        qint64 sliver = 0;
        friend bool operator==(const Summary&, const Summary&) = default;
    };

    explicit ShowDesktopWatcher(QObject* parent = nullptr);
    static ShowDesktopWatcher& shared();

    // The option is offered only when the application was started with
    // "--show-desktop-option", and never under Wayland.
    static bool showsSetting();
    static bool showsSetting(const QStringList& arguments, const QString& platformName);

    void setVisibility(WidgetVisibility* visibility) { m_visibility = visibility; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Whether it reads on a timer rather than on the window manager's notices.
    bool isPolling() const { return m_timer.isActive(); }
    // One reading and the decision on it.
    void tick();

    // Reads whether the desktop is shown now; tests install their own.
    void setReader(std::function<bool()> reader) { m_reader = std::move(reader); }
    // The window manager's own word when it gives one, else the window summary.
    static bool currentReading(const platform::DesktopWindowSystem& system);
    // Other processes' normal windows that are mostly on a screen, and those
    // that show only as a strip. Windows and screens in the same coordinates.
    static Summary windowSummary(const QList<platform::ListedWindow>& windows, const QList<QRect>& screens,
                                 qint64 ownPid);

    std::optional<bool> lastActive() const { return m_lastActive; }

signals:
    void acted(bool shown);

private:
    void act(bool reading);
    void noticed();

    QPointer<WidgetVisibility> m_visibility;
    bool m_enabled = false;
    QTimer m_timer;
    QTimer m_confirm; // the second reading after a notice
    QMetaObject::Connection m_notice;
    std::optional<bool> m_lastActive;
    std::optional<bool> m_pending;
    std::function<bool()> m_reader;
};

} // namespace qv
