#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkReply;
class QTimer;

namespace qv {

// The one way the program reads what it downloads. It takes a reply's body
// as the bytes arrive and never holds more than its cap: a declared length
// over the cap ends the reply at its headers, a body that runs past the cap
// (without a length, chunked without end, or longer than it declared) ends it
// there, and the network thread is held to a small buffer so that a host
// faster than this thread cannot queue an answer up in memory. An answer
// that stalls, or trickles on past its deadline, ends too.
class BoundedReader : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 capBytes = 256 * 1024;
        int idleMs = 10000;    // no byte for this long ends the reply
        int deadlineMs = 0;    // the whole answer; 0: three times idleMs
    };
    enum class Stop {
        none,
        tooLarge, // the body passed the cap (declared or as it arrived)
        timedOut, // silent for idleMs, or not done by the deadline
    };

    // What the network thread may hold unread.
    static constexpr qint64 bufferBytes = 64 * 1024;

    // Reads `reply` from now on. The reader is the reply's child and goes with it.
    static BoundedReader* attach(QNetworkReply* reply, const Limits& limits);

    // Why the reader ended the reply, if it did.
    Stop stop() const { return m_stop; }
    // The whole body once the reply finished; empty after a stop.
    QByteArray takeBody();
    qint64 capBytes() const { return m_limits.capBytes; }

    // Shortens every idle time and deadline (tests only: a slow answer ends
    // in a fraction of a second instead of the services' own seconds).
    static void setTimeScaleForTesting(double scale);

private:
    BoundedReader(QNetworkReply* reply, const Limits& limits);
    void take();
    void end(Stop why);

    QNetworkReply* m_reply;
    Limits m_limits;
    QByteArray m_body;
    Stop m_stop = Stop::none;
    QTimer* m_idle = nullptr;
    QTimer* m_deadline = nullptr;
};

} // namespace qv
