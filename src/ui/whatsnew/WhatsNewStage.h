#pragma once

#include "host/ViewEnvironment.h"
#include "look/Theme.h"
#include "ui/whatsnew/UpdatePreviewSlide.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace qv {

class UpdatePreviewScene;
class WhatsNewShowMeButton;

// The What's New stage, 640 × 330: the preview wallpaper, the current page's
// scene and a darkening gradient over the bottom edge. A new page's scene is
// built once and slides in from the side of the move with a fade (a fade
// alone with reduce motion; a swap in pictures); the old one leaves the other
// way and is dropped when the move ends. Repaints only while visible. At
// rest the stage keeps its whole picture and each tile's: a frame draws the
// tiles again, and only a tile that changed is laid down again, in its own
// rectangle.
class WhatsNewStage : public QWidget {
    Q_OBJECT
public:
    static constexpr int stageWidth = 640;
    static constexpr int stageHeight = 330;
    static constexpr double moveSeconds = 0.42;
    static constexpr double moveDamping = 0.86;
    // Lines of the device a band of the stage is painted in at most.
    static constexpr int bandRows = 24;

    WhatsNewStage(const Theme& theme, const ViewEnvironment& environment, bool reduceMotion, bool still,
                  QWidget* parent = nullptr);
    ~WhatsNewStage() override;

    // Shows a page's highlight; `direction` > 0 enters from the trailing edge.
    void showPage(int page, const WhatsNewPage& shown, int direction);
    const UpdatePreviewScene* scene() const { return m_scene.get(); }
    bool isTransitioning() const { return m_leaving != nullptr; }
    bool isTicking() const { return m_frames.isActive(); }
    // The show-me card's button as the keyboard and screen readers meet it,
    // over where the card draws it; hidden on other pages and in pictures.
    QAbstractButton* showMeControl() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateTimer();
    double progress() const;
    // A frame at rest: the tiles that changed are laid down again.
    void refreshTiles();
    // Draws the stage's wallpaper, scene and shade inside `deviceRegion`
    // (device pixels), `progress` into a move.
    void compose(QPainter& painter, const QRegion& deviceRegion, double progress);
    // Puts the show-me control where the scene last drew its button, named as it reads.
    void syncShowMe();

    Theme m_theme;
    ViewEnvironment m_environment;
    bool m_reduceMotion = false;
    bool m_still = false;
    int m_page = -1;
    int m_direction = 1;
    std::unique_ptr<UpdatePreviewScene> m_scene;
    std::unique_ptr<UpdatePreviewScene> m_leaving;
    QElapsedTimer m_move;
    QTimer m_frames;
    QImage m_wallpaper;
    // The stage as last laid down at rest, in the painted device's format;
    // null or stale (m_composeAll) until the next paint lays it down whole.
    QImage m_composed;
    bool m_composeAll = true;
    WhatsNewShowMeButton* m_showMe = nullptr;
};

} // namespace qv
