#pragma once

// For the file that talks to the Secret Service only (it carries libsecret's
// compile flags). The program does not link libsecret: its calls go through
// the secrets module (libqv_secret.so), loaded on the first call, so a desktop
// that never reads or stores a secret never maps libsecret.

// libsecret first: GLib's headers use "signals" as a name, which Qt defines as a macro.
#include <libsecret/secret.h>

#include "platform/LibraryCalls.h"

#include <QtPlugin>

#define QV_SECRET_CALLS(X)                                                                                             \
    X(secret_, password_clearv_sync)                                                                                   \
    X(secret_, password_lookupv_binary_sync)                                                                           \
    X(secret_, password_storev_binary_sync)                                                                            \
    X(secret_, value_get)                                                                                              \
    X(secret_, value_new)                                                                                              \
    X(secret_, value_unref)

namespace qv::platform {

// The libsecret calls the program makes, each named without its "secret_".
struct SecretCalls {
    QV_SECRET_CALLS(QV_LIBRARY_FIELD)
};

// libsecret, the module loaded on the first call (any thread). Without the
// module every call does nothing and answers zero or null: no secret is
// found and none is stored, as without a Secret Service.
const SecretCalls& libsecret();

} // namespace qv::platform

#define QvSecretModule_iid "org.quorvane.SecretModule/1"
Q_DECLARE_INTERFACE(qv::platform::LibraryCalls::Module<qv::platform::SecretCalls>, QvSecretModule_iid)
