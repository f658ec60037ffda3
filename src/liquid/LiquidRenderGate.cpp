#include "liquid/LiquidRenderGate.h"

#include <QMetaObject>
#include <algorithm>
#include <mutex>

namespace qv {

// Lets a cancellation on another thread reach the gate only while it lives.
struct LiquidRenderGate::Link {
    std::mutex mutex;
    LiquidRenderGate* gate = nullptr;
};

LiquidRenderGate::Slot::Slot(LiquidRenderGate* gate, int places)
    : m_gate(gate)
    , m_places(places)
    , m_held(true)
{
}

LiquidRenderGate::Slot::Slot(Slot&& other) noexcept
    : m_gate(other.m_gate)
    , m_places(other.m_places)
    , m_held(std::exchange(other.m_held, false))
{
}

LiquidRenderGate::Slot& LiquidRenderGate::Slot::operator=(Slot&& other) noexcept
{
    if (this != &other) {
        release();
        m_gate = other.m_gate;
        m_places = other.m_places;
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
        m_gate->release(m_places);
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
    acquire(token, std::move(granted), 1);
}

void LiquidRenderGate::acquire(const LiquidCancelToken& token, Granted granted, int places)
{
    places = std::clamp(places, 1, m_limit);
    if (token.isCancelled()) {
        granted(Slot());
        return;
    }
    // First come, first served: nobody passes a waiter, however few places it needs.
    if (m_waiters.empty() && m_running + places <= m_limit) {
        m_running += places;
        granted(Slot(this, places));
        return;
    }
    const quint64 id = m_nextID++;
    m_waiters.push_back({ id, places, std::move(granted) });
    // The hook may run on any thread: it only posts the removal to the gate.
    token.onCancel([link = m_link, id] {
        std::lock_guard lock(link->mutex);
        if (LiquidRenderGate* gate = link->gate)
            QMetaObject::invokeMethod(gate, [gate, id] { gate->cancelWaiter(id); }, Qt::QueuedConnection);
    });
}

void LiquidRenderGate::release(int places)
{
    m_running = std::max(m_running - places, 0);
    grantWaiters();
}

void LiquidRenderGate::grantWaiters()
{
    // Freed places pass straight to the oldest waiters that fit; a place the
    // next one can use is never left free.
    while (!m_waiters.empty() && m_running + m_waiters.front().places <= m_limit) {
        Waiter next = std::move(m_waiters.front());
        m_waiters.pop_front();
        m_running += next.places;
        next.granted(Slot(this, next.places));
    }
}

void LiquidRenderGate::cancelWaiter(quint64 id)
{
    for (auto it = m_waiters.begin(); it != m_waiters.end(); ++it) {
        if (it->id == id) {
            Granted granted = std::move(it->granted);
            const bool first = it == m_waiters.begin();
            m_waiters.erase(it);
            granted(Slot());
            // A cancelled head that needed more places than were free may have held back the next.
            if (first)
                grantWaiters();
            return;
        }
    }
}

} // namespace qv
