#pragma once

#include "time/PacedClock.h"
#include "time/SceneClock.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/photos/PhotoDrift.h"
#include "widgets/photos/PhotoSlideshow.h"
#include "widgets/photos/PhotosWidget.h"

#include <QElapsedTimer>
#include <QPointer>
#include <optional>

namespace qv {

class PacedTimelineView;
class WidgetNotice;
class WidgetWaiting;

// The Photos tile. On a placed tile it runs the slideshow of the chosen
// folder: the photo drifts slowly (drawn from kept pictures at the pace's
// rate, at most 10 frames a second, still when paused or with less motion),
// cross-fades to the next one, carries its caption and, after a scroll step,
// a "3 / 12" chip. Elsewhere it draws the sample portrait, or the film's
// pictures while a demo film plays.
class PhotosView : public LaidOutTileView {
    Q_OBJECT
public:
    PhotosView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~PhotosView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    PhotosWidget::Content content() const;
    PhotoSlideshow& slideshow() const { return *m_show; }
    // The scene time the drift stands at.
    double sceneTime() const { return m_sceneTime; }
    PacedTimelineView* driftTimeline() const;
    bool isFading() const { return m_fade.has_value(); }
    const PhotoLayer& layer() const { return m_layer; }
    // The chip's text when one is drawn, else empty.
    QString chipText() const;
    // The caption drawn in the band, none for the plain shade.
    std::optional<QString> shownCaption() const;
    WidgetNotice* notice() const;
    WidgetWaiting* waiting() const;

    // A scroll step over the tile (positive: forward).
    void scrollSteps(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Fade {
        PhotoLayer from;     // the photo going out
        int filmFrom = -1;   // the film's picture going out
        double seconds = PhotosWidget::fadeSeconds;
        QElapsedTimer started;
    };

    const WidgetInstance* current() const { return instance(); }
    PhotoSlideshow::Inputs inputs() const;
    void follow();
    void startFolderTask();
    void slideshowChanged();
    void beginFade(Fade fade);
    void fadeFrame();
    double fadeProgress() const;
    void updateMotion();
    void driftFrame(const PacedContext& context);
    void placeStateView();
    void logShown();

    void paintStage(QPainter& p);
    void paintFilm(QPainter& p);
    void paintStateBackground(QPainter& p) const;
    void paintScrim(QPainter& p, const std::optional<QString>& caption) const;
    void paintChip(QPainter& p, const QString& text) const;

    PhotoSlideshow* m_show = nullptr;
    SceneClock m_scene{137};
    double m_sceneTime = 137;
    QPointer<PacedTimelineView> m_drift;
    PacedClock m_fadeClock;
    std::optional<Fade> m_fade;
    PhotoLayer m_layer;
    // The largest scale the stage was drawn at: photos are decoded for it;
    // and the pixels a photo was last decoded again for.
    double m_drawnScale = 0;
    QSize m_refitFor;
    int m_shownToken = 0;
    int m_shownFilm = -1;
    bool m_started = false;
    QString m_folderKey;
    QString m_captionKey;
    QPointer<WidgetNotice> m_notice;
    QPointer<WidgetWaiting> m_waiting;
    QString m_stateKey;
    QString m_logged;
    QMetaObject::Connection m_tick;
    TickCoordinator* m_followed = nullptr;
};

} // namespace qv
