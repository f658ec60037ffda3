#include "desktop/PanelRest.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>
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

PanelRest::PanelRest(QWidget* window, std::function<void()> letGo)
    : QObject(window)
    , m_window(window)
    , m_letGo(std::move(letGo))
{
}

void PanelRest::painted()
{
    m_resting = false;
    m_paintedSince = true;
    if (!m_check.isActive())
        startCheck();
}

void PanelRest::setPeriod(int ms)
{
    m_periodMs = ms;
    if (m_check.isActive())
        startCheck();
}

void PanelRest::startCheck()
{
    // Whole seconds, with the program's other slow timers: no wake-up of its own.
    m_check.start(m_periodMs, m_periodMs >= 2000 ? Qt::VeryCoarseTimer : Qt::CoarseTimer, this);
}

qint64 PanelRest::storeKey() const
{
    // Any drawing into the store's pixels (a painter, or frames written
    // straight into them) moves their key.
    QBackingStore* store = m_window ? m_window->backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device)->cacheKey() : 0;
}

void PanelRest::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_check.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    const qint64 key = storeKey();
    if (std::exchange(m_paintedSince, false) || key != m_seenKey) {
        m_seenKey = key;
        return;
    }
    rest();
}

void PanelRest::rest()
{
    m_check.stop();
    m_paintedSince = false;
    m_seenKey = 0;
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (m_resting || !handle || !m_window->isWindow() || m_window->paintingActive())
        return;
    m_resting = true;
    ++m_rests;
    if (m_letGo)
        m_letGo();
    // An empty store of no pixels: Qt finds its size differs from the
    // window's at the next repaint and paints all of it into a store made anew.
    auto* store = new QBackingStore(handle);
    replaceStore(m_window, store);
    store->resize(QSize(0, 0));
    if (!m_watchingExposes) {
        m_watchingExposes = true;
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
