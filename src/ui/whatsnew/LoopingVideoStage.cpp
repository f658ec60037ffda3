/*
 * Shows a clip's latest frame, or a poster when there is no player, and reports how far the first
 * pass has come. Loading decides between the two, and a null player is what marks the still from
 * then on. Showing and hiding the stage starts and pauses both the player and the poll timer; the
 * timer stops for good once the first pass is done, until another clip is loaded.
 */
#include "LoopingVideoStage.h"

#include "platform/Modules.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace qv {

std::unique_ptr<VideoPlayback> LoopingVideoStage::mediaPlayback(const QUrl& source)
{
    static constexpr platform::Modules::Module video{"video", "libqt6multimedia6"};
    platform::VideoModule* module = platform::Modules::load<platform::VideoModule>(video);
    return module ? module->open(source) : nullptr;
}

LoopingVideoStage::LoopingVideoStage(Setup setup, QObject* parent) : QObject(parent), m_setup(std::move(setup))
{
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &LoopingVideoStage::poll);
    load();
}

// Members are destroyed in reverse order, so m_frame goes before m_playback. The player is stopped
// first because its frame callback writes to m_frame.
LoopingVideoStage::~LoopingVideoStage()
{
    if (m_playback)
        m_playback->stop();
}

QString LoopingVideoStage::videoPath() const { return m_setup.folder + QLatin1Char('/') + m_setup.name + QStringLiteral(".mp4"); }
QString LoopingVideoStage::posterPath() const
{
    return m_setup.folder + QLatin1Char('/') + m_setup.name + QStringLiteral("-poster.jpg");
}

void LoopingVideoStage::load()
{
    if (m_playback)
        m_playback->stop();
    m_playback.reset();
    m_frame = QImage();
    m_playing = false;
    m_firstPassDone = false;
    // −1 means no position has been read yet, so the first poll cannot count as a wrap.
    m_lastPosition = -1;
    m_poll.stop();
    // A missing or unreadable poster leaves the still black.
    QImageReader reader(posterPath());
    m_poster = reader.read();
    const bool still = m_setup.still || m_setup.reduceMotion || !QFile::exists(videoPath());
    if (still)
        return;
    const QString path = videoPath();
    // A resource path such as ":/Video/a.mp4" becomes "qrc:/Video/a.mp4", the form a QUrl needs.
    const QUrl source = path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
    m_playback = m_setup.factory ? m_setup.factory(source) : mediaPlayback(source);
    if (m_playback)
        m_playback->onFrame = [this](const QImage& image) {
            m_frame = image;
            emit frameChanged();
        };
}

void LoopingVideoStage::setResource(const QString& name)
{
    if (name == m_setup.name)
        return;
    m_setup.name = name;
    // Clearing m_shown makes the setShown call below count as a new appearance, so a still reports
    // 1.0 again and a new player starts.
    const bool shown = m_shown;
    m_shown = false;
    load();
    setShown(shown);
}

void LoopingVideoStage::report(double fraction)
{
    if (m_setup.onProgress)
        m_setup.onProgress(fraction);
}

void LoopingVideoStage::setShown(bool shown)
{
    const bool appears = shown && !m_shown;
    m_shown = shown;
    if (!m_playback) {
        if (appears)
            report(1.0);
        return;
    }
    if (shown == m_playing)
        return;
    if (shown) {
        m_playback->play();
        m_playing = true;
        if (!m_firstPassDone)
            m_poll.start();
    } else {
        m_playback->pause();
        m_playing = false;
        m_poll.stop();
    }
}

void LoopingVideoStage::poll()
{
    if (!m_playback || m_firstPassDone)
        return;
    const qint64 position = m_playback->position();
    // A position that falls, say from 9800 to 60, means the clip has started over.
    const bool wrapped = m_lastPosition >= 0 && position < m_lastPosition;
    m_lastPosition = std::max<qint64>(position, 0);
    if (wrapped || m_playback->reachedEnd()) {
        m_firstPassDone = true;
        m_poll.stop();
        report(1.0);
        return;
    }
    const qint64 duration = m_playback->duration();
    // An unknown length says nothing this tick.
    if (duration <= 0)
        return;
    report(std::clamp(double(position) / double(duration), 0.0, 0.99));
}

void LoopingVideoStage::paint(QPainter& painter, const QRectF& rect) const
{
    const QImage& image = m_frame.isNull() ? m_poster : m_frame;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        painter.fillRect(rect, Qt::black);
        return;
    }
    // Aspect fill: the middle of the picture, cut to the rectangle's shape.
    const double scale = std::max(rect.width() / image.width(), rect.height() / image.height());
    // The part of the image that fits: a 1920 × 1080 frame in 640 × 330 has scale 1/3, so 1920 ×
    // 990 is shown and 45 rows are cut at the top and at the bottom.
    const QSizeF shown(rect.width() / scale, rect.height() / scale);
    const QRectF source((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(), shown.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image, source);
    painter.restore();
}

} // namespace qv
