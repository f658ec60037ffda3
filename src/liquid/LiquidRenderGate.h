#pragma once

#include "liquid/LiquidCancelToken.h"

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

namespace qv {

// Lets at most `limit` renders run at once and queues the rest first come,
// first served. Main thread only, except that a waiter's token may be
// cancelled from any thread.
class LiquidRenderGate : public QObject {
    Q_OBJECT
public:
    // A held place in the gate, given back exactly once: by release() or when
    // the slot is destroyed. An empty slot means the acquirer gave up.
    class Slot {
    public:
        Slot() = default;
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&& other) noexcept;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot();

        bool isHeld() const { return m_held; }
        void release();

    private:
        friend class LiquidRenderGate;
        Slot(LiquidRenderGate* gate, int places);
        QPointer<LiquidRenderGate> m_gate;
        int m_places = 1;
        bool m_held = false;
    };

    using Granted = std::function<void(Slot)>;

    explicit LiquidRenderGate(int limit = 2, QObject* parent = nullptr);
    ~LiquidRenderGate() override;

    static LiquidRenderGate& shared();

    // Calls `granted` with a held slot once a place is free (at once when one
    // is), or with an empty slot when `token` is cancelled before that.
    void acquire(const LiquidCancelToken& token, Granted granted);
    // The same for a render that runs on `places` threads (at most the limit):
    // its slot holds that many places at once, so two such renders never each
    // hold one and wait for the other's.
    void acquire(const LiquidCancelToken& token, Granted granted, int places);

    int limit() const { return m_limit; }
    int running() const { return m_running; }
    int waiting() const { return int(m_waiters.size()); }

private:
    struct Waiter {
        quint64 id;
        int places;
        Granted granted;
    };
    struct Link;

    void release(int places);
    void grantWaiters();
    void cancelWaiter(quint64 id);

    int m_limit;
    int m_running = 0;
    quint64 m_nextID = 0;
    std::deque<Waiter> m_waiters;
    std::shared_ptr<Link> m_link;
};

} // namespace qv
