#pragma once

#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <QPointer>

namespace qv {

class TimeSource;

// The year progress tile: laid out again once a minute from the time its
// minute source hands it, in the system's zone and first weekday.
class YearProgressView : public LaidOutTileView {
    Q_OBJECT
public:
    YearProgressView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;
    QDateTime shownTime() const { return m_now; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QDateTime m_now;
    QPointer<TimeSource> m_source;
};

} // namespace qv
