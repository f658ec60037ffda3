#pragma once

#include "settings/AppRole.h"

namespace qv::test {

// Plays one process role for the lifetime of the object.
struct RoleScope {
    AppRole old = AppRoles::current();
    explicit RoleScope(AppRole role) { AppRoles::setCurrent(role); }
    ~RoleScope() { AppRoles::setCurrent(old); }
};

} // namespace qv::test
