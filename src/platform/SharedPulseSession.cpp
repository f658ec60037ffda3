/*
 * Clients of one program share a single PulseSession through a Hub that lives as long as some
 * client holds it. The hub subscribes to the union of the clients' masks, and every client filters
 * the session's signals by its own mask and its count of requests under way. That count mirrors
 * the client's begin() calls on the session, so a client destroyed early can give them back.
 */
#include "SharedPulseSession.h"

#include <algorithm>
#include <vector>

namespace qv::platform {

struct SharedPulseSession::Hub {
    PulseSession session{SharedPulseSession::role()};
    std::vector<SharedPulseSession*> clients;

    void relisten()
    {
        unsigned all = 0;
        // Clients with masks 1 and 4 subscribe to 5; once the first is gone, to 4.
        for (const SharedPulseSession* c : clients)
            all |= c->m_facilities;
        session.listen(all);
    }
    static std::shared_ptr<Hub> get()
    {
        // Weak, so the last client's pointer ends the hub and its session; the next client builds
        // a new one.
        static std::weak_ptr<Hub> current;
        std::shared_ptr<Hub> hub = current.lock();
        if (!hub) {
            hub = std::make_shared<Hub>();
            current = hub;
        }
        return hub;
    }
};

QString SharedPulseSession::role() { return QStringLiteral("listeners"); }

SharedPulseSession::SharedPulseSession(QObject* parent)
    : QObject(parent)
    , m_hub(Hub::get())
{
    m_hub->clients.push_back(this);
    PulseSession* s = &m_hub->session;
    connect(s, &PulseSession::changed, this, [this](unsigned facility) {
        if (facility & m_facilities)
            emit changed(facility);
    });
    connect(s, &PulseSession::connected, this, [this] {
        if (hears())
            emit connected();
    });
    connect(s, &PulseSession::disconnected, this, [this] {
        if (hears())
            emit disconnected();
    });
}

SharedPulseSession::~SharedPulseSession()
{
    std::erase(m_hub->clients, this);
    m_facilities = 0;
    // With mask and count both zero, hears() is false, so nothing close() signals is passed on by
    // this dying client.
    if (const int underWay = std::exchange(m_underWay, 0)) {
        // Its requests hold the client that is going: they must end now,
        // with the connection, not later on the loop's thread.
        m_hub->session.close();
        for (int i = 0; i < underWay; ++i)
            m_hub->session.end();
        m_hub->relisten();
        // Changes during the gap went unheard, so each listener is told that its whole mask
        // changed.
        for (SharedPulseSession* c : m_hub->clients)
            if (c->m_facilities)
                emit c->changed(c->m_facilities);
        return;
    }
    m_hub->relisten();
}

void SharedPulseSession::run(PulseSession::Request request) { m_hub->session.run(std::move(request)); }

void SharedPulseSession::listen(unsigned facilities)
{
    if (facilities == m_facilities)
        return;
    m_facilities = facilities;
    m_hub->relisten();
}

void SharedPulseSession::begin()
{
    ++m_underWay;
    m_hub->session.begin();
}

void SharedPulseSession::end()
{
    // An unmatched end() must not take away a begin() that another client made on the shared
    // session.
    if (m_underWay <= 0)
        return;
    --m_underWay;
    m_hub->session.end();
}

bool SharedPulseSession::isConnected() const { return m_hub->session.isConnected(); }

bool SharedPulseSession::runAndWait(const std::function<void(pa_context*, std::function<void()> done)>& request,
                                    int timeoutMs)
{
    return m_hub->session.runAndWait(request, timeoutMs);
}

} // namespace qv::platform
