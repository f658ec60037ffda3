#pragma once

#include "platform/EdsCalendars.h"

#include <QtPlugin>

namespace qv::platform {

// What the calendar store's module offers (libecal, which the program never
// links): the store of EdsCalendars, behind a plain interface.
class EdsCalendarStore {
public:
    virtual ~EdsCalendarStore() = default;
    virtual QList<EdsCalendars::Calendar> calendars() = 0;
    virtual std::optional<QList<QByteArray>> events(const QString& uid, const QDateTime& from, const QDateTime& to) = 0;
    virtual void setChanged(std::function<void()> changed) = 0;
    virtual void watchEvents(const QString& uid) = 0;
};

class EdsModule {
public:
    virtual ~EdsModule() = default;
    virtual void open(std::function<void(std::unique_ptr<EdsCalendarStore>, QString why)> done) = 0;
};

} // namespace qv::platform

#define QvEdsModule_iid "org.quorvane.EdsModule/1"
Q_DECLARE_INTERFACE(qv::platform::EdsModule, QvEdsModule_iid)
