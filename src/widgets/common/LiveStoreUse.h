#pragma once

#include "services/audio/UserToken.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace qv {

// What a tile keeps of a shared store that counts its users: it redraws when
// the store publishes, and holds one use of it while it shows live values on
// screen, given back exactly once, and taken anew when the store changes.
template <typename Store>
class LiveStoreUse {
public:
    void follow(QObject* view, Store* store, bool wanted, std::function<void()> onChange)
    {
        if (m_followed != store) {
            QObject::disconnect(m_connection);
            m_followed = store;
            if (store)
                m_connection = QObject::connect(store, &Store::changed, view, std::move(onChange));
        }
        if (!wanted || m_use.store() != store)
            m_use.reset();
        if (wanted && !m_use)
            m_use = UserToken<Store>(store);
    }
    bool holds() const { return bool(m_use); }

private:
    QPointer<Store> m_followed;
    QMetaObject::Connection m_connection;
    UserToken<Store> m_use;
};

} // namespace qv
