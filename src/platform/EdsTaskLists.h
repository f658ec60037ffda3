#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace qv::platform {

// The desktop's task lists in Evolution Data Server (libecal, the library
// the Calendar tile reads events with): its task-list sources and their
// VTODO objects as iCalendar text. Every call blocks on the bus: call it off
// the main thread; calls are taken one at a time.
class EdsTaskLists {
public:
    struct TaskList {
        QString uid;
        QString title;
        QString color; // "#rrggbb" as EDS keeps it, or empty
        bool writable = true;
        bool operator==(const TaskList&) const = default;
    };

    // None when the source registry does not answer on the session bus.
    static std::shared_ptr<EdsTaskLists> connect();
    ~EdsTaskLists();

    // The enabled task lists, in the registry's order.
    QList<TaskList> lists();
    // Every VTODO of the list ("BEGIN:VTODO" … "END:VTODO" each); none when it cannot be read.
    std::optional<QList<QByteArray>> todos(const QString& listUid);
    // Replaces one VTODO (found by its UID) with `vtodo`; false with nothing changed when EDS refuses.
    bool modify(const QString& listUid, const QByteArray& vtodo);

    struct Impl;

private:
    explicit EdsTaskLists(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace qv::platform
