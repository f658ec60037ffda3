#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

// Picks one pixel anywhere on the screen. On X11 a one-pixel window grabs
// the pointer (a crosshair) and the pixel under the click is read with
// QScreen::grabWindow(0, x, y, 1, 1); on Wayland the desktop portal's
// PickColor is asked; elsewhere there is no pipette. Escape or the right
// button cancels. Each pick hands one result (none: cancelled) to `done` on
// the main thread.
class ScreenPipette : public QWidget {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<QColor>)>;

    static bool available();
    // Starts a pick; the pipette deletes itself when it is done.
    static void pick(QObject* context, Done done);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit ScreenPipette(QObject* context, Done done);
    void finish(std::optional<QColor> colour);
    static void pickThroughPortal(QObject* context, Done done);

    QObject* m_context;
    Done m_done;
    bool m_finished = false;
};

// Receives the desktop portal's one answer to a PickColor request.
class PipettePortalAnswer : public QObject {
    Q_OBJECT
public:
    PipettePortalAnswer(QPointer<QObject> context, std::function<void(std::optional<QColor>)> done);
    void finish(std::optional<QColor> colour);
public slots:
    void response(uint code, const QVariantMap& results);

private:
    QPointer<QObject> m_context;
    std::function<void(std::optional<QColor>)> m_done;
};

} // namespace qv
