#pragma once

#include "platform/Modules.h"

#include <type_traits>

namespace qv::platform::LibraryCalls {

// A C library the program calls through a module that links it: the module's
// root hands over a table of the library's functions (`Calls`, one pointer a
// call), so that only the module is linked against the library and the
// program maps it at the first call, not at start.

// What a call answers while the module is missing: nothing done, zero or null.
template <class F>
struct Silent;

template <class R, class... A>
struct Silent<R (*)(A...)> {
    static R call(A...)
    {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// The module's table, loaded on the first call and kept (any thread), or
// `silent` without the module. `Interface` has `const Calls& calls()`.
template <class Interface, class Calls>
const Calls& load(const Modules::Module& module, const Calls& silent)
{
    static const Calls* const calls = [&] {
        Interface* root = Modules::load<Interface>(module);
        return root ? &root->calls() : &silent;
    }();
    return *calls;
}

} // namespace qv::platform::LibraryCalls
