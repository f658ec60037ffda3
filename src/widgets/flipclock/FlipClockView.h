#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetSize.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

namespace qv {

class FlipCard;
class TimeSource;

// The flip clock tile: two split-flap cards per group, colon dots between
// the groups in a row, then the date and the AM/PM mark. Cards are kept by
// their position, so each keeps its flip from one time to the next.
class FlipClockView : public TileView {
    Q_OBJECT
public:
    FlipClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void setEnvironment(const ViewEnvironment& environment) override;

    // Hands the cards a time (the time source does this on every tick).
    void showTime(const QDateTime& time);
    // The card at a group and digit position, none when absent.
    FlipCard* card(int group, int digit) const;
    int groupCount() const { return int(m_cards.size()); }
    bool tickEverySecond() const { return m_everySecond; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void configure();
    double displayScale(const QPaintDevice* device) const;

    WidgetSize m_size;
    ViewEnvironment m_env;
    QDateTime m_now;
    QPointer<TimeSource> m_source;
    bool m_everySecond = false;
    bool m_hasSource = false;
    QList<QList<FlipCard*>> m_cards;
};

} // namespace qv
