#pragma once

#include "model/LockScreenSurfaceConfig.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetInstance.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <memory>
#include <optional>

namespace qv {

class LockPaneModel;
class WidgetHostView;

// Still pictures of lock-screen tiles: each tile is drawn from the same view
// the desktop uses, off screen at the density it is shown at, and drawn again
// only when what it shows could change (the instance, its size, the scale, the
// density, the appearance, the theme, the minute). Renders run on a queued
// pass, so a burst of changes renders each new picture once.
class LockPaneStills : public QObject {
    Q_OBJECT
public:
    struct Key {
        WidgetInstance instance;
        QSizeF points;
        double scale = 0;
        double displayRatio = 1;
        bool dark = true;
        int themeRevision = 0;
        qint64 minute = 0;
        bool operator==(const Key&) const = default;
    };

    explicit LockPaneStills(ViewEnvironment environment, QObject* parent = nullptr);
    ~LockPaneStills() override;

    // The picture last made for the tile (null until the first), and asks for
    // a new one when the key differs from the last one asked for.
    QImage picture(const Key& key);
    // Renders every picture asked for now (the queued pass).
    void renderPending();
    int renders() const { return m_renders; }
    void forget(const QList<QUuid>& keep);
    // The minute now, as the stills count it.
    qint64 minuteNow() const;
    int themeRevision() const { return m_themeRevision; }

signals:
    void rendered();

private:
    struct Still {
        std::optional<Key> key; // of the picture shown
        std::optional<Key> wanted;
        QImage image;
        std::unique_ptr<WidgetHostView> host;
    };
    void render(Still& still, const Key& key);
    void armMinute();

    ViewEnvironment m_environment;
    QHash<QUuid, std::shared_ptr<Still>> m_stills;
    bool m_scheduled = false;
    int m_renders = 0;
    int m_themeRevision = 0;
    QTimer m_minute;
};

// The lock screen scaled into the preview: the backdrop with the imitated
// system clock and login, the grid and the kept-clear areas while those
// preferences are on, and every visible tile as a still. A click selects a
// tile or clears the selection; a drag moves a tile and stores the settled
// spot once, on release.
class LockPaneEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr double dim = 0.34;

    LockPaneEditor(LockPaneModel& model, ViewEnvironment environment, QWidget* parent = nullptr);
    ~LockPaneEditor() override;

    // The still lock screen the editor and the other displays' previews draw on.
    static LockScreenSurfaceConfig surfaceConfig(const QSizeF& design);

    // Takes the visible list and the placement preferences again.
    void refresh();
    QRectF stageRect() const;
    double scale() const;
    // Where a tile's centre is drawn now, in this widget's coordinates.
    std::optional<QPointF> tileCentre(const QUuid& id) const;
    const QList<WidgetInstance>& instances() const { return m_instances; }
    std::optional<QUuid> dragging() const { return m_dragging; }
    bool dragIsLegal() const { return m_dragLegal; }
    LockPaneStills& stills() { return *m_stills; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Overlay;
    void paintOverlay(QPainter& painter);
    void press(const QPointF& at);
    void move(const QPointF& at);
    void release(const QPointF& at);
    std::optional<QUuid> tileAt(const QPointF& at) const;
    QSizeF tilePoints(const WidgetInstance& instance) const;
    QPointF pointerCentre(const QPointF& at) const;

    LockPaneModel& m_model;
    ViewEnvironment m_environment;
    QWidget* m_backdrop = nullptr; // none without a desktop to draw it
    QWidget* m_overlay = nullptr;
    std::unique_ptr<LockPaneStills> m_stills;
    QList<WidgetInstance> m_instances;
    QHash<QUuid, QPointF> m_centres;
    QSizeF m_design;
    bool m_snaps = true;
    bool m_keepsClear = true;
    // The press and the drag it may become.
    std::optional<QUuid> m_pressed;
    QPointF m_pressAt;
    QPointF m_pressCentre;
    std::optional<QUuid> m_dragging;
    QPointF m_dragCentre;
    bool m_dragLegal = true;
};

} // namespace qv
