#pragma once

#include "platform/EdsCalendars.h"
#include "platform/EdsTaskLists.h"
#include "platform/Modules.h"

#include <QtPlugin>

namespace qv::platform {

// The module of the desktop's calendar store.
inline constexpr Modules::Module edsModule{"eds", "libecal-2.0-2"};

// What the calendar store's module offers (libecal, which the program never
// links): the stores of EdsCalendars and EdsTaskLists, behind plain interfaces.
class EdsCalendarStore {
public:
    virtual ~EdsCalendarStore() = default;
    virtual QList<EdsCalendars::Calendar> calendars() = 0;
    virtual std::optional<QList<QByteArray>> events(const QString& uid, const QDateTime& from, const QDateTime& to) = 0;
    virtual void setChanged(std::function<void()> changed) = 0;
    virtual void watchEvents(const QString& uid) = 0;
    virtual void watchTasks(const QString& uid) = 0;
    virtual QStringList taskListUids() = 0;
};

class EdsModule {
public:
    virtual ~EdsModule() = default;
    virtual void open(std::function<void(std::unique_ptr<EdsCalendarStore>, QString why)> done) = 0;
    // Blocks on the bus; none when the source registry does not answer.
    virtual std::unique_ptr<TaskListSource> connectTaskLists() = 0;
};

// Inside the module: the task lists' store.
std::unique_ptr<TaskListSource> connectTaskListStore();

} // namespace qv::platform

#define QvEdsModule_iid "org.quorvane.EdsModule/1"
Q_DECLARE_INTERFACE(qv::platform::EdsModule, QvEdsModule_iid)
