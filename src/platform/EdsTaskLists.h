#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace qv::platform {

// Task lists that hold VTODO objects: what a reminders store reads and writes.
// Every call may block: call it off the main thread.
class TaskListSource {
public:
    struct TaskList {
        QString uid;
        QString title;
        QString color; // "#rrggbb", or empty
        bool writable = true;
        bool operator==(const TaskList&) const = default;
    };
    virtual ~TaskListSource() = default;
    // The enabled task lists, in the source's order.
    virtual QList<TaskList> lists() = 0;
    // Every VTODO of the list ("BEGIN:VTODO" … "END:VTODO" each); none when it cannot be read.
    virtual std::optional<QList<QByteArray>> todos(const QString& listUid) = 0;
    // Replaces one VTODO (found by its UID) with `vtodo`; false with nothing changed when refused.
    virtual bool modify(const QString& listUid, const QByteArray& vtodo) = 0;
};

// The desktop's task lists in Evolution Data Server, over its own D-Bus
// interfaces as the Calendar tile's events are read: its task-list sources
// and their VTODO objects as iCalendar text. Every call blocks on the bus:
// call it off the main thread; calls are taken one at a time.
class EdsTaskLists : public TaskListSource {
public:
    // None when the source registry does not answer on the session bus.
    static std::shared_ptr<EdsTaskLists> connect();
    ~EdsTaskLists() override;

    QList<TaskList> lists() override;
    std::optional<QList<QByteArray>> todos(const QString& listUid) override;
    bool modify(const QString& listUid, const QByteArray& vtodo) override;

    struct Impl;

private:
    explicit EdsTaskLists(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace qv::platform
