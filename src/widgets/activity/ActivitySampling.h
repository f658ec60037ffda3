#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace qv {

class ActivityService;

// The loop of one shown Activity tile: a pass asks the shared service for a
// reading, which it starts only when none is under way and its last one is
// 2 s old; passes come every 2 s at the smooth pace and every 5 s otherwise.
// All tiles share the service, so several tiles never sample more often.
class ActivitySampling : public QObject {
    Q_OBJECT
public:
    static constexpr int smoothMs = 2000;
    static constexpr int restMs = 5000;
    using Clock = std::function<QDateTime()>;

    ActivitySampling(ActivityService* service, Clock clock = {}, QObject* parent = nullptr);
    ~ActivitySampling() override;

    // Whether the tile shows program lists, so that the service reads the
    // process list at this loop's pace while it runs, and whether one of
    // them is a memory ranking, so that it reads the processes' memory.
    void setListsPrograms(bool lists, bool memory = true);

    // Runs while `running` (shown, not a picture); a change of `smooth`
    // restarts the loop with the other interval, with a pass at once.
    void setRunning(bool running, bool smooth);
    bool isRunning() const { return m_timer.isActive(); }
    bool isSmooth() const { return m_smooth; }
    int intervalMs() const { return m_timer.interval(); }
    // One pass of the loop.
    void pass();
    // Called at the end of each pass.
    std::function<void()> onPass;

private:
    QPointer<ActivityService> m_service;
    Clock m_clock;
    QTimer m_timer;
    bool m_smooth = false;
    bool m_programs = false;
    bool m_memory = true;
};

} // namespace qv
