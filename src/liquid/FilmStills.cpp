/*
 * Cuts one still from a film and keeps it as a JPEG in the cache folder. stillFor() returns a kept
 * still at once; otherwise it starts a playback with two timers and returns empty. Either timer
 * ends the cut through finish(), which writes the frame and emits ready(), or puts the film in
 * m_failed so that it is not tried again. The still's path, derived from the film's path, size and
 * change time, is the key for the file, m_cuts and m_failed alike.
 */
#include "liquid/FilmStills.h"

#include "platform/Modules.h"
#include "platform/VideoModule.h"
#include "settings/AppPaths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace qv {

Q_LOGGING_CATEGORY(lcFilmStills, "quorvane.wallpaper.film")

namespace {

// The largest still kept: a film larger is scaled down to it.
constexpr QSize kLargest(3840, 2400);

std::unique_ptr<platform::VideoPlayback> moduleOpen(const QString& film)
{
    static constexpr platform::Modules::Module video{"video", "libqt6multimedia6"};
    platform::VideoModule* module = platform::Modules::load<platform::VideoModule>(video);
    return module ? module->open(QUrl::fromLocalFile(film)) : nullptr;
}

} // namespace

// Owned by m_cuts while it runs; the frame callback and the timer slots reach it through a plain
// pointer.
struct FilmStills::Cut {
    std::unique_ptr<platform::VideoPlayback> playback;
    QTimer poll;
    QTimer giveUp;
    QImage first;  // the film's first frame, for a film shorter than the wanted moment
    QImage latest; // the last frame shown
};

FilmStills& FilmStills::shared()
{
    static FilmStills* stills = new FilmStills;
    return *stills;
}

QString FilmStills::stillPath(const QString& film)
{
    const QFileInfo info(film);
    // A rewritten film gets a new name, so its old still and any earlier failure no longer apply
    // to it.
    const QByteArray content = (info.absoluteFilePath() + u'|' + QString::number(info.size()) + u'|'
                                + QString::number(info.lastModified().toMSecsSinceEpoch()))
                                   .toUtf8();
    return AppPaths::cacheDir() + QStringLiteral("/Frames/")
        + QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()) + QStringLiteral(".jpg");
}

QString FilmStills::stillFor(const QString& film)
{
    if (film.isEmpty())
        return {};
    const QString still = stillPath(film);
    if (QFileInfo(still).isFile())
        return still;
    // Cuts start on the main thread only; elsewhere a kept still is all there is.
    if (QThread::currentThread() != thread() || m_failed.contains(still) || m_cuts.contains(still))
        return {};
    std::unique_ptr<platform::VideoPlayback> playback = m_open ? m_open(film) : moduleOpen(film);
    if (!playback) {
        m_failed.insert(still);
        qCInfo(lcFilmStills) << "no video module: a film as desktop picture gives bare glass";
        return {};
    }
    auto cut = std::make_shared<Cut>();
    cut->playback = std::move(playback);
    // A shared pointer captured in the cut's own callbacks would make the cut keep itself alive.
    Cut* c = cut.get();
    c->playback->onFrame = [c](const QImage& frame) {
        if (frame.isNull())
            return;
        if (c->first.isNull())
            c->first = frame;
        c->latest = frame;
    };
    // The frame at 1.0 s once the film has played that far; a film that ends sooner gives its first.
    c->poll.setInterval(50);
    // The order matters: a frame at 1000 ms or later wins, then the first frame of a film that
    // ended or failed. A 600 ms film thus gives its first frame. A failure with no frame ends the
    // cut at once, while an end with no frame waits for the time limit.
    connect(&c->poll, &QTimer::timeout, this, [this, still, c] {
        if (!c->latest.isNull() && c->playback->position() >= frameAtMs)
            finish(still, c->latest);
        else if ((c->playback->reachedEnd() || c->playback->failed()) && !c->first.isNull())
            finish(still, c->first);
        else if (c->playback->failed())
            finish(still, QImage());
    });
    c->giveUp.setSingleShot(true);
    c->giveUp.setInterval(giveUpMs);
    // `first` may still be null here, which finish() counts as a failure.
    connect(&c->giveUp, &QTimer::timeout, this, [this, still, c] { finish(still, c->first); });
    // Must be in place before the timers run: finish() looks the cut up here.
    m_cuts.insert(still, cut);
    c->poll.start();
    c->giveUp.start();
    c->playback->play();
    return {};
}

void FilmStills::finish(const QString& still, const QImage& frame)
{
    // Taking the cut out makes finish() work once per cut; a second call finds nothing. `frame`
    // may refer to an image inside the cut, which this pointer keeps alive until the end.
    const std::shared_ptr<Cut> cut = m_cuts.take(still);
    if (!cut)
        return;
    cut->poll.stop();
    cut->giveUp.stop();
    cut->playback->stop();
    cut->playback->onFrame = nullptr;
    // The player goes once this turn of the event loop is over: it may be the caller.
    QTimer::singleShot(0, this, [cut] {});
    // A still that cannot be written counts as a failure too.
    if (frame.isNull() || !write(frame, still)) {
        m_failed.insert(still);
        qCInfo(lcFilmStills) << "a film as desktop picture gave no frame; the glass stays bare";
        return;
    }
    qCInfo(lcFilmStills) << "a still of the desktop's film is ready";
    // Carries the path of the still, not that of the film.
    emit ready(still);
}

bool FilmStills::write(const QImage& frame, const QString& path)
{
    // JPEG has no alpha channel.
    QImage still = frame.convertToFormat(QImage::Format_RGB32);
    if (still.width() > kLargest.width() || still.height() > kLargest.height())
        still = still.scaled(kLargest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    // Written beside, then moved into place: a reader never meets half a file.
    const QString fresh = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
    QImageWriter writer(fresh, "jpg");
    writer.setQuality(92);
    if (!writer.write(still)) {
        QFile::remove(fresh);
        return false;
    }
    // QFile::rename does not overwrite, so an older still has to go first.
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(fresh);
        return false;
    }
    if (!QFile::rename(fresh, path)) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}

void FilmStills::forgetForTesting()
{
    // Bypasses finish(): no still is written, no signal sent and no failure recorded. The timers
    // stop before the cuts are released.
    for (const auto& cut : std::as_const(m_cuts)) {
        cut->poll.stop();
        cut->giveUp.stop();
        cut->playback->stop();
    }
    m_cuts.clear();
    m_failed.clear();
}

} // namespace qv
