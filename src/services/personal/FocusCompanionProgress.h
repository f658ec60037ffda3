#pragma once

#include <QDateTime>
#include <QUuid>
#include <functional>

namespace qv {

// Where finished focus phases are counted towards the desktop companion.
// The companion does not exist yet: until something installs a recorder,
// a finished phase is reported here and goes no further.
class FocusCompanionProgress {
public:
    using Recorder = std::function<void(const QUuid& widgetID, const QDateTime& end)>;

    static FocusCompanionProgress& shared();

    // One finished focus phase of a widget, ending at `end`.
    void record(const QUuid& widgetID, const QDateTime& end);
    void setRecorder(Recorder recorder) { m_recorder = std::move(recorder); }

private:
    Recorder m_recorder;
};

} // namespace qv
