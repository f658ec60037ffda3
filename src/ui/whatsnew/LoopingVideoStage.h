#pragma once

#include "platform/VideoModule.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

class QPainter;

namespace qv {

using VideoPlayback = platform::VideoPlayback;

// A page's looping film: "<name>.mp4" muted, looping without end, drawn to
// fill the stage; the poster "<name>-poster.jpg" (filling, black when missing
// or unreadable) in its place with reduce motion, in a picture or without the
// video. While the first pass plays, progress is position ÷ duration every
// 100 ms (at most 0.99), then one 1.0 when the position first wraps or the
// end is first reached; the still reports 1.0 each time it appears. Plays
// only while shown; a new resource makes a new player. Main thread only.
class LoopingVideoStage : public QObject {
    Q_OBJECT
public:
    static constexpr int pollMs = 100;
    using Factory = std::function<std::unique_ptr<VideoPlayback>(const QUrl& source)>;

    struct Setup {
        QString name;                              // "whatsnew-layers"
        QString folder = QStringLiteral(":/Video"); // where the clip and poster are
        QSizeF size{640, 330};
        bool reduceMotion = false;
        bool still = false;
        std::function<void(double)> onProgress;
        Factory factory; // none: the video module (Qt Multimedia); without it the still
    };

    explicit LoopingVideoStage(Setup setup, QObject* parent = nullptr);
    ~LoopingVideoStage() override;

    // A changed name drops the old player and makes a new one.
    void setResource(const QString& name);
    void setShown(bool shown);
    // One poll of the player's position (the timer's step).
    void poll();

    bool showsStill() const { return !m_playback; }
    bool isPlaying() const { return m_playing; }
    const QImage& poster() const { return m_poster; }
    const QImage& frame() const { return m_frame; }
    QString videoPath() const;
    QString posterPath() const;
    // The frame, else the poster, filling `rect` (cut to its aspect); black without either.
    void paint(QPainter& painter, const QRectF& rect) const;

    // The player of a clip through the video module (muted, looping without
    // end); none when the module or its libraries are missing.
    static std::unique_ptr<VideoPlayback> mediaPlayback(const QUrl& source);

signals:
    void frameChanged();

private:
    void load();
    void report(double fraction);

    Setup m_setup;
    std::unique_ptr<VideoPlayback> m_playback;
    QImage m_poster;
    QImage m_frame;
    QTimer m_poll;
    bool m_shown = false;
    bool m_playing = false;
    bool m_firstPassDone = false;
    qint64 m_lastPosition = -1;
};

} // namespace qv
