/*
 * Receives D-Bus calls from later launches and passes them to three callbacks supplied at
 * construction. Each slot first asks the bus object to admit the caller, then queues its callback
 * on the event loop.
 */
#include "InstanceService.h"

#include "BusObject.h"

#include <QTimer>

namespace qv {

InstanceService::InstanceService(std::function<void(const QStringList&)> open, std::function<void()> reopen,
                                 std::function<void()> showWhatsNew, QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , m_open(std::move(open))
    , m_reopen(std::move(reopen))
    , m_showWhatsNew(std::move(showWhatsNew))
{
}

QDBusContext& InstanceService::context() const { return BusObject::of(this); }

bool InstanceService::admit() { return BusObject::of(this).admit(QStringLiteral("Only the user who runs Quorvane may hand it links.")); }

void InstanceService::Open(const QStringList& items)
{
    if (!admit())
        return;
    // The whole call is refused above the limit: 64 items pass, 65 get an error reply and none is
    // opened.
    if (items.size() > maxItems) {
        context().sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("Too many items."));
        return;
    }
    QStringList kept;
    // The limit counts UTF-8 bytes, not characters. An oversized item is dropped without an error
    // while the others keep their order, so the list handed on may be empty.
    for (const QString& item : items)
        if (item.toUtf8().size() <= maxItemBytes)
            kept << item;
    // Handled on a later turn: the caller gets its answer at once.
    QTimer::singleShot(0, this, [this, kept] { m_open(kept); });
}

void InstanceService::Reopen()
{
    if (!admit())
        return;
    QTimer::singleShot(0, this, [this] { m_reopen(); });
}

void InstanceService::ShowWhatsNew()
{
    if (!admit())
        return;
    // With this object as the timer's context, the queued call is dropped if the service is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_showWhatsNew)
            m_showWhatsNew();
    });
}

} // namespace qv
