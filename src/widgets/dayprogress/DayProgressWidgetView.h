#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "kit/Motion.h"
#include "model/WidgetSize.h"

#include <QDateTime>
#include <QPointer>

namespace qv {

class TimeSource;

// The day progress tile: a new body each minute of the application clock.
class DayProgressWidgetView : public TileView {
    Q_OBJECT
public:
    DayProgressWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~DayProgressWidgetView() override;

    QSize sizeHint() const override;
    void setEnvironment(const ViewEnvironment& environment) override;
    const kit::Layout& bodyLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    WidgetSize m_size;
    ViewEnvironment m_env;
    QDateTime m_now;
    QPointer<TimeSource> m_source;
    kit::Layout m_layout;
    kit::Motion m_motion{[this] { update(); }};
};

} // namespace qv
