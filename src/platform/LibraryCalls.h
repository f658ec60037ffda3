#pragma once

#include "platform/ModuleEntry.h"
#include "platform/Modules.h"

#include <type_traits>

namespace qv::platform::LibraryCalls {

// A C library the program calls through a module that links it: the module
// hands over a table of the library's functions (`Calls`, one pointer a
// call), so that only the module is linked against the library and the
// program maps it at the first call, not at start. The calls are listed once,
// as a macro LIST(X) of X(prefix, name): the table is
// `struct Calls { LIST(QV_LIBRARY_FIELD) };`, each call named without its
// prefix, and the module's source is `QV_LIBRARY_MODULE(Calls, LIST)`.

#define QV_LIBRARY_FIELD(prefix, name) decltype(&::prefix##name) name;
#define QV_LIBRARY_SILENT(prefix, name) &::qv::platform::LibraryCalls::Silent<decltype(&::prefix##name)>::call,
#define QV_LIBRARY_OWN(prefix, name) &::prefix##name,

// The module's interface: its table.
template <class Calls>
class Module {
public:
    virtual ~Module() = default;
    virtual const Calls& calls() = 0;
};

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

template <class R, class... A>
struct Silent<R (*)(A...) noexcept> {
    static R call(A...) noexcept
    {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// The module's table, loaded on the first call and kept (any thread), or
// `silent` (LIST(QV_LIBRARY_SILENT)) without the module.
template <class Calls>
const Calls& load(const Modules::Module& module, const Calls& silent)
{
    static const Calls* const calls = [&] {
        Module<Calls>* root = Modules::load<Module<Calls>>(module);
        return root ? &root->calls() : &silent;
    }();
    return *calls;
}

} // namespace qv::platform::LibraryCalls

// A module's whole source: the table of the library's own functions.
#define QV_LIBRARY_MODULE(Calls, LIST)                                                                                 \
    namespace {                                                                                                        \
    class OwnCalls final : public ::qv::platform::LibraryCalls::Module<Calls> {                                        \
    public:                                                                                                            \
        const Calls& calls() override                                                                                  \
        {                                                                                                              \
            static const Calls table{LIST(QV_LIBRARY_OWN)};                                                            \
            return table;                                                                                              \
        }                                                                                                              \
    };                                                                                                                 \
    }                                                                                                                  \
    QV_MODULE(::qv::platform::LibraryCalls::Module<Calls>, OwnCalls)
