#pragma once

#include <QGraphicsEffect>
#include <functional>

namespace qv {

// Sits on a scaled tile's content, which the host draws itself through the
// tile's scale. The content stays in place, so Qt still repaints where it
// changed, but it draws nothing there: each such repaint is reported, so the
// host can draw the whole scaled tile again. Drawn by the host with
// `setPassing(true)`, it draws the content as it is.
class ScaledContentRelay : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ScaledContentRelay(QObject* parent = nullptr);

    void setPassing(bool passing) { m_passing = passing; }
    // A repaint of the content on screen, drawn as nothing.
    std::function<void()> onRepaint;

protected:
    void draw(QPainter* painter) override;

private:
    bool m_passing = false;
};

} // namespace qv
