#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;

namespace qv {

// Pending work of the desktop by kind: each kind runs its step after each of
// its waits in turn, and starting a kind again cancels what it had pending.
// Main thread. In manual mode nothing runs until advance() steps the time,
// so tests need no sleeping.
class DesktopTasks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DesktopTasks() override;

    void start(const QString& kind, const QList<double>& waits, std::function<void()> step);
    void cancel(const QString& kind);
    bool isPending(const QString& kind) const { return m_tasks.contains(kind); }

    void setManual(bool manual) { m_manual = manual; }
    // Runs every step due within the next `seconds`, in time order.
    void advance(double seconds);

private:
    struct Task {
        QList<double> waits;
        int next = 0;
        double due = 0;
        std::function<void()> step;
        QTimer* timer = nullptr;
        quint64 serial = 0;
    };
    void arm(const QString& kind);
    void fire(const QString& kind, quint64 serial);

    QHash<QString, Task> m_tasks;
    bool m_manual = false;
    double m_now = 0;
    quint64 m_serial = 0;
};

} // namespace qv
