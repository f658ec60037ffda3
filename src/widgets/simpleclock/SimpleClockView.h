#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetSize.h"
#include "widgets/simpleclock/SimpleClockFace.h"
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
    const KeptOutline& keptOutline() const { return m_outline; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void readOptions();
    SimpleClockFace face(const QDateTime& now) const;
    // A live tile (not a picture or a preview) keeps its outline face.
    bool keepsOutline() const { return m_env.isLiveSurface && !m_env.snapshotMode; }
    void showTime(const QDateTime& t);

    WidgetSize m_size;
    ViewEnvironment m_env;
    SimpleClockOptions m_options;
    QDateTime m_now;
    QPointer<TimeSource> m_source;
    KeptOutline m_outline;
    QList<QFont> m_heldFonts; // the face's fonts, their engines kept loaded
};

} // namespace qv
