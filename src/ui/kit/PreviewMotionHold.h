#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QTimer;
class QWidget;

namespace qv {

// Where live scrolls and live resizes are reported from. Scroll areas are
// told apart by identity; the hold itself decides which windows count.
class MotionHoldSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void scrollStarted(QObject* scrollArea);
    void scrollEnded(QObject* scrollArea);
    void resizeStarted(QWidget* window);
    void resizeEnded(QWidget* window);
};

// Tells the settings window's previews to hold still: `held` is true while a
// scroll area of the settings window scrolls or the window is being resized.
// A watchdog releases everything 8 s after the last counted notice, so a lost
// end never leaves previews frozen. `held` is published only when it changes.
class PreviewMotionHold : public QObject {
    Q_OBJECT
public:
    // The property that marks the settings window.
    static constexpr const char* windowMark = "qvSettingsWindow";
    static constexpr int watchdogMs = 8000;
    // Starts a single-shot call after `ms` and answers how to cancel it.
    using Schedule = std::function<std::function<void()>(int ms, std::function<void()> fire)>;

    explicit PreviewMotionHold(Schedule schedule = {}, QObject* parent = nullptr);
    ~PreviewMotionHold() override;

    static bool isSettingsWindow(const QWidget* window);
    // The hold a settings window owns (a direct child); null for any other window.
    static PreviewMotionHold* of(const QWidget* window);
    bool held() const { return m_held; }
    // Listens to a source for as long as both live.
    void follow(MotionHoldSource* source);

    void scrollStarted(QObject* scrollArea);
    void scrollEnded(QObject* scrollArea);
    void resizeStarted(QWidget* window);
    void resizeEnded(QWidget* window);

signals:
    void heldChanged(bool held);

private:
    void update();
    void release();

    Schedule m_schedule;
    bool m_held = false;
    bool m_resizing = false;
    QSet<const void*> m_scrolling;
    std::function<void()> m_cancelWatchdog;
};

// The Linux source: an event filter over the application that turns
// scroll-bar presses and releases, wheel phases (a wheel without phases ends
// 200 ms after its last event) and a window's resize events (ending 250 ms
// after the last) into starts and ends.
class ScrollResizeSource : public MotionHoldSource {
    Q_OBJECT
public:
    static constexpr int wheelQuietMs = 200;
    static constexpr int resizeQuietMs = 250;

    explicit ScrollResizeSource(QObject* parent = nullptr);
    ~ScrollResizeSource() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wheelActive(QObject* area);

    QSet<QObject*> m_wheeling;
    QHash<QObject*, QTimer*> m_wheelQuiet;
    QHash<QWidget*, QTimer*> m_resizeQuiet;
};

} // namespace qv
