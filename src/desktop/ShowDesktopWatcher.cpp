#include "desktop/ShowDesktopWatcher.h"

#include "desktop/WidgetVisibility.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

Q_LOGGING_CATEGORY(lcShowDesktop, "quorvane.showdesktop")

namespace qv {

ShowDesktopWatcher::ShowDesktopWatcher(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(pollMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ShowDesktopWatcher::tick);
    m_confirm.setSingleShot(true);
    m_confirm.setInterval(pollMilliseconds);
    connect(&m_confirm, &QTimer::timeout, this, &ShowDesktopWatcher::tick);
}

ShowDesktopWatcher& ShowDesktopWatcher::shared()
{
    static ShowDesktopWatcher* watcher = new ShowDesktopWatcher;
    return *watcher;
}

bool ShowDesktopWatcher::showsSetting(const QStringList& arguments, const QString& platformName)
{
    return arguments.contains(QStringLiteral("--show-desktop-option"))
        && !platformName.startsWith(QLatin1String("wayland"));
}

bool ShowDesktopWatcher::showsSetting()
{
    static const bool shows = showsSetting(QCoreApplication::arguments(), QGuiApplication::platformName());
    return shows;
}

void ShowDesktopWatcher::setEnabled(bool enabled)
{
    if (!enabled) {
        m_enabled = false;
        m_timer.stop();
        m_confirm.stop();
        disconnect(m_notice);
        m_lastActive.reset();
        m_pending.reset();
        if (m_visibility)
            m_visibility->request(WidgetVisibility::Source::showDesktop, true);
        return;
    }
    if (m_enabled)
        return;
    m_enabled = true;
    m_lastActive.reset();
    platform::DesktopWindowSystem& system = platform::DesktopWindowSystem::current();
    if (!m_reader && system.showingDesktop())
        // The window manager says when its state changes: nothing wakes in between.
        m_notice = connect(&system, &platform::DesktopWindowSystem::showingDesktopChanged, this,
                           &ShowDesktopWatcher::noticed);
    else
        m_timer.start();
    tick();
}

void ShowDesktopWatcher::noticed()
{
    tick();
    if (m_pending)
        m_confirm.start();
}

void ShowDesktopWatcher::tick()
{
    const bool reading = m_reader ? m_reader() : currentReading(platform::DesktopWindowSystem::current());
    if (!m_lastActive) {
        act(reading);
        return;
    }
    if (reading == *m_lastActive) {
        m_pending.reset();
        return;
    }
    if (m_pending == reading) {
        act(reading);
        return;
    }
    m_pending = reading;
}

void ShowDesktopWatcher::act(bool reading)
{
    m_pending.reset();
    m_lastActive = reading;
    qCInfo(lcShowDesktop, "show desktop %s", reading ? "on" : "off");
    emit acted(reading);
    if (m_visibility)
        m_visibility->request(WidgetVisibility::Source::showDesktop, reading);
}

bool ShowDesktopWatcher::currentReading(const platform::DesktopWindowSystem& system)
{
    if (const std::optional<bool> showing = system.showingDesktop())
        return *showing;
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.append(s->geometry());
    const Summary summary = windowSummary(system.clientList(), screens, QCoreApplication::applicationPid());
    return summary.sliver > 0 && summary.onScreen == 0;
}

ShowDesktopWatcher::Summary ShowDesktopWatcher::windowSummary(const QList<platform::ListedWindow>& windows,
                                                              const QList<QRect>& screens, qint64 ownPid)
{
    Summary summary;
    for (const platform::ListedWindow& w : windows) {
        if (!w.normal || w.hidden || (w.pid != 0 && w.pid == ownPid) || w.opacity <= 0.01)
            continue;
        if (w.geometry.width() <= 120 || w.geometry.height() <= 80)
            continue;
        double covered = 0;
        for (const QRect& s : screens) {
            const QRect i = s.intersected(w.geometry);
            if (!i.isEmpty())
                covered += double(i.width()) * double(i.height());
        }
        const double fraction = covered / (double(w.geometry.width()) * double(w.geometry.height()));
        if (fraction > 0.5)
            ++summary.onScreen;
        else if (fraction > 0)
            ++summary.sliver;
    }
    return summary;
}

} // namespace qv
