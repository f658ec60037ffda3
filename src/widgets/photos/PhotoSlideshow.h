#pragma once

#include "services/photos/PhotoAlbum.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

// What a folder reading of the Photos tile has come to.
enum class PhotoFolderState { unset, loading, empty, ready };

// The slideshow of one Photos tile: reads its folder, shows the first
// readable photo, keeps the next one decoded, advances on the clock and
// steps on scroll. Listing and decoding run on the album's threads; their
// results are taken in on the main thread only while they still belong to
// the latest reading (its generation) and the latest request (a step or an
// advance overtaken by a newer one is dropped). Nothing of it is stored.
class PhotoSlideshow : public QObject {
    Q_OBJECT
public:
    // The album calls, replaceable in tests; each runs on a worker thread.
    struct Album {
        std::function<QStringList(const QString& folder, std::optional<quint64> seed)> list;
        std::function<QImage(const QString& path, QSize shown)> load;
        std::function<QString(const QString& path, const QString& mode)> caption;
    };
    static Album standardAlbum();

    // What the tile's settings and environment say now; read at each step.
    struct Inputs {
        bool live = false;                  // a live surface, not a capture: folders may be read
        QString folder;
        std::optional<quint64> shuffleSeed;
        QString captionMode;
        std::optional<int> interval;        // seconds between advances; none: no advancing
        bool reduceMotion = false;
        bool pacePaused = false;
        QSize shown;                        // device pixels a photo is drawn over at most; empty: no bound
    };
    using InputsSource = std::function<Inputs()>;
    // The application clock's last time (advances count from it).
    using Clock = std::function<QDateTime()>;

    PhotoSlideshow(Album album, InputsSource inputs, Clock clock, QObject* parent = nullptr);

    PhotoFolderState folderState() const { return m_state; }
    const QStringList& files() const { return m_files; }
    int index() const { return m_index; }
    // The position the newest step or advance asked for (the shown one when none is on its way).
    int aim() const { return m_aim; }
    const std::optional<ResolvedPhoto>& current() const { return m_current; }
    const std::optional<ResolvedPhoto>& pending() const { return m_pending; }
    // Rises with every photo shown: the identity the stage cross-fades on.
    int token() const { return m_token; }
    const QDateTime& lastAdvance() const { return m_lastAdvance; }
    int loadGeneration() const { return m_generation; }
    const std::optional<QDateTime>& browseChipUntil() const { return m_chipUntil; }
    // Jobs started and not yet taken in or dropped.
    int jobsInFlight() const { return m_inFlight; }

    void reloadFolder();
    void preloadAfter(int index);
    void advance();
    void show(const ResolvedPhoto& photo);
    // Moves n photos on (back when negative) and shows the browse chip for 2 s.
    void step(int n);
    void maybeAutoAdvance(const QDateTime& now);
    // One tick of the clock: an advance when due, the chip gone when its time is up.
    void tick(const QDateTime& now);
    void recomputeCaption();
    // Decodes the shown photo and the next one again for the inputs' `shown`
    // (the tile is drawn larger than they were decoded for); the photo stays,
    // without a cross-fade.
    void refit();

    // The first photo that decodes, trying `start`, start + 1, ... round the
    // list once, to cover `shown`; the files tried that did not decode go to `failed`.
    static std::optional<ResolvedPhoto> firstLoadable(const Album& album, const QStringList& files, int start,
                                                      const QString& captionMode, QSize shown,
                                                      QStringList* failed = nullptr);

    // The wall clock the browse chip's time is read from; tests replace it.
    static void setWallClock(std::function<QDateTime()> clock);

signals:
    // Anything the tile draws changed.
    void changed();

private:
    template <typename Result>
    void run(int priority, std::function<Result()> work, std::function<void(Result&&)> done);
    void takeStep(int target);
    // Takes files that did not decode out of the list, so that the count and
    // the positions are those of the photos that can be shown.
    void forget(const QStringList& failed);
    // The first readable photo of `files` from `start`, handed to `done` on the main thread.
    void search(int start, int priority, std::function<void(std::optional<ResolvedPhoto>&&)> done);
    QDateTime now() const { return m_clock(); }

    Album m_album;
    InputsSource m_inputs;
    Clock m_clock;
    PhotoFolderState m_state = PhotoFolderState::unset;
    QStringList m_files;
    int m_index = 0;
    // Where the newest step or advance goes: quick steps add up from it.
    int m_aim = 0;
    std::optional<ResolvedPhoto> m_current;
    std::optional<ResolvedPhoto> m_pending;
    int m_token = 0;
    QDateTime m_lastAdvance;
    int m_generation = 0;
    // Raised by every reload, advance and step: only the newest one's photo is shown.
    quint64 m_request = 0;
    std::optional<QDateTime> m_chipUntil;
    int m_inFlight = 0;
};

} // namespace qv
