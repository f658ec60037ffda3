#pragma once

#include "parts/KeptFrame.h"
#include "scene/CASceneHostView.h"
#include "time/PacedTimelineView.h"
#include "time/SceneClock.h"
#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <QPointF>
#include <QPointer>
#include <memory>
#include <optional>
#include <utility>

namespace qv {

class DrawnButtonArea;
class MoonFaceCache;
class MoonSceneFrames;
class TimeSource;

// The Moon tile: the Moon of the shown day at the widget's place over a night
// sky. The wheel browses days (30 back, 60 ahead), leaving the tile returns
// to today, and a click on the detail block turns its three pages. The sky
// and veil move as layer trees on live surfaces at the smooth or paused pace,
// the halo breathing in its own scene behind them; else all of it moves in
// software. Either way at most 12 times a second.
class MoonView : public LaidOutTileView {
    Q_OBJECT
public:
    MoonView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~MoonView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    struct Pacing {
        double fps = 0;            // software frames a second; 0 still
        bool live = false;         // the backdrop and halo move
        bool renderServer = false; // as layer trees
        friend bool operator==(const Pacing&, const Pacing&) = default;
    };
    static Pacing pacing(const ViewEnvironment& environment, bool animated);

    // The shown day from today: the browsed one, else the "_days" seed of captures and demos.
    int offset() const;
    int page() const { return m_page; }
    // "1 / 3": the detail block's page as a screen reader reads it.
    QString pageValue() const;
    void step(int steps);
    void advancePage();
    void returnToToday();
    // Latitude and longitude the rise and set are computed for; none until a place is known.
    std::optional<QPointF> coordinate() const;
    QString placeName() const;
    // The place the last refresh was asked for ("loc|lat|lon").
    const QString& refreshKey() const { return m_refreshKey; }

    PacedTimelineView* pacedTimeline() const { return m_paced; }
    LayerScene* skyScene() const { return m_sky; }
    LayerScene* veilScene() const { return m_veil; }
    LayerScene* haloScene() const { return m_halo; }
    DrawnButtonArea* detailsButton() const { return m_detailsButton; }
    // The body as last drawn for the repaints under moving layer scenes.
    const KeptFrame& keptBody() const { return m_kept; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();
    // The body laid out anew: under moving layer scenes (whose frames repaint
    // the tile below them) drawn once into a kept picture that those repaints copy.
    void showFrame();
    void refreshPlace();
    void placeLayers(const class MoonBody& body);
    bool animated() const;
    bool showsStars() const;

    QDateTime m_now;
    QPointer<TimeSource> m_source;
    SceneClock m_clock{137};
    std::shared_ptr<double> m_sceneTime = std::make_shared<double>(137);
    Pacing m_pacing;
    int m_dayOffset = 0;
    int m_page = 0;
    QString m_refreshKey;
    // The coordinate and place name of the last layout.
    std::optional<std::pair<std::optional<QPointF>, QString>> m_place;
    QPointer<PacedTimelineView> m_paced;
    QPointer<LayerScene> m_sky;
    QPointer<LayerScene> m_veil;
    QPointer<LayerScene> m_halo;
    // What timeline frames reuse; none while the tile stands still or is captured.
    std::shared_ptr<MoonFaceCache> m_face;
    std::shared_ptr<MoonSceneFrames> m_skyFrames;
    std::shared_ptr<MoonSceneFrames> m_veilFrames;
    DrawnButtonArea* m_detailsButton = nullptr;
    KeptFrame m_kept;
    bool m_inFrame = false;
};

} // namespace qv
