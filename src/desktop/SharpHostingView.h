#pragma once

#include <QWidget>
#include <optional>

namespace qv {

// The view that hosts a desktop panel's content and knows how much larger
// than nominal it is shown: it tells every view in its tree the scale for
// cached pictures, the backing scale times the magnification (limited to
// 1…2.5) in quarter steps, and tells it again when views are added or the
// window moves to a screen of another scale.
class SharpHostingView : public QWidget {
    Q_OBJECT
public:
    explicit SharpHostingView(QWidget* content, QWidget* parent = nullptr);

    double magnification() const { return m_magnification; }
    // A change of more than 0.001 passes over the tree at once.
    void setMagnification(double magnification);
    // The scale pictures are drawn at now.
    double renderScale() const;
    // One pass; without `force` nothing happens while not magnified. Answers
    // the number of views changed.
    int sharpen(bool force);

    // The window's device pixels per point, for tests.
    void setBackingScaleOverride(std::optional<double> scale) { m_backingOverride = scale; }
    double backingScale() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watch(QObject* object);
    void schedulePass();

    QWidget* m_content = nullptr;
    double m_magnification = 1;
    std::optional<double> m_backingOverride;
    bool m_passQueued = false;
};

} // namespace qv
