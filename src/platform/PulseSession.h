#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct pa_context;

namespace qv::platform {

// One connection to the sound server (PulseAudio's API, which PipeWire serves
// too) on a main loop thread of its own: the one place that drives libpulse's
// loops. Requests run on that thread once the connection is ready; what they
// find goes to the main thread queued (`toMain`). A lost server drops the
// connection and its thread; the next request connects again (and listens
// again to what was listened to). Nothing runs or wakes while no request is
// under way and nothing is listened to.
class PulseSession : public QObject {
    Q_OBJECT
public:
    // What a session listens to.
    enum Facility : unsigned {
        sinks = 1u << 0,
        sources = 1u << 1,
        sinkInputs = 1u << 2,
        server = 1u << 3,
        sourceOutputs = 1u << 4,
    };

    // `role` tells this program's connections apart in the server's client
    // list (property "quorvane.session").
    explicit PulseSession(QString role, QObject* parent = nullptr);
    ~PulseSession() override;

    // Runs `request` on the loop's thread with the ready context (under the
    // loop's lock), connecting first when needed. It is called exactly once:
    // with nullptr when no connection could be had.
    using Request = std::function<void(pa_context*)>;
    void run(Request request);

    // Changes of these facilities arrive as `changed`; 0 listens to nothing,
    // and closes the connection unless a request is under way. Connects when
    // needed.
    void listen(unsigned facilities);
    // A request of the caller's is under way until `end`: once none is and
    // nothing is listened to, the connection closes.
    void begin() { ++m_underWay; }
    void end();
    unsigned listening() const { return m_facilities; }
    // Ends the connection and its thread; the next request starts them again.
    void close();
    // Whether the last word from the server was a ready connection.
    bool isConnected() const { return m_connected; }

    // Runs `request` and waits on the calling (main) thread, at most
    // `timeoutMs`, until it calls the function it is handed. For the last
    // words at quitting; false on a timeout or without a server.
    bool runAndWait(const std::function<void(pa_context*, std::function<void()> done)>& request, int timeoutMs);

    // One request on a connection and loop of its own, driven on the calling
    // thread until the request calls `finish` or `timeoutMs` passes; false on
    // a timeout or without a server. Blocks: not for the main thread.
    static bool once(int timeoutMs, const std::function<void(pa_context*, std::function<void()> finish)>& request);

    // Hands `work` to `receiver`'s (main) thread, queued; dropped when the
    // receiver is gone by then.
    static void toMain(QObject* receiver, std::function<void()> work);

signals:
    // Queued to the main thread.
    void changed(unsigned facility);
    void connected();
    // The server went or could not be reached.
    void disconnected();

private:
    struct Loop;
    void deliverState(bool up);

    QString m_role;
    std::unique_ptr<Loop> m_loop;
    unsigned m_facilities = 0;
    int m_underWay = 0;
    bool m_connected = false;
};

} // namespace qv::platform
