#pragma once

#include "kit/Motion.h"
#include "services/toolbox/ToolboxService.h"
#include "time/PacedTimelineView.h"
#include "time/SceneClock.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/common/LiveStoreUse.h"
#include "widgets/toolbox/ToolboxWidget.h"

#include <QHash>
#include <QPointer>
#include <memory>
#include <optional>

namespace qv {

class TimeSource;

// The Toolbox tile: keeping awake as a ring around a steaming cup (or a row
// with the time left), the other tools as plate buttons that light while
// their switch is on, and the service's short notice at the bottom.
// Pictures, previews and tiles handed no service show the preview service:
// awake with "47 min" and a 62 % ring, every switch off, nothing performed.
class ToolboxView : public LaidOutTileView {
    Q_OBJECT
public:
    ToolboxView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    // The notice's fade.
    kit::Motion& motion() { return m_motion; }
    ~ToolboxView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool demo() const;
    bool filmActive() const { return m_env.interactionDemo; }
    ToolboxService& service() const;
    // The instance's tools without keeping awake, less what this desktop
    // cannot do; and whether keeping awake is listed.
    QList<ToolboxTool> others() const;
    bool hasAwake() const;
    QString durationKey() const;
    bool keepDisplay() const;
    bool showsAwake() const;
    bool toolOn(ToolboxTool tool) const;
    ToolboxWidget::Remaining remaining() const;

    // What the buttons do.
    void toggleAwake();
    void chooseDuration(const QString& key);
    void pressTool(ToolboxTool tool);

    // The steam's frame timeline; none unless the cup steams.
    PacedTimelineView* pacedTimeline() const { return m_paced; }
    double sceneTime() const { return *m_sceneTime; }
    // A laid-out part: "awake", "cup", "tool-<id>", "chip-<key>", "notice".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    bool holdsServiceUse() const { return m_live.holds(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void relayout();
    void updatePacing();
    void placeAreas();

    std::optional<QString> m_chosenDuration;
    LiveStoreUse<ToolboxService> m_live;
    QPointer<TimeSource> m_minutes;
    QPointer<PacedTimelineView> m_paced;
    SceneClock m_clock{137};
    std::shared_ptr<double> m_sceneTime = std::make_shared<double>(137);
    DrawnButtonAreas m_areas{this};
    QList<ToolboxTool> m_shownTools;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
