#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace qv {

// The previous and next arrows and the page dots of a widget stack, drawn over
// a tile at its full size. It shows only while `visible` is set and the stack
// has two members or more; a click on an arrow hands back a step of -1 or +1.
// The dots take no clicks. The arrows are siblings laid over it (a view that
// lets presses through cannot hold children that take them), so the controls
// need a parent, and they claim their clicks inside a desktop panel.
class StackControls : public QWidget {
    Q_OBJECT
public:
    static constexpr double fadeSeconds = 0.18;

    explicit StackControls(QWidget* parent);
    ~StackControls() override;

    void set(int count, int index, bool visible);
    // Fades in and out unless motion is held (then changes jump).
    void setAnimated(bool animated) { m_animated = animated; }
    std::function<void(int)> onStep;

    int count() const { return m_count; }
    int index() const { return m_index; }
    bool shown() const { return m_visible && m_count > 1; }
    double opacity() const { return m_opacity; }
    QAbstractButton* previousArrow() const { return m_previous; }
    QAbstractButton* nextArrow() const { return m_next; }
    // "2 / 3": the position for assistive technology.
    QString positionText() const;
    // Shown by its owner, it lies over the tile only while it draws something:
    // at rest, hidden, the tile has its clicks and its views above to itself.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeArrows();
    void setOpacity(double opacity);
    void applyShown();
    void lieOverWhileDrawn();

    int m_count = 0;
    int m_index = 0;
    bool m_visible = false;
    bool m_animated = true;
    bool m_placed = true; // not hidden by the owner
    double m_opacity = 0;
    QPointer<QAbstractButton> m_previous;
    QPointer<QAbstractButton> m_next;
    QVariantAnimation* m_fade = nullptr;
};

} // namespace qv
