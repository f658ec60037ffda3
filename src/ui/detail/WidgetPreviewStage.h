#pragma once

#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace qv {

class AppSettings;
class InteractionDemoLayer;
class InteractionDemoPlayer;
class WidgetDetailModel;

// The page's mock desktop: the edited widget, live, on the preview wallpaper
// under a neutral top bar, scaled down to fit and framed as a card. The tile
// runs in a hidden holder and is painted here through the fit factor; it is
// repainted at the window's pace and not at all while the stage is hidden.
// Dragging the tile far enough starts a placement on the desktop.
class WidgetPreviewStage : public QWidget {
    Q_OBJECT
public:
    static constexpr double padding = 7;
    static constexpr double dropHintLift = 44;
    // Lines of the device a band of the stage is painted in at most.
    static constexpr int bandRows = 24;

    WidgetPreviewStage(WidgetDetailModel& model, const ViewEnvironment& base, AppSettings* settings,
                       QWidget* parent = nullptr);
    ~WidgetPreviewStage() override;

    // Follows the model and the measured page height.
    void refresh();
    // The window's chrome and scheme changed: the tile is drawn in them now.
    void setChrome(const Theme& chrome, bool dark);
    void setViewportHeight(double height);

    AnimationPace pace() const;
    // The tile's rectangle in this view.
    QRectF tileRect() const;
    // Where the drop hint is drawn while a drag is under way; empty otherwise.
    QRectF dropHintRect() const;
    WidgetHostView* host() const { return m_host; }

    // While the player holds a film, the stage shows the film's own instance
    // (its size, settings and seeds; never stored anywhere) with the pointer over it.
    void setDemoPlayer(InteractionDemoPlayer* player);
    bool showsDemo() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF stageRect() const;
    void paintStage(QPainter& painter, const QImage& tile) const;
    void paintMockBar(QPainter& painter, const QRectF& bar) const;
    // The tile drawn at the stage's resolution.
    QImage tilePicture() const;
    void updateTimer();
    // Repaints what a frame of the tile changes.
    void frame();
    // A sheet of this window (window-modal) is open over it.
    bool behindSheet() const;
    // The time the mock bar shows now.
    static QString barTime();
    ViewEnvironment environment() const;
    WidgetInstance shownInstance() const;
    void paintDemo(QPainter& painter) const;
    void demoChanged();

    WidgetDetailModel& m_model;
    ViewEnvironment m_base;
    QPointer<AppSettings> m_settings;
    std::unique_ptr<QWidget> m_holder;
    QPointer<WidgetHostView> m_host;
    QTimer m_frames;
    QImage m_wallpaper;
    bool m_wallpaperOpaque = false; // every pixel of it covers what lies below
    double m_viewportHeight = 940;
    std::optional<QPointF> m_pressAt;
    QString m_barTime; // what the bar last showed
    bool m_heldBehindSheet = false;
    QPointer<InteractionDemoPlayer> m_player;
    InteractionDemoLayer* m_layer = nullptr;
    QUuid m_demoID = QUuid::createUuid();
};

} // namespace qv
