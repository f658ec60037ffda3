#pragma once

#include "platform/PulseSession.h"

#include <memory>

namespace qv::platform {

// One client's share of the sound-server session that the program's
// listeners (devices, the mixer, who records, the default output) have in
// common: one connection, one loop thread and one subscription to what any
// of them listens to. Each client hears only the changes of its own
// facilities, and of the server's going only while it listens or has a
// request under way.
// The connection stays while any client listens or has one under way; the
// last client gone ends it. Main thread only.
class SharedPulseSession : public QObject {
    Q_OBJECT
public:
    explicit SharedPulseSession(QObject* parent = nullptr);
    // A client that goes with a request under way ends the connection (and
    // the request with it, on this thread); the others' listening starts
    // again on a new one and they hear a change of what they listen to.
    ~SharedPulseSession() override;

    void run(PulseSession::Request request);
    void listen(unsigned facilities);
    void begin();
    void end();
    unsigned listening() const { return m_facilities; }
    // Whether the last word from the server on the shared connection was a ready one.
    bool isConnected() const;
    bool runAndWait(const std::function<void(pa_context*, std::function<void()> done)>& request, int timeoutMs);

    // The role the shared connection shows in the server's client list.
    static QString role();

signals:
    void changed(unsigned facility);
    void connected();
    void disconnected();

private:
    struct Hub;
    bool hears() const { return m_facilities || m_underWay > 0; }

    std::shared_ptr<Hub> m_hub;
    unsigned m_facilities = 0;
    int m_underWay = 0;
};

} // namespace qv::platform
