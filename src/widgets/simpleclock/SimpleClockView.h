#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetSize.h"
#include "widgets/simpleclock/SimpleClockOptions.h"

#include <QDateTime>
#include <QPointer>

namespace qv {

class TimeSource;

// The Simple Clock tile: redrawn once a minute, with the options read as the
// settings change.
class SimpleClockView : public TileView {
    Q_OBJECT
public:
    SimpleClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void setEnvironment(const ViewEnvironment& environment) override;
    QDateTime shownTime() const { return m_now; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void readOptions();

    WidgetSize m_size;
    ViewEnvironment m_env;
    SimpleClockOptions m_options;
    QDateTime m_now;
    QPointer<TimeSource> m_source;
};

} // namespace qv
