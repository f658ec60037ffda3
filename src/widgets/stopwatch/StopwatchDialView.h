#pragma once

#include <QPointer>
#include <QWidget>

namespace qv {

class StopwatchView;

// A running stopwatch's ring and readout on the tile's lifted overlay layer:
// a paced frame repaints this square, not the tile, and the content's shadow
// is not blurred again; the ring and readout cast it themselves.
class StopwatchDialView : public QWidget {
    Q_OBJECT
public:
    explicit StopwatchDialView(StopwatchView* stopwatch);

    // The time moved, or the content placed the dial anew.
    void refresh();
    // Room around the dial for the shadow's blur and offset, in points.
    static constexpr double room = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<StopwatchView> m_stopwatch;
    QRect m_drawn; // what the last frame covered
};

} // namespace qv
