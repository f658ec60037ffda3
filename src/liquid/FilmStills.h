#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace qv {

namespace platform {
class VideoPlayback;
}

// Stills of the films a desktop shows as its picture: a frame cut at 1.0 s
// (at the first frame for a shorter film) through the video module, kept as
// a JPEG in the cache, so that the glass refracts the film's picture instead
// of bare glass. A film is cut once per content (its path, size and change
// time); a cut that finds no frame within a few seconds (an empty or broken
// file, a sound) is not tried again. Main thread.
class FilmStills : public QObject {
    Q_OBJECT
public:
    static FilmStills& shared();

    // The still of `film` when one is cut; otherwise none yet, and a cut
    // starts (once). `ready` says when it is there.
    QString stillFor(const QString& film);
    // Where the still of a film of this content is kept.
    static QString stillPath(const QString& film);

    // How a cut plays the film: the video module's player, or a test's.
    using Open = std::function<std::unique_ptr<platform::VideoPlayback>(const QString& film)>;
    void setOpenForTesting(Open open) { m_open = std::move(open); }
    // The frame wanted, and how long a cut waits for it.
    static constexpr qint64 frameAtMs = 1000;
    static constexpr int giveUpMs = 8000;
    // Cuts under way and films that gave no frame.
    int cutsUnderWay() const { return int(m_cuts.size()); }
    bool gaveUp(const QString& film) const { return m_failed.contains(stillPath(film)); }
    void forgetForTesting();

signals:
    void ready(const QString& film);

private:
    FilmStills() = default;
    struct Cut;
    void finish(const QString& key, const QImage& frame);
    static bool write(const QImage& frame, const QString& path);

    Open m_open;
    QHash<QString, std::shared_ptr<Cut>> m_cuts; // by still path
    QSet<QString> m_failed;
};

} // namespace qv
