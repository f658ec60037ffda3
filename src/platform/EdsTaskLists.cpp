#include "platform/EdsTaskLists.h"

#include "platform/EdsModule.h"

namespace qv::platform {

struct EdsTaskLists::Impl {
    std::unique_ptr<TaskListSource> source;
};

EdsTaskLists::EdsTaskLists(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

EdsTaskLists::~EdsTaskLists() = default;

std::shared_ptr<EdsTaskLists> EdsTaskLists::connect()
{
    // The store's module (libecal) loads with the first task list read.
    EdsModule* module = Modules::load<EdsModule>(edsModule);
    std::unique_ptr<TaskListSource> source = module ? module->connectTaskLists() : nullptr;
    if (!source)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->source = std::move(source);
    return std::shared_ptr<EdsTaskLists>(new EdsTaskLists(std::move(impl)));
}

QList<EdsTaskLists::TaskList> EdsTaskLists::lists() { return d->source->lists(); }

std::optional<QList<QByteArray>> EdsTaskLists::todos(const QString& listUid) { return d->source->todos(listUid); }

bool EdsTaskLists::modify(const QString& listUid, const QByteArray& vtodo) { return d->source->modify(listUid, vtodo); }

} // namespace qv::platform
