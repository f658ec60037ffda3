#pragma once

#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"
#include "services/audio/AudioDeviceStore.h"
#include "services/media/MediaNowPlayingService.h"
#include "widgets/nowplaying/NowPlayingModel.h"

#include <QHash>
#include <QSet>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <functional>

namespace qv {

class DrawnButtonArea;
class NPMovingLayer;
class MediaNowPlayingService;
class NPVolumeArea;
class PacedTimelineView;
class ThemeStore;
class TickCoordinator;

// The Now Playing tile in six sizes: the cover (scroll over it steps the
// volume), the player and an equalizer, the title and artist (scrolling when
// they do not fit), progress and times, play/pause, skip, volume and what
// comes next; the empty state while a live tile has nothing to show; a demo
// track in pictures, previews and the manual mode. It may lend the playing
// player's colour to every widget's accent.
class NowPlayingView : public LaidOutTileView {
    Q_OBJECT
public:
    NowPlayingView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~NowPlayingView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    NowPlayingModel model() const;
    const NPState& state() const { return m_state; }

    // What the controls do.
    void togglePlay();
    void skipBack();
    void skipNext();
    void volumeStep(int steps);
    void setVolume(double level);

    // For tests and benchmarks.
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    bool glowRunning() const;
    bool marqueeRunning() const;
    // The play glyph's spring after a play state change.
    bool playSpringRunning() const { return m_playMotion.state() == QAbstractAnimation::Running; }
    bool scrolls(const QString& line) const { return m_scrolling.value(line, false); }
    // The text of a line that may scroll ("title", "artist", "album"); empty when not shown.
    QString lineText(const QString& line) const { return m_lineTexts.value(line); }
    // The text a laid-out part shows ("player", "elapsed", "remaining", "empty", ...).
    QString shown(const QString& id) const { return m_layout.textLines(id).join(u' '); }
    PacedTimelineView* glowTimeline() const { return m_glow; }
    PacedTimelineView* marqueeTimeline() const { return m_marquee; }
    bool ownsAccent() const { return m_ownsAccent; }
    quint64 accentToken() const { return m_token; }
    MediaNowPlayingService* service() const { return m_service; }
    // Advances the demo and the clock as one tick of the application clock would.
    void tick(const QDateTime& date);
    int paints() const { return m_paints; }
    // The progress fill's glide.
    kit::Motion& motion() { return m_motion; }

    // The live volume control: the output has no volume, and its level.
    bool liveVolumeMissing() const;
    double liveVolume() const;
    // The cover scaled to fill `size` points at `scale`, kept while they stay the same.
    // The cover of `key` (a picture's cache key, demoCoverKey for the demo)
    // scaled to fill `size`; `source` is read only when that changes.
    static constexpr qint64 demoCoverKey = -1;
    const QImage& fittedCover(qint64 key, const std::function<QImage()>& source, QSizeF size, double scale) const;
    // Whether a moving piece is drawn by the layer above the content now.
    bool drawnAbove(const QString& id) const { return m_paintingAbove ? false : m_above.contains(id); }
    // The glow around a cover of `size` at one of 17 levels, drawn by `paint`
    // (the cover's rectangle given, `glowRoom` in) once per level and look.
    static constexpr double glowRoom = 10;
    const QImage& glowPicture(int level, QSizeF size, double scale, const QColor& brand, double corner,
                              const std::function<void(QPainter&, const QRectF&)>& paint) const;
    // The cover's still layers (plate, picture or brand fill, gloss, rim) as
    // one picture, drawn by `paint` once per key and size; the glow moves over it.
    const QImage& stillArt(const QString& key, QSizeF size, double scale, const std::function<void(QPainter&)>& paint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void glideFrame();
    friend struct NPLayout;
    void follow();
    void followService();
    void relayout(bool repaint = true);
    void placeControls();
    void serviceChanged();
    void coverChanged();
    void applyTint();
    void updateTimelines();
    void repaintTimes();
    // A frame of moving pieces: drawn above the content where the host lifts
    // the overlay, else in the content's own rectangles.
    void moved(const QStringList& ids);
    // The pieces no longer move: the content draws them again.
    void settle(const QStringList& ids);
    friend class NPMovingLayer;
    bool liveCandidate() const;
    // With live information, hands a transport command to the player; false for the demo.
    bool sendLive(int command);
    AudioDeviceStore* audio() const { return m_env.services.audio; }
    // Holds the sound store while a live volume control is shown.
    void followVolume(const NowPlayingModel& m);
    void applySteps();
    // What the change handlers compare.
    struct Watched {
        bool playing = false;
        QString player;
        QString tintMode;
        bool uniform = false;
        QString source;
        friend bool operator==(const Watched&, const Watched&) = default;
    };
    Watched watched(const NowPlayingModel& m) const;
    // Runs the change handlers for what changed since the last call.
    void afterChange();
    QString shownSignature(const NowPlayingModel& m) const;

    NPState m_state;
    QPointer<MediaNowPlayingService> m_service;
    QImage m_artwork; // the live cover, decoded by the service
    QMetaObject::Connection m_tick;
    QMetaObject::Connection m_uniform;
    QMetaObject::Connection m_accent;
    quint64 m_token;
    bool m_ownsAccent = false;
    bool m_onScreen = false;

    PacedTimelineView* m_glow = nullptr;
    PacedTimelineView* m_marquee = nullptr;
    double m_glowTime = 0;
    double m_marqueeTime = 0;
    QHash<QString, bool> m_scrolling; // marquee id → it scrolls
    QHash<QString, QString> m_lineTexts;
    QVariantAnimation m_playMotion; // 1 shows pause (playing), 0 play
    double m_playShown = 0;
    bool m_playingShown = false;

    DrawnButtonArea* m_back = nullptr;
    DrawnButtonArea* m_play = nullptr;
    DrawnButtonArea* m_next = nullptr;
    QWidget* m_art = nullptr;
    NPVolumeArea* m_volume = nullptr;
    QString m_signature;
    Watched m_watched;
    int m_paints = 0;
    double m_glidePixels = -1;
    kit::Motion m_motion{[this] { glideFrame(); }};
    const TickCoordinator* m_ticker = nullptr;
    QPointer<ThemeStore> m_lentTo;
    mutable QImage m_fitted;
    mutable qint64 m_fittedKey = 0;
    mutable QSize m_fittedPixels;
    NPMovingLayer* m_moving = nullptr;
    QSet<QString> m_above;
    QHash<QString, kit::CanvasPaint> m_movingPaints;
    mutable bool m_paintingAbove = false;
    mutable QHash<int, QImage> m_glowPictures;
    mutable QString m_glowKey;
    mutable QImage m_stillArt;
    mutable QString m_stillArtKey;
    // The store while a live volume control is shown; and while wheel steps
    // wait for its first reading or were just sent.
    AudioDeviceStore::Use m_volumeUse;
    AudioDeviceStore::Use m_stepUse;
    QPointer<AudioDeviceStore> m_followedAudio;
    int m_pendingSteps = 0;
    std::optional<float> m_stepLevel;
    QTimer m_stepRelease;
};

} // namespace qv
