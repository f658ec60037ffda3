#pragma once

#include "model/WidgetInstance.h"
#include "widgets/stopwatch/StopwatchLapBook.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

class GridStore;

// The stopwatch's run state: restored from the instance's settings and, for a
// live tile, written back through the grid store after reloading the other
// process's writes. The clock is injected so tests drive the time.
class StopwatchEngine : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int visibleLaps = 50;

    // The settings keys of the run state: when the running stretch began, the
    // seconds before it, the laps and the count of laps dropped.
    static inline const QString swAnchorKey = QStringLiteral("swAnchor");
    static inline const QString swAccKey = QStringLiteral("swAcc");
    static inline const QString swLapsKey = QStringLiteral("swLaps");
    static inline const QString swDroppedKey = QStringLiteral("swDropped");

    // `store` may be null (previews and pictures write nothing); `live`
    // tells whether this engine may write.
    StopwatchEngine(std::optional<WidgetInstance> instance, GridStore* store, bool live, Clock clock,
                    QObject* parent = nullptr);

    // Minutes and seconds ("%02d:%02d", minutes unbounded) and hundredths
    // (".%02d"), rounded to the hundredth; anything not finite or below 0 reads 0.
    struct Components {
        QString main;
        QString hundredths;
    };
    static Components components(double seconds);

    double elapsed(const QDateTime& at) const;
    double elapsedNow() const { return elapsed(m_clock()); }
    void restore();
    // The host's newer copy of the instance: a lap book renamed elsewhere is
    // read again (live only); the run state is read only by restore().
    void instanceChanged(const WidgetInstance& instance);
    void toggle();
    void addLap();
    void reset();
    // A scripted demo: the seeds "_run" and "_elapsed" give the state shown,
    // a time that stands still.
    void setDemo(bool on) { m_demo = on; }

    bool running() const;
    double accumulated() const;
    const QList<double>& laps() const { return m_laps; }
    qint64 droppedLaps() const { return m_droppedLaps; }
    double droppedElapsed() const { return m_droppedElapsed; }
    bool hasContent() const { return running() || accumulated() > 0 || !m_laps.isEmpty(); }
    QList<double> lapSplits() const;
    const StopwatchLapBook& lapBook() const { return m_book; }
    // The name of lap `number` of the current run, else "Lap n".
    QString lapTitle(qint64 number) const;

signals:
    void changed();

private:
    void persist(const std::function<void(StopwatchLapBook&)>& edit = {});
    void command(int action);

    std::optional<WidgetInstance> m_instance;
    GridStore* m_store;
    bool m_live;
    Clock m_clock;
    bool m_running = false;
    std::optional<double> m_anchor; // seconds since 1970
    double m_accumulated = 0;
    QList<double> m_laps;
    qint64 m_droppedLaps = 0;
    double m_droppedElapsed = 0;
    StopwatchLapBook m_book;
    bool m_demo = false;
};

} // namespace qv
