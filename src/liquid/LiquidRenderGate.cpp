#include "liquid/LiquidRenderGate.h"

#include <QMetaObject>
#include <mutex>

namespace qv {

// Lets a cancellation on another thread reach the gate only while it lives.
struct LiquidRenderGate::Link {
    std::mutex mutex;
    LiquidRenderGate* gate = nullptr;
};

LiquidRenderGate::Slot::Slot(LiquidRenderGate* gate)
    : m_gate(gate)
    , m_held(true)
{
}

LiquidRenderGate::Slot::Slot(Slot&& other) noexcept
    : m_gate(other.m_gate)
    , m_held(std::exchange(other.m_held, false))
{
}

LiquidRenderGate::Slot& LiquidRenderGate::Slot::operator=(Slot&& other) noexcept
{
    if (this != &other) {
        release();
        m_gate = other.m_gate;
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

LiquidRenderGate::Slot::~Slot()
{
    release();
}

void LiquidRenderGate::Slot::release()
{
    if (!std::exchange(m_held, false))
        return;
    if (m_gate)
        m_gate->release();
}

LiquidRenderGate::LiquidRenderGate(int limit, QObject* parent)
    : QObject(parent)
    , m_limit(limit < 1 ? 1 : limit)
    , m_link(std::make_shared<Link>())
{
    m_link->gate = this;
}

LiquidRenderGate::~LiquidRenderGate()
{
    std::lock_guard lock(m_link->mutex);
    m_link->gate = nullptr;
}

LiquidRenderGate& LiquidRenderGate::shared()
{
    static auto* gate = new LiquidRenderGate(2);
    return *gate;
}

void LiquidRenderGate::acquire(const LiquidCancelToken& token, Granted granted)
{
    if (token.isCancelled()) {
        granted(Slot());
        return;
    }
    if (m_running < m_limit) {
        ++m_running;
        granted(Slot(this));
        return;
    }
    const quint64 id = m_nextID++;
    m_waiters.push_back({ id, std::move(granted) });
    // The hook may run on any thread: it only posts the removal to the gate.
    token.onCancel([link = m_link, id] {
        std::lock_guard lock(link->mutex);
        if (LiquidRenderGate* gate = link->gate)
            QMetaObject::invokeMethod(gate, [gate, id] { gate->cancelWaiter(id); }, Qt::QueuedConnection);
    });
}

void LiquidRenderGate::release()
{
    if (!m_waiters.empty()) {
        // The place passes straight to the oldest waiter; it is never free in between.
        Waiter next = std::move(m_waiters.front());
        m_waiters.pop_front();
        next.granted(Slot(this));
        return;
    }
    if (m_running > 0)
        --m_running;
}

void LiquidRenderGate::cancelWaiter(quint64 id)
{
    for (auto it = m_waiters.begin(); it != m_waiters.end(); ++it) {
        if (it->id == id) {
            Granted granted = std::move(it->granted);
            m_waiters.erase(it);
            granted(Slot());
            return;
        }
    }
}

} // namespace qv
