#pragma once

#include "platform/RootPicture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <QTransform>
#include <functional>
#include <optional>

class QPainter;

namespace qv {

// What lies behind a desktop panel when no compositor blends it with the
// desktop: the root window's picture under the panel, read off the main
// thread, else the desktop picture the program reads itself, else nothing
// (bare glass). The panel draws it first, under the tile's glass.
class PanelBackdrop : public QObject {
    Q_OBJECT
public:
    // A picture laid over the panel's screen: `transform` maps screen points
    // (top-left origin) to the image's pixels.
    struct Laid {
        QImage image;
        QTransform transform;
    };
    // Runs off the main thread.
    using RootReader = std::function<platform::RootPicture::Read(const QRect& rootPixels)>;
    // Main thread; none when the desktop's own picture is not known.
    using Fallback = std::function<std::optional<Laid>()>;

    // Changes of the root picture closer together than this are read once.
    static constexpr int minChangeGapMs = 1000;
    // Both names of the root picture are set one after the other: read once.
    static constexpr int settleMs = 50;

    explicit PanelBackdrop(QObject* parent = nullptr);

    void setRootReader(RootReader reader) { m_reader = std::move(reader); }
    void setFallback(Fallback fallback) { m_fallback = std::move(fallback); }

    // Whether a backdrop is drawn at all (no compositor); switching off drops it.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Where the panel is: root pixels, and screen points from its screen's
    // top-left corner for the fallback. A new place is read at once.
    void setPlace(const QRect& rootPixels, const QRectF& screenPoints);
    // The root picture changed: read again, at most once a second.
    void rootPictureChanged();
    // The desktop's own picture changed: matters only while it is drawn.
    void fallbackChanged();

    // Draws the backdrop over `target` (the panel's rectangle in its own
    // points); nothing when there is none. Answers whether what was drawn
    // covers `needed` (in the same points).
    bool paint(QPainter& p, const QRectF& target, const QRectF& needed = {}) const;
    // Changes with every new picture or place; -1 while nothing is drawn.
    qint64 revision() const { return m_source == Source::none || !m_active ? -1 : m_revision; }

    enum class Source { none, root, fallback };
    Source source() const { return m_source; }
    QString lastError() const { return m_lastError; }
    // Reads started, for tests and figures.
    int readsStarted() const { return m_readsStarted; }
    // The picture drawn from the root, and the root pixels it covers.
    const QImage& rootImage() const { return m_rootImage; }
    QRect rootImageRect() const { return m_rootImageRect; }

signals:
    // Once per new backdrop: the panel repaints.
    void changed();

private:
    void startRead();
    void delivered(const platform::RootPicture::Read& read, quint64 generation);
    void useFallback();

    RootReader m_reader;
    Fallback m_fallback;
    bool m_active = false;
    QRect m_rootPixels;
    QRectF m_screenPoints;
    bool m_reading = false;
    bool m_readAgain = false;
    quint64 m_generation = 0;
    int m_readsStarted = 0;
    QTimer m_changeTimer;
    QElapsedTimer m_sinceChangeRead;
    Source m_source = Source::none;
    QImage m_rootImage;
    QRect m_rootImageRect;
    std::optional<Laid> m_fallbackPicture;
    QString m_lastError;
    qint64 m_revision = 0;
};

} // namespace qv
