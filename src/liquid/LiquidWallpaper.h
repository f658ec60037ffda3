#pragma once

#include "platform/DesktopPicture.h"
#include "platform/DesktopPictureSource.h"
#include "platform/FileWatch.h"

#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <functional>
#include <optional>

class QScreen;

namespace qv {

// The picture behind each screen's desktop, laid over the screen as the
// desktop lays it, for the liquid glass and its ink. Watches for changes and
// bumps `revision` when one shows. One instance; main thread only.
class LiquidWallpaper : public QObject {
    Q_OBJECT
public:
    struct Backdrop {
        QImage image;
        QTransform transform; // screen points (top-left origin, y down) to image pixels
        QString identity;
    };
    struct Layout {
        QImage image;
        QTransform transform;
    };

    static constexpr int pollMs = 5000;
    static constexpr int debounceMs = 150;
    static constexpr int minDecode = 1024;
    static constexpr int maxDecode = 5120;
    static constexpr int maxWholeDecodeMiB = 256;

    static LiquidWallpaper& shared();

    int revision() const { return m_revision; }
    void invalidate();

    // The backdrop of a screen, or none when it has no usable picture.
    std::optional<Backdrop> backdrop(QScreen* screen, bool pollForChanges);
    void checkForChange(bool publish);
    void startWatching(bool pollForChanges);

    // What each screen shows and why, for people.
    QString probeReport();

    static QString screenID(const QScreen* screen);
    static bool systemIsDark();
    // What the desktop (or the application's own choice) says the screen shows.
    static std::optional<DesktopPicture> pictureFor(const QScreen* screen, const QDateTime& now);
    // The image of a picture shown now (a slideshow's current still).
    static QString fileShown(const DesktopPicture& picture, const QDateTime& now);
    QString key(const QScreen* screen, const DesktopPicture& picture, const QDateTime& now) const;
    // A decoded picture (`decoded`, whose full size is `original`) laid over a
    // screen of `screen` points at backing scale `scale`. For span, `area` is
    // the screen's rectangle inside the union of all screens (points).
    static Layout laidOut(const QImage& decoded, QSize original, PicturePlacement placement, const QColor& fill,
                          QSizeF screen, double scale, QRectF area = {});
    // Decodes at most `longest` pixels on the longer side; never the whole of a
    // larger picture. Sets `original` to the picture's own size.
    static QImage decode(const QString& path, int longest, QSize* original);

    // Counted for the figures: pictures decoded since start.
    int decodeCount() const { return m_decodes; }
    // Tests shorten the debounce or poll.
    QTimer& debounceTimer() { return m_debounce; }
    platform::FileWatch& folderWatcher() { return m_folders; }

signals:
    void revisionChanged(int revision);

private:
    LiquidWallpaper();
    QMap<QString, QString> checkMap();

    int m_revision = 0;
    int m_decodes = 0;
    QHash<QString, Backdrop> m_cache;   // by key
    QHash<QString, Backdrop> m_current; // by screen id
    bool m_watching = false;
    QTimer m_poll;
    QTimer m_debounce;
    platform::FileWatch m_folders; // read on the shared watch thread, not on the loop
    QMap<QString, QString> m_lastSeen;
};

} // namespace qv
