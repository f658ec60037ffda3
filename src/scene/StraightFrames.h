#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;
class QPainter;
class QTransform;
class QWidget;
class QWindow;

namespace qv {

// Shows a see-through view's animation frames straight into its window's
// backing store, so that nothing Qt repaints below or above it: the view
// keeps what Qt painted below it in each of its own paints (every repaint
// below reaches a see-through view too), what the widgets above draw over it
// is kept once after each such paint, and a frame lays the kept pixels, the
// view's new pixels and what lies above, then flushes that region alone (the
// frames of one turn of the event loop together).
class StraightFrames {
public:
    StraightFrames();
    ~StraightFrames();
    StraightFrames(const StraightFrames&) = delete;
    StraightFrames& operator=(const StraightFrames&) = delete;

    // In the view's paint event, before it draws: keeps what Qt has just
    // painted below the view in `region`, where `p` paints into the window's
    // backing store, and lets go of what was kept above.
    void keepUnder(QWidget& view, const QPainter& p, const QRegion& region);
    // Whether the last `present` failed for pixels below it not kept yet.
    bool missedUnder() const { return m_missedUnder; }
    // The scale of the pixels kept below (that of the window's store when
    // they were kept, which a frame lays into only while it is the same); 0
    // while none are kept.
    int keptScale() const { return m_under.isNull() ? 0 : int(m_under.devicePixelRatio()); }
    // Shows a frame of the view in `region` (view points): lays the kept
    // pixels there, `draw`s the view over them (in view points, clipped to
    // what shows of `region`, which it is handed, unless `clip` is false: the
    // drawing keeps within it itself)
    // and what lies above it, and flushes. False, with nothing shown, where
    // it cannot: pixels below not all kept, a scale that is not whole, an
    // effect or a window of its own on the way, a view below that shows its
    // frames straight too; the caller then asks Qt for the frame.
    bool present(QWidget& view, const QRegion& region, const std::function<void(QPainter&, const QRegion&)>& draw,
                 bool clip = true);
    // The same for a view that lays its pixels itself, without a painter:
    // `lay` is handed the window's pixels, the transform from view points to
    // them and what shows of `region` (view points), and keeps within it.
    using Lay = std::function<void(QImage& pixels, const QTransform& device, const QRegion& region)>;
    bool present(QWidget& view, const QRegion& region, const Lay& lay);
    // Lets go of everything kept (the view was hidden).
    void clear();
    // Told by a view that may lie above such a view that what it draws
    // changed. Views that tell this are kept above across Qt's repaints below
    // them while they are unchanged; any other view above is kept again after
    // each repaint.
    static void drawingChanged(QWidget& above);
    // Where the window system lets a window's backing-store pixels be put on
    // its screen straight: frames laid by hand then skip Qt's clear and flush.
    // `can` says whether a window's pixels may, `put` puts them (device
    // pixels, each rectangle moved by the point handed with them) and `send`
    // sends what was put.
    struct Direct {
        bool (*can)(QWindow&, const QImage&) = nullptr;
        void (*put)(QWindow&, const QImage&, const QRegion&, QPoint) = nullptr;
        void (*send)() = nullptr;
    };
    static void putDirectly(const Direct& direct);
    // Whether frames laid into a window's store wait for this turn's flush.
    static bool flushWaiting();

private:
    bool show(QWidget& view, const QRegion& wanted, const std::function<void(QPainter&, const QRegion&)>* draw,
              bool clip, const Lay* lay);
    struct Above {
        const QWidget* widget = nullptr;
        QRect geometry; // in the window
        quint64 revision = 0;
        friend bool operator==(const Above&, const Above&) = default;
    };
    // The views over `view`, each as it draws now; nothing when one of them
    // does not tell its changes.
    static std::optional<std::vector<Above>> aboveNow(const QWidget& view, const QWidget* top, QPoint offset);
    bool keepAbove(const QWidget& view, const QWidget* top, QPoint offset, int scale);
    // Lays what was kept above over `pixels` (the view's top-left at `at`) in `region` (view points).
    void layAbove(QImage& pixels, QPoint at, const QRegion& region, int scale) const;
    // What shows of the view, kept from frame to frame until a widget that
    // bounds or covers it moves, resizes, shows, hides, is restacked or added.
    const QRegion& visibleNow(const QWidget& view, const QWidget* top);
    void forgetVisible();
    bool m_marked = false; // the view is known to show its frames straight
    bool m_visibleKnown = false;
    QRegion m_visible;
    std::unique_ptr<QObject> m_visibleWatch;
    bool m_missedUnder = false;

    QImage m_under;
    QRegion m_underKept; // in the view's device pixels
    QPoint m_underOrigin; // the view's top-left in the store, device pixels
    QImage m_above;
    QRect m_aboveInk;
    // Each row of `m_above`: where its inked pixels begin and end (past the last).
    std::vector<std::pair<int, int>> m_aboveSpans;
    QPoint m_aboveOrigin;
    int m_aboveScale = 0;
    bool m_aboveKept = false;
    // Qt repainted below since the views above were kept: kept still while
    // those are as they were (`m_aboveWere`).
    bool m_aboveStale = false;
    std::optional<std::vector<Above>> m_aboveWere;
};

} // namespace qv
