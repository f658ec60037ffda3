#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

namespace qv {

class Cadence;

// The minute clock: its time changes on each minute boundary of Cadence, for
// views that show hours and minutes. Main thread only.
class MinuteCoordinator : public QObject {
    Q_OBJECT
public:
    // The process-wide minute clock, following Cadence::shared().
    static MinuteCoordinator& shared();

    // A minute clock following the given Cadence (tests).
    explicit MinuteCoordinator(Cadence& cadence, QObject* parent = nullptr);

    QDateTime now() const { return m_now; }

    // Calls `receiver` with the current time at once, then with each new one.
    QMetaObject::Connection subscribe(QObject* context, std::function<void(const QDateTime&)> receiver) const;

signals:
    void nowChanged(const QDateTime& now);

private:
    QDateTime m_now;
};

} // namespace qv
