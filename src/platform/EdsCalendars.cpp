#include "platform/EdsCalendars.h"

#include "platform/EdsModule.h"
#include "platform/Modules.h"

namespace qv::platform {

struct EdsCalendars::Impl {
    std::unique_ptr<EdsCalendarStore> store;
};

EdsCalendars::EdsCalendars(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

EdsCalendars::~EdsCalendars() = default;

void EdsCalendars::open(std::function<void(std::shared_ptr<EdsCalendars>, QString)> done)
{
    QString missing;
    EdsModule* module = Modules::load<EdsModule>(edsModule, &missing);
    if (!module) {
        done(nullptr, QStringLiteral("the calendar store's module did not load (package %1)").arg(missing));
        return;
    }
    module->open([done = std::move(done)](std::unique_ptr<EdsCalendarStore> store, QString why) {
        if (!store) {
            done(nullptr, why);
            return;
        }
        auto impl = std::make_unique<Impl>();
        impl->store = std::move(store);
        done(std::shared_ptr<EdsCalendars>(new EdsCalendars(std::move(impl))), QString());
    });
}

QList<EdsCalendars::Calendar> EdsCalendars::calendars() { return d->store->calendars(); }

std::optional<QList<QByteArray>> EdsCalendars::events(const QString& uid, const QDateTime& from, const QDateTime& to)
{
    return d->store->events(uid, from, to);
}

void EdsCalendars::setChanged(std::function<void()> changed) { d->store->setChanged(std::move(changed)); }

void EdsCalendars::watchEvents(const QString& uid) { d->store->watchEvents(uid); }

void EdsCalendars::watchTasks(const QString& uid) { d->store->watchTasks(uid); }

QStringList EdsCalendars::taskListUids() { return d->store->taskListUids(); }

} // namespace qv::platform
