#pragma once

#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <QPointer>

namespace qv {

class TimeSource;

// The day progress tile: a new body each minute of the application clock.
class DayProgressWidgetView : public LaidOutTileView {
    Q_OBJECT
public:
    DayProgressWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~DayProgressWidgetView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QDateTime m_now;
    QPointer<TimeSource> m_source;
    kit::Motion m_motion{[this] { update(); }};
};

} // namespace qv
