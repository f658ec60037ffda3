#pragma once

#include "platform/AppStreams.h"

namespace qv::platform {

class SharedPulseSession;

// The mixer's sound server: the sink inputs of every application, each one's
// volume set on all its channels. A connection stays open only while
// something listens or a request is under way.
class PulseStreams : public AppStreamBackend {
    Q_OBJECT
public:
    explicit PulseStreams(QObject* parent = nullptr);
    ~PulseStreams() override;

    void list(Listed done) override;
    void setGain(const GainChange& change, Done done) override;
    bool setGainsAndWait(const QList<GainChange>& changes, int timeoutMs) override;
    void listen(bool on) override;

private:
    SharedPulseSession* m_session;
};

} // namespace qv::platform
