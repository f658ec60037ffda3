#pragma once

#include <utility>

namespace qv {

// One user of a store that counts its users (`retain()` / `release()`): taken
// once, given back exactly once, when the token is reset or goes. A view
// holds one while it shows live values, and takes a new one when what it
// shows changes between live and demo.
template <typename Store>
class UserToken {
public:
    UserToken() = default;
    explicit UserToken(Store* store)
        : m_store(store)
    {
        if (m_store)
            m_store->retain();
    }
    ~UserToken() { reset(); }
    UserToken(UserToken&& other) noexcept
        : m_store(std::exchange(other.m_store, nullptr))
    {
    }
    UserToken& operator=(UserToken&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_store = std::exchange(other.m_store, nullptr);
        }
        return *this;
    }
    UserToken(const UserToken&) = delete;
    UserToken& operator=(const UserToken&) = delete;

    void reset()
    {
        if (Store* store = std::exchange(m_store, nullptr))
            store->release();
    }
    Store* store() const { return m_store; }
    explicit operator bool() const { return m_store != nullptr; }

private:
    Store* m_store = nullptr;
};

} // namespace qv
