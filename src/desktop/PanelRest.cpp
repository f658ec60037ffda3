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
    }

private:
    QList<PanelRest*> m_watched;
    QBasicTimer m_timer;
    int m_every = 0;
};

PanelRest::PanelRest(QWidget* window, std::function<void()> letGo)
    : QObject(window)
    , m_window(window)
    , m_letGo(std::move(letGo))
{
}

PanelRest::~PanelRest()
{
    if (m_looked)
        RestClock::shared().unwatch(this);
}

void PanelRest::painted(const QRegion& region)
{
    if (QWindow* handle = m_window ? m_window->windowHandle() : nullptr)
        watchExposes(handle);
    m_pass += region;
    m_paintedAt.start();
    if (std::exchange(m_resting, false) && m_rested.elapsed() < eachMinuteMs && m_periodMs < eachMinuteMs) {
        m_periodMs = eachMinuteMs;
        if (m_looked)
            RestClock::shared().restart();
    }
    m_paintedSince = true;
    if (!m_looked) {
        m_looked = true;
        m_quiet.start();
        RestClock::shared().watch(this);
    }
}

void PanelRest::setFreshAfter(int ms)
{
    m_freshAfterMs = ms;
    m_freshEverywhere = true;
}

void PanelRest::closePass()
{
    if (m_pass.isEmpty() || !m_window)
        return;
    // Qt sends each rectangle of a part in a buffer of its size: the
    // largest tells what the store keeps.
    const QRect whole = m_window->rect();
    qint64 most = 0;
    for (const QRect& r : m_pass)
        most = std::max(most, qint64(r.width()) * r.height());
    const bool large = most * 4 >= qint64(whole.width()) * whole.height();
    // A pass into a store made anew paints everything, whatever was asked.
    if (!std::exchange(m_forced, false))
        m_lastLarge = large;
    if (large && m_pass != QRegion(whole)) {
        m_bufferLarge = true;
        m_bufferAt.start();
    }
    m_pass = QRegion();
}

bool PanelRest::freshStore()
{
    static const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    const QBackingStore* store = handle ? m_window->backingStore() : nullptr;
    if (!(onX || m_freshEverywhere) || m_resting || !store || !m_window->isWindow() || store->size().isEmpty()
        || m_window->paintingActive() || StraightFrames::flushWaiting())
        return false;
    replaceWithEmptyStore(handle);
    // Marked whole: what shows it (this paint, or the expose after one Qt
    // sets aside for an unmapped window) paints it all.
    m_window->update();
    m_forced = true;
    m_bufferLarge = false;
    m_dropped = false;
    // Its pixels, all drawn, go back at the next look, whether it draws then or not.
    m_droppedAt.invalidate();
    ++m_freshStores;
    qCDebug(lcDesktop) << "A tile's window paints into a store made anew.";
    return true;
}

bool PanelRest::keepsLargeBuffer() const
{
    return m_bufferLarge && m_bufferAt.elapsed() >= m_freshAfterMs;
}

void PanelRest::aboutToPaint()
{
    closePass();
    // A large part drawn again after a quiet spell (a tile drawn whole each
    // minute), or a large part sent a while ago and small ones since.
    const bool quiet = m_paintedAt.isValid() && m_paintedAt.elapsed() >= m_freshAfterMs;
    if ((m_lastLarge && quiet) || keepsLargeBuffer())
        freshStore();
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
    // A window whose store sent a large part a while ago and that Qt is not
    // asked to paint (its frames put straight): drawn whole now.
    closePass();
    if (keepsLargeBuffer())
        freshStore();
    const qint64 key = storeKey();
    if (std::exchange(m_paintedSince, false) || key != m_seenKey) {
        m_seenKey = key;
        m_quiet.start();
        m_dropped = false;
        // A window that draws each second hands them back once a minute: the
        // pages it draws into again come back at once (a fault each), those
        // it does not stay with the server.
        if (!m_droppedAt.isValid() || m_droppedAt.elapsed() >= dropEveryMs)
            dropDrawnPixels();
        return;
    }
    if (!m_dropped)
        dropDrawnPixels();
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
    m_rested.start();
    ++m_rests;
    if (m_letGo)
        m_letGo();
    replaceWithEmptyStore(handle);
    m_bufferLarge = false;
    qCDebug(lcDesktop) << "A tile's window at rest gave back its pixels.";
    watchExposes(handle);
}

void PanelRest::watchExposes(QWindow* handle)
{
    if (m_exposes != handle) {
        m_exposes = handle;
        handle->installEventFilter(this);
    }
}

void PanelRest::replaceWithEmptyStore(QWindow* handle)
{
    // An empty store of no pixels: Qt finds its size differs from the
    // window's at the next repaint and paints all of it into a store made
    // anew, which it sends whole.
    auto* store = new QBackingStore(handle);
    replaceStore(m_window, store);
    store->resize(QSize(0, 0));
    // The pixels, buffers and pictures let go of lie amid the heap.
    platform::FreedPages::handBackSoon();
}

bool PanelRest::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Expose)
        return QObject::eventFilter(watched, event);
    // Qt paints what is marked at an expose too: a pass of its own.
    closePass();
    // Qt only copies its store to an exposed window with nothing marked to
    // repaint: at rest there is nothing to copy, so the window is marked.
    if (m_resting && m_window)
        m_window->update();
    return QObject::eventFilter(watched, event);
}

} // namespace qv
