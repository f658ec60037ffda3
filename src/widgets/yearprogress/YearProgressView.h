#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "model/WidgetSize.h"

#include <QDateTime>
#include <QPointer>

namespace qv {

class TimeSource;

// The year progress tile: laid out again once a minute from the time its
// minute source hands it, in the system's zone and first weekday.
class YearProgressView : public TileView {
    Q_OBJECT
public:
    YearProgressView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void setEnvironment(const ViewEnvironment& environment) override;
    const kit::Layout& bodyLayout() const { return m_layout; }
    QDateTime shownTime() const { return m_now; }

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
};

} // namespace qv
