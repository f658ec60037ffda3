#pragma once

#include "model/WidgetInstance.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWidget;

namespace qv {

class GridStore;
class PlacementGuides;
class ThemeStore;

// Puts a new widget on the desktop by pointing: the key window fades almost
// away, a still ghost of the tile follows the pointer (or the caller's drag)
// snapping to the other tiles, the screen's margins and centre and the desktop
// grid, and a click (as it ends), Return or the end of the drag commits the
// tile's top-left corner (global points, y up). Escape and closing the source
// window cancel; leaving the application or a change of screens end it too,
// and a commit with no room ends it: those report why. Arrows nudge by a point
// (Shift: a grid step) without snapping; Ctrl switches snapping off. One
// placement at a time; main thread only. Without a compositor there are no
// shields: the ghost follows the pointer by itself and holds it once it is on
// screen, so the click on the desktop reaches it.
class DesktopPlacement : public QObject {
    Q_OBJECT
public:
    static DesktopPlacement& shared();
    ~DesktopPlacement() override;

    using Commit = std::function<void(const QPointF& topLeft)>;
    static constexpr double sourceAlpha = 0.14;
    static constexpr double ghostAlpha = 0.83;

    // False when no window is key: nothing starts.
    bool begin(const WidgetInstance& instance, GridStore& grid, ThemeStore& theme, const QPointF& at, bool dragging,
               Commit commit);
    void dragMoved(const QPointF& to);
    void endDrag(const QPointF& at);
    void cancel();

    bool isRunning() const { return m_ghost != nullptr; }
    const std::optional<QRectF>& selectedFrame() const { return m_selectedFrame; }
    const QList<QRectF>& neighbors() const { return m_neighbors; }
    QWidget* ghost() const { return m_ghost; }

signals:
    // The placement ended without a tile; `source` is the window it began in.
    void failed(const QString& why, QWidget* source);
    // The user (or a new placement, or closing the window) ended it without a tile.
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DesktopPlacement() = default;
    struct Shield;
    bool handle(QObject* watched, QEvent* event);
    void update(const QPointF& center, bool snap);
    void commit();
    void fail(const QString& why);
    // Whether the chosen frame lies under the window the placement began in.
    bool underSourceWindow() const;
    // Ends the session without a word.
    void stop();
    void followPointer();
    static bool snapAllowed();

    QPointer<QWidget> m_sourceWindow;
    std::optional<double> m_sourceAlpha;
    std::vector<std::unique_ptr<Shield>> m_shields;
    QWidget* m_ghost = nullptr;
    std::optional<QRectF> m_selectedFrame;
    QList<QRectF> m_neighbors;
    Commit m_completion;
    bool m_followsPointer = true;
    bool m_isDrag = false;
    bool m_grabbing = false;
    bool m_grabHeld = false;
    bool m_pressed = false;
    QTimer* m_pointerWatch = nullptr;
    QPoint m_pointerSeen;
    std::optional<QPointF> m_lastPoint;
    QList<QMetaObject::Connection> m_observers;
};

} // namespace qv
