#pragma once

#include "liquid/LiquidCancelToken.h"
#include "liquid/LiquidRequest.h"
#include "liquid/LiquidWallpaper.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <optional>

class QPainter;
class QScreen;
class QVariantAnimation;
class QWidget;

namespace qv {

struct LiquidBackdropSource;

// The liquid background of one tile: chooses the piece of the backdrop behind
// it, shows the cached render at once, otherwise a bare pane while the real
// one renders in the background (debounced, through the render gate) and
// fades in. Lives with its tile view; main thread only.
class LiquidGlassTileBackground : public QObject {
    Q_OBJECT
public:
    static constexpr int debounceMs = 60;
    static constexpr int fadeMs = 180;

    explicit LiquidGlassTileBackground(QObject* parent = nullptr);
    ~LiquidGlassTileBackground() override;

    struct Placement {
        LiquidRequest request;
        bool synchronous = false;
        bool holdWhile = false;
    };

    // The request of a tile whose glass fills `tileRect` of `view`, for the
    // host's source (none: bare glass).
    static Placement place(const std::optional<LiquidBackdropSource>& source, const QWidget* view,
                           const QRectF& tileRect, const LiquidGlassParams& params, bool snapshotMode);
    // The request of glass filling `frame` of a picture source's space (its
    // points); drawn at `displayScale`, at least 2.
    static Placement inImage(const LiquidBackdropSource& source, const std::optional<QRectF>& frame,
                             const LiquidGlassParams& params, double displayScale, bool snapshotMode);
    // The rectangle of `rect` (in `view`) in the coordinate space called
    // `space`: the nearest ancestor whose "qvCoordinateSpace" property names it.
    static std::optional<QRectF> frameInSpace(const QWidget* view, const QRectF& rect, const QString& space);
    static QString identityOf(const QImage& picture);
    // A screen's frame in global y-up points.
    static QRectF screenFrame(const QScreen* screen);
    // The backdrop of a screen's desktop, watched for changes.
    static std::optional<LiquidWallpaper::Backdrop> screenBackdrop(QScreen* screen);
    // The request for the piece of `backdrop` under `onScreen` (screen
    // points, top-left origin); bare glass without a backdrop.
    static LiquidRequest onBackdrop(const std::optional<LiquidWallpaper::Backdrop>& backdrop, const QRectF& onScreen,
                                    const LiquidGlassParams& params);

    // Paints the background for `placement` into `rect`; schedules the real
    // render when needed.
    void paint(QPainter& painter, const QRectF& rect, const Placement& placement);
    // The same in two steps: the image to show now (scheduling the real render
    // when needed), then painting it (with the fade of a new image).
    QImage prepare(const Placement& placement);
    void paintPrepared(QPainter& painter, const QRectF& rect, const QImage& image, bool synchronous) const;
    bool isFading() const { return m_fadeProgress < 1 && !m_previous.isNull(); }

    // The request of the image shown (none before the first real one).
    const std::optional<LiquidRequest>& shownFor() const { return m_shownFor; }
    bool isRendering() const { return m_pending.has_value() || m_inFlight.has_value(); }

signals:
    // A new image is ready or fading in: repaint.
    void changed();

private:
    QImage imageToShow(const Placement& placement);
    void schedule(const LiquidRequest& request);
    void startRender();
    void finished(const LiquidRequest& request, const QImage& image);
    void cancelWork();

    QImage m_shown;
    QImage m_previous;
    std::optional<LiquidRequest> m_shownFor;
    std::optional<LiquidRequest> m_pending;
    std::optional<LiquidRequest> m_inFlight;
    LiquidCancelToken m_token;
    QTimer m_debounce;
    QVariantAnimation* m_fade = nullptr;
    double m_fadeProgress = 1;
};

} // namespace qv
