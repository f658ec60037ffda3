/*
 * Runs a slideshow whose listing, decoding and captions happen on a thread pool while its state
 * changes on the application's thread. reloadFolder lists the folder, search finds the first photo
 * that decodes, show makes it current and preloadAfter fetches the one after it. advance uses that
 * preloaded photo when it can; other moves go through takeStep and a new search. Callbacks compare
 * the generation, and mostly the request number too, with those at their start, so a late answer
 * changes nothing it no longer belongs to. Unreadable files leave the list as they are found, so
 * positions shift and photos are matched by path.
 */
#include "widgets/photos/PhotoSlideshow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

namespace qv {

namespace {

// The album's jobs: what the user waits for first, preloading and captions after.
constexpr int kUserInitiated = 1;
constexpr int kUtility = 0;

// A local static is built on first use, so it can be set at any point in start-up; while it is
// empty, wallNow falls back to the current UTC time.
std::function<QDateTime()>& wallClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime wallNow() { return wallClock() ? wallClock()() : QDateTime::currentDateTimeUtc(); }

} // namespace

PhotoSlideshow::Album PhotoSlideshow::standardAlbum()
{
    return {[](const QString& folder, std::optional<quint64> seed) { return PhotoAlbum::imageFiles(folder, seed); },
            [](const QString& path, QSize shown) { return PhotoAlbum::load(path, shown); },
            [](const QString& path, const QString& mode) { return PhotoAlbum::captionText(path, mode); }};
}

void PhotoSlideshow::setWallClock(std::function<QDateTime()> clock) { wallClock() = std::move(clock); }

PhotoSlideshow::PhotoSlideshow(Album album, InputsSource inputs, Clock clock, QObject* parent)
    : QObject(parent)
    , m_album(std::move(album))
    , m_inputs(std::move(inputs))
    , m_clock(std::move(clock))
{
}

// Runs `work` on the pool and hands its result to `done` through the application's event loop.
// `work` must hold copies of what it needs, since the slideshow may change or be destroyed
// meanwhile; `done` may use `this`, because it is skipped once the slideshow is gone.
template <typename Result>
void PhotoSlideshow::run(int priority, std::function<Result()> work, std::function<void(Result&&)> done)
{
    ++m_inFlight;
    QPointer<PhotoSlideshow> guard(this);
    PhotoAlbum::pool().start(
        [guard, work = std::move(work), done = std::move(done)] {
            Result result = work();
            QCoreApplication* app = QCoreApplication::instance();
            if (!app)
                return;
            // Posted to the application object, which the worker can name without touching the
            // slideshow. The guard is tested in the queued call, on the thread where the slideshow
            // lives, so it can't be destroyed between the test and `done`.
            QMetaObject::invokeMethod(
                app,
                [guard, done, result = std::move(result)]() mutable {
                    if (!guard)
                        return;
                    // Counted down before `done`, which may start the next job and count it up
                    // again.
                    --guard->m_inFlight;
                    done(std::move(result));
                },
                Qt::QueuedConnection);
        },
        priority);
}

void PhotoSlideshow::search(int start, int priority, std::function<void(std::optional<ResolvedPhoto>&&)> done)
{
    struct Found {
        std::optional<ResolvedPhoto> photo;
        QStringList failed;
    };
    // Copies for the worker: m_files may shrink or be replaced while it decodes.
    const Album album = m_album;
    const QStringList files = m_files;
    const Inputs in = m_inputs();
    const QString mode = in.captionMode;
    const QSize shown = in.shown;
    const int g = m_generation;
    run<Found>(
        priority,
        [album, files, start, mode, shown] {
            Found found;
            found.photo = firstLoadable(album, files, start, mode, shown, &found.failed);
            return found;
        },
        [this, g, done = std::move(done)](Found&& found) {
            // Runs even when a newer step has overtaken this search, as an unreadable file is
            // unreadable for all of them; after a reload the list is another one and stays as it
            // is.
            if (m_generation == g)
                forget(found.failed);
            // Positions count in the list as it is now.
            if (found.photo) {
                // With files a, b, c and a start at b that fails, c was found at 2, but once b is
                // dropped it stands at 1. A photo no longer in the list counts as not found.
                const qsizetype at = m_files.indexOf(found.photo->path);
                if (at < 0)
                    found.photo.reset();
                else
                    found.photo->index = int(at);
            }
            done(std::move(found.photo));
        });
}

void PhotoSlideshow::forget(const QStringList& failed)
{
    bool dropped = false;
    for (const QString& path : failed) {
        const qsizetype at = m_files.indexOf(path);
        if (at < 0)
            continue;
        m_files.removeAt(at);
        dropped = true;
        // Removing an earlier file moves the later ones down by one: with the index at 3, dropping
        // position 1 makes it 2. The aim shifts likewise, so a step under way keeps its target.
        if (at < m_index)
            --m_index;
        if (at < m_aim)
            --m_aim;
    }
    if (!dropped)
        return;
    const int count = int(m_files.size());
    // Dropping the last file can leave a position one past the end.
    m_index = count ? std::clamp(m_index, 0, count - 1) : 0;
    m_aim = count ? std::clamp(m_aim, 0, count - 1) : 0;
    if (m_current) {
        // The shown photo's path, where still listed, decides over the shifted number.
        if (const qsizetype at = m_files.indexOf(m_current->path); at >= 0)
            m_index = int(at);
        m_current->index = m_index;
    }
    if (m_pending) {
        const qsizetype at = m_files.indexOf(m_pending->path);
        if (at < 0)
            m_pending.reset();
        else
            m_pending->index = int(at);
    }
    emit changed();
}

std::optional<ResolvedPhoto> PhotoSlideshow::firstLoadable(const Album& album, const QStringList& files, int start,
                                                           const QString& captionMode, QSize shown,
                                                           QStringList* failed)
{
    const qsizetype count = files.size();
    if (count == 0)
        return std::nullopt;
    // Brings any start into the list, negative ones too: -1 of 5 files gives 4.
    const qsizetype first = ((start % count) + count) % count;
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype j = (first + k) % count;
        QImage image = album.load(files.at(j), shown);
        // The caption is read just for the photo that decoded, not for those tried before it.
        if (!image.isNull())
            return ResolvedPhoto{std::move(image), int(j), album.caption(files.at(j), captionMode), files.at(j), shown};
        if (failed)
            failed->append(files.at(j));
    }
    return std::nullopt;
}

void PhotoSlideshow::reloadFolder()
{
    const Inputs in = m_inputs();
    // Previews, pictures and films never read folders.
    if (!in.live)
        return;
    // From here on, answers to jobs of the previous reading no longer match and are dropped.
    const int g = ++m_generation;
    ++m_request;
    m_chipUntil.reset();
    if (in.folder.isEmpty()) {
        m_files.clear();
        m_current.reset();
        m_pending.reset();
        m_state = PhotoFolderState::unset;
        emit changed();
        return;
    }
    // Any state but `ready` holds back steps, advances and refits until the first photo is there.
    m_state = PhotoFolderState::loading;
    m_current.reset();
    m_pending.reset();
    emit changed();
    const Album album = m_album;
    const QString folder = in.folder;
    const std::optional<quint64> seed = in.shuffleSeed;
    run<QStringList>(
        kUserInitiated, [album, folder, seed] { return album.list(folder, seed); },
        [this, g](QStringList&& list) {
            if (m_generation != g)
                return;
            if (list.isEmpty()) {
                m_files.clear();
                m_state = PhotoFolderState::empty;
                emit changed();
                return;
            }
            m_files = list;
            search(0, kUserInitiated, [this, g](std::optional<ResolvedPhoto>&& photo) {
                if (m_generation != g)
                    return;
                // Nothing decoded; search has by then taken the failed files out of m_files.
                if (!photo) {
                    m_state = PhotoFolderState::empty;
                    emit changed();
                    return;
                }
                // Set before show, whose changed() signal lets listeners read the state.
                m_state = PhotoFolderState::ready;
                show(*photo);
                preloadAfter(photo->index);
            });
        });
}

// Decodes the photo after `index`, going from the last back to the first. It notes the request
// number without raising it, so a preload never cancels a step, while a later step or advance
// cancels the preload.
void PhotoSlideshow::preloadAfter(int index)
{
    if (m_files.size() < 2) {
        m_pending.reset();
        return;
    }
    const int g = m_generation;
    const quint64 request = m_request;
    search(int((index + 1) % m_files.size()), kUtility, [this, g, request](std::optional<ResolvedPhoto>&& photo) {
        // A preload for a photo no longer shown would be the wrong next one.
        if (m_generation != g || m_request != request)
            return;
        // The others did not decode: one photo has no next one.
        if (m_files.size() < 2 || (photo && m_current && photo->path == m_current->path)) {
            m_pending.reset();
            return;
        }
        m_pending = std::move(photo);
    });
}

void PhotoSlideshow::show(const ResolvedPhoto& photo)
{
    // Index and aim meet again here: no step is on its way any more, which lets advance use the
    // pending photo.
    m_index = photo.index;
    m_aim = photo.index;
    m_current = photo;
    ++m_token;
    // The interval counts from the moment a photo appears, so a slow decode doesn't shorten its
    // time on show.
    m_lastAdvance = now();
    emit changed();
}

void PhotoSlideshow::advance()
{
    if (m_state != PhotoFolderState::ready || m_files.size() < 2)
        return;
    // Set now and not just when the photo arrives; otherwise ticks during a slow decode would ask
    // for one more advance each.
    m_lastAdvance = now();
    // The preloaded photo follows the shown one; while a step is on its way
    // the next photo is the one after where it goes.
    if (m_pending && m_aim == m_index) {
        // Drops the answers of a preload or refit still running for the photo being left.
        ++m_request;
        // Copied first, since the reset would destroy the photo that show reads.
        const ResolvedPhoto photo = *m_pending;
        m_pending.reset();
        show(photo);
        preloadAfter(photo.index);
        return;
    }
    // Counts from the aim: with photo 1 shown and a step to 3 under way, the target is 4.
    takeStep(int((qint64(m_aim) + 1) % m_files.size()));
}

void PhotoSlideshow::step(int n)
{
    if (m_state != PhotoFolderState::ready || m_files.size() < 2 || n == 0)
        return;
    m_chipUntil = wallNow().addSecs(2);
    emit changed();
    // One step forward is the move the preloaded photo is kept for, so it can appear without a
    // decode.
    if (n == 1) {
        advance();
        return;
    }
    const qint64 count = m_files.size();
    m_lastAdvance = now();
    // The double remainder keeps backward steps in range: aim 1, n = -3 and 5 files give -2, then
    // 3.
    takeStep(int(((qint64(m_aim) + n) % count + count) % count));
}

// Moves the aim at once and shows the photo when it is decoded. From photo 2, two quick steps back
// aim at 1 and then 0; the first answer carries an old request number, so 0 alone is shown.
void PhotoSlideshow::takeStep(int target)
{
    const quint64 request = ++m_request;
    m_aim = target;
    const int g = m_generation;
    search(target, kUserInitiated, [this, g, request](std::optional<ResolvedPhoto>&& photo) {
        // Only the newest request's photo is shown, whatever order the answers come in.
        if (m_generation != g || m_request != request)
            return;
        if (!photo) {
            // The step failed, so later steps count from the shown photo again.
            m_aim = m_index;
            return;
        }
        m_pending.reset();
        show(*photo);
        preloadAfter(photo->index);
    });
}

void PhotoSlideshow::maybeAutoAdvance(const QDateTime& now)
{
    const Inputs in = m_inputs();
    if (!in.live || m_state != PhotoFolderState::ready || m_files.size() < 2 || !in.interval || in.reduceMotion
        || in.pacePaused)
        return;
    // With an interval of 10 s, 9999 ms is too early and 10000 ms is due; without a valid last
    // advance it is due at once. The 64-bit product can't overflow for long intervals.
    if (m_lastAdvance.isValid() && m_lastAdvance.msecsTo(now) < qint64(*in.interval) * 1000)
        return;
    advance();
}

void PhotoSlideshow::tick(const QDateTime& now)
{
    maybeAutoAdvance(now);
    if (m_chipUntil && now >= *m_chipUntil) {
        m_chipUntil.reset();
        emit changed();
    }
}

void PhotoSlideshow::refit()
{
    if (!m_inputs().live || m_state != PhotoFolderState::ready || !m_current)
        return;
    const QString path = m_current->path;
    const int g = m_generation;
    const quint64 request = m_request;
    search(m_current->index, kUserInitiated, [this, g, request, path](std::optional<ResolvedPhoto>&& photo) {
        // A step begun before the refit shares its request number, so the path is compared as
        // well. If the search had to move on to another file, the picture already shown stays.
        if (m_generation != g || m_request != request || !m_current || m_current->path != path || !photo
            || photo->path != path)
            return;
        m_current->image = photo->image;
        m_current->shownFor = photo->shownFor;
        emit changed();
        // The pending photo was decoded for the old size, so it is fetched again.
        preloadAfter(m_current->index);
    });
}

void PhotoSlideshow::recomputeCaption()
{
    const Inputs in = m_inputs();
    if (!in.live || m_state != PhotoFolderState::ready || m_index < 0 || m_index >= m_files.size())
        return;
    const QString path = m_files.at(m_index);
    const QString mode = in.captionMode;
    const int g = m_generation;
    const Album album = m_album;
    run<QString>(
        kUtility, [album, path, mode] { return album.caption(path, mode); },
        [this, g, path](QString&& caption) {
            // Positions may have shifted or the photo changed meanwhile, so the caption is taken
            // if the file at the current index is still the one it was made for.
            if (m_generation != g || !m_current || m_index < 0 || m_index >= m_files.size() || m_files.at(m_index) != path)
                return;
            // The same photo with a new caption: no cross-fade.
            m_current->caption = caption;
            emit changed();
        });
}

} // namespace qv
