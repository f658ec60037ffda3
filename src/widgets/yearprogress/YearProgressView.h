#pragma once

#include "parts/KeptFrame.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/yearprogress/YearProgressBody.h"

#include <QDateTime>
#include <QPointer>

namespace qv {

class TimeSource;

// The year progress tile: laid out again from the time its minute source
// hands it, in the system's zone and first weekday, when that changes what
// the tile shows.
class YearProgressView : public LaidOutTileView {
    Q_OBJECT
public:
    YearProgressView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;
    QDateTime shownTime() const { return m_now; }
    // How many times the body was built and laid out (tests).
    int layouts() const { return m_layouts; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    YearProgressBody body() const;
    void relayout();
    // A new minute whose percentages changed: where the bars stay as they
    // are, only the figures are given their new texts in the laid-out tree;
    // otherwise laid out again, and where only some of the spans shown
    // together changed and nothing moved, only their rows are drawn again.
    void minuteChanged(const YearProgressBody& body);
    // The figures of `body` in the laid-out tree and drawn where they
    // changed; false where they cannot be (the caller lays out anew).
    bool refigure(const YearProgressBody& body);
    // The laid-out tree drawn into the kept frame (only `within` where
    // given); false where none is kept and the caller repaints.
    bool showFrame(const std::optional<QRect>& within);

    QDateTime m_now;
    std::optional<QStringList> m_spanKeys;
    std::optional<QString> m_shownKey;
    std::optional<QString> m_barsKey;
    QPointer<TimeSource> m_source;
    KeptFrame m_kept; // a new segment repaints only what it changes
    int m_layouts = 0;
};

} // namespace qv
