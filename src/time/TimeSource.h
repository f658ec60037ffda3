#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

namespace qv {

class TickCoordinator;

// Hands the current time to a view's content at the pace the view needs, and
// only when the time it shows changes. A source is a child of its view and
// watches the view's show events ("comes on screen"). The content is called
// once at construction and then on each change of the shown time; it
// typically stores the time and asks for a repaint. Main thread only.
class TimeSource : public QObject {
    Q_OBJECT
public:
    using Content = std::function<void(const QDateTime&)>;

    // Per-second time from `ticker` when `seconds`, otherwise per-minute time
    // from the minute clock. The source belongs to `view`.
    static TimeSource* make(bool seconds, TickCoordinator* ticker, QObject* view, Content content);

    QDateTime shownTime() const { return m_shown; }

signals:
    void timeChanged(const QDateTime& time);

protected:
    TimeSource(QObject* view, Content content);

    // Shows `time` if it differs from what is shown.
    void show(const QDateTime& time);
    // The view came on screen.
    virtual void appeared() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Content m_content;
    QDateTime m_shown;
};

} // namespace qv
