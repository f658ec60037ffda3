/*
 * Keeps a flag and its waiting hooks in one shared state, whose mutex orders registering against
 * cancelling so that no hook slips between the two.
 */
#include "liquid/LiquidCancelToken.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace qv {

struct LiquidCancelToken::State {
    std::atomic<bool> cancelled { false };
    std::mutex mutex;
    std::vector<std::function<void()>> hooks;
};

LiquidCancelToken::LiquidCancelToken()
    : d(std::make_shared<State>())
{
}

void LiquidCancelToken::cancel() const
{
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(d->mutex);
        if (d->cancelled.exchange(true))
            return;
        hooks.swap(d->hooks);
    }
    // Hooks run after the lock is released, since one that calls onCancel() or cancel() on this
    // token would otherwise deadlock on the non-recursive mutex.
    for (auto& hook : hooks)
        hook();
}

bool LiquidCancelToken::isCancelled() const
{
    return d->cancelled.load(std::memory_order_acquire);
}

void LiquidCancelToken::onCancel(std::function<void()> hook) const
{
    {
        std::lock_guard lock(d->mutex);
        if (!d->cancelled.load()) {
            d->hooks.push_back(std::move(hook));
            return;
        }
    }
    hook();
}

} // namespace qv
