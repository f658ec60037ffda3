/*
 * Keeps application streams in a public list and applies gain changes to it. list() and setGain()
 * go through later(), which queues the work on the event loop and counts it in `inFlight` until it
 * runs, while setGainsAndWait() is done before it returns.
 */
#pragma once

#include "platform/AppStreams.h"

#include <QCoreApplication>
#include <QStringList>

namespace qv::test {

inline platform::AppStream stream(quint32 index, const char* id, const char* name, bool corked = false)
{
    platform::AppStream s;
    s.index = index;
    s.applicationID = id;
    s.applicationName = name;
    s.corked = corked;
    s.channels = 2;
    return s;
}

// The server's streams in memory; answers on the next turn of the loop.
class FakeStreams : public platform::AppStreamBackend {
public:
    QList<platform::AppStream> streams;
    QStringList calls;
    bool failing = false;
    bool reachable = true;
    bool listening = false;
    int inFlight = 0;

    void later(std::function<void()> f)
    {
        ++inFlight;
        QMetaObject::invokeMethod(
            this,
            [this, f] {
                --inFlight;
                f();
            },
            Qt::QueuedConnection);
    }
    void list(Listed done) override
    {
        // The fields are read when the answer runs, so a stream added after the request but before
        // that turn is listed too.
        later([this, done] { done(reachable, reachable ? streams : QList<platform::AppStream>()); });
    }
    void setGain(const GainChange& change, Done done) override
    {
        calls << QStringLiteral("%1=%2").arg(change.index).arg(change.gain);
        later([this, change, done] {
            // A failing change is logged but alters no gain. An index that no stream has still
            // reports success.
            if (!failing)
                for (platform::AppStream& s : streams)
                    if (s.index == change.index)
                        s.gain = change.gain;
            done(!failing);
        });
    }
    bool setGainsAndWait(const QList<GainChange>& changes, int) override
    {
        for (const GainChange& c : changes) {
            // The suffix tells the two paths apart in `calls`: "7=0.5" against "7=0.5 waited".
            calls << QStringLiteral("%1=%2 waited").arg(c.index).arg(c.gain);
            for (platform::AppStream& s : streams)
                if (s.index == c.index)
                    s.gain = c.gain;
        }
        return true;
    }
    void listen(bool on) override { listening = on; }
};

} // namespace qv::test
