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

// The countdown tile: a new body every second of the application clock.
class CountdownWidgetView : public TileView {
    Q_OBJECT
public:
    CountdownWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~CountdownWidgetView() override;

    QSize sizeHint() const override;
    void setEnvironment(const ViewEnvironment& environment) override;

    const kit::Layout& bodyLayout() const { return m_layout; }
    QDateTime shownTime() const { return m_now; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showTime(const QDateTime& time);
    void relayout();
    void layoutBody();

    WidgetSize m_size;
    ViewEnvironment m_env;
    QDateTime m_now;
    QPointer<TimeSource> m_source;
    kit::Layout m_layout;
    kit::Motion m_motion{[this] { update(); }};
    bool m_dirty = false;
};

} // namespace qv
