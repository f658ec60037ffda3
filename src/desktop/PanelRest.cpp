#include "desktop/PanelRest.h"

#include "desktop/DesktopLog.h"
#include "platform/FreedPages.h"
#include "scene/StraightFrames.h"

#include <QBackingStore>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// Qt hands a top-level widget a new backing store only through a private
// setter (as it does when the window is created); an explicit instantiation
// may name it.
using SetStore = void (QWidget::*)(QBackingStore*);
void replaceStore(QWidget* window, QBackingStore* store);
template <SetStore setter>
struct StoreSetter {
    friend void replaceStore(QWidget* window, QBackingStore* store) { (window->*setter)(store); }
};
template struct StoreSetter<&QWidget::setBackingStore>;

} // namespace

// Looks at every window that drew since it last rested, three times a period.
class RestClock : public QObject {
public:
    static RestClock& shared()
    {
        static QPointer<RestClock> clock;
        if (!clock)
            clock = new RestClock(QCoreApplication::instance());
        return *clock;
    }

    void watch(PanelRest* rest)
    {
        if (!m_watched.contains(rest))
            m_watched.append(rest);
        restart();
    }
    void unwatch(PanelRest* rest)
    {
        m_watched.removeOne(rest);
        if (m_watched.isEmpty())
            m_timer.stop();
    }
    // What a window let go of lies amid the heap: its pages go back at the next look.
    void heapFreed() { m_heapFreed = true; }
    void restart()
    {
        int every = 0;
        for (const PanelRest* r : std::as_const(m_watched))
            every = every ? std::min(every, r->periodMs() / 3) : r->periodMs() / 3;
        every = std::max(every, 20);
        if (m_timer.isActive() && every == m_every)
            return;
        m_every = every;
        // Whole seconds, with the program's other slow timers.
        m_timer.start(every, every >= 2000 ? Qt::VeryCoarseTimer : Qt::CoarseTimer, this);
    }

protected:
    using QObject::QObject;
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != m_timer.timerId()) {
            QObject::timerEvent(event);
            return;
        }
        const QList<PanelRest*> watched = m_watched;
        for (PanelRest* r : watched)
            if (m_watched.contains(r))
                r->look();
        // One pass for all that the windows let go of since the last look:
        // at a minute's turn many repaint, each over its own turn of the loop.
        if (std::exchange(m_heapFreed, false))
            platform::FreedPages::handBackSoon();
    }

private:
    QList<PanelRest*> m_watched;
    QBasicTimer m_timer;
    int m_every = 0;
    bool m_heapFreed = false;
};

PanelRest::PanelRest(QWidget* window, std::function<void()> letGo, std::function<void()> sentWhole)
    : QObject(window)
    , m_window(window)
    , m_letGo(std::move(letGo))
    , m_sentWhole(std::move(sentWhole))
{
}

PanelRest::~PanelRest()
{
    if (m_looked)
        RestClock::shared().unwatch(this);
}

void PanelRest::painted()
{
    if (std::exchange(m_resting, false) && !m_restedHidden && m_rested.elapsed() < eachMinuteMs
        && m_periodMs < eachMinuteMs) {
        m_periodMs = eachMinuteMs;
        if (m_looked)
            RestClock::shared().restart();
    }
    m_paintedSince = true;
    m_lastPaint.start();
    if (!m_looked) {
        m_looked = true;
        m_quiet.start();
        RestClock::shared().watch(this);
    }
}

bool PanelRest::repaintsWhole() const
{
    // Frames put straight into the store count as drawing.
    return !m_resting && m_lastPaint.isValid() && m_lastPaint.elapsed() >= m_wholeAfterMs
        && storeKey() == m_syncedKey;
}

void PanelRest::synced(bool whole)
{
    m_syncedKey = storeKey();
    if (!whole)
        return;
    dropDrawnPixels();
    if (m_sentWhole) {
        m_sentWhole();
        RestClock::shared().heapFreed();
    }
}

void PanelRest::setPeriod(int ms)
{
    m_periodMs = ms;
    if (m_looked)
        RestClock::shared().restart();
}

qint64 PanelRest::storeKey() const
{
    // Any drawing into the store's pixels (a painter, or frames written
    // straight into them) moves their key.
    QBackingStore* store = m_window ? m_window->backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device)->cacheKey() : 0;
}

void PanelRest::look()
{
    if (m_window && m_window->isWindow() && !m_window->isVisible()) {
        rest();
        m_restedHidden = m_resting;
        return;
    }
    const qint64 key = storeKey();
    if (std::exchange(m_paintedSince, false) || key != m_seenKey) {
        m_seenKey = key;
        m_quiet.start();
        m_dropped = false;
        m_quietSeen = false;
        // A window that draws each second hands them back every ten seconds:
        // the pages it draws into again come back at once (a fault each),
        // those it does not stay with the server. Over a whole minute a
        // second hand's sweep would bring back every page of its dial.
        if (!m_droppedAt.isValid() || m_droppedAt.elapsed() >= dropEveryMs)
            dropDrawnPixels();
        return;
    }
    if (!m_dropped)
        dropDrawnPixels();
    // Quiet after drawing: what the drawing let go of goes back to the system.
    if (!std::exchange(m_quietSeen, true))
        RestClock::shared().heapFreed();
    if (m_quiet.elapsed() >= m_periodMs)
        rest();
}

bool PanelRest::dropDrawnPixels()
{
    // On X the server's copy of the window is what shows and what an expose
    // shows again: Qt sends only what it has just painted and paints every
    // pixel of a repaint anew, so the store's pixels are not read again
    // before they are drawn, and go back, save frames laid into them that
    // wait for their flush.
    static const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    QBackingStore* store = onX && m_window ? m_window->backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || m_window->paintingActive() || StraightFrames::flushWaiting())
        return false;
    if (!platform::FreedPages::dropPixels(*static_cast<QImage*>(device)))
        return false;
    m_dropped = true;
    m_droppedAt.start();
    qCDebug(lcDesktop) << "A tile's window handed back the pixels it drew.";
    return true;
}

void PanelRest::rest()
{
    if (m_looked) {
        m_looked = false;
        RestClock::shared().unwatch(this);
    }
    m_paintedSince = false;
    m_seenKey = 0;
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (m_resting || !handle || !m_window->isWindow() || m_window->paintingActive())
        return;
    m_resting = true;
    m_restedHidden = false;
    m_rested.start();
    ++m_rests;
    if (m_letGo)
        m_letGo();
    // An empty store of no pixels: Qt finds its size differs from the
    // window's at the next repaint and paints all of it into a store made anew.
    auto* store = new QBackingStore(handle);
    replaceStore(m_window, store);
    store->resize(QSize(0, 0));
    // The pixels and pictures let go of lie amid the heap.
    platform::FreedPages::handBackSoon();
    qCDebug(lcDesktop) << "A tile's window at rest gave back its pixels.";
    if (m_exposes != handle) {
        m_exposes = handle;
        handle->installEventFilter(this);
    }
}

bool PanelRest::eventFilter(QObject* watched, QEvent* event)
{
    // Qt only copies its store to an exposed window with nothing marked to
    // repaint: at rest there is nothing to copy, so the window is marked.
    if (m_resting && event->type() == QEvent::Expose && m_window)
        m_window->update();
    return QObject::eventFilter(watched, event);
}

} // namespace qv
