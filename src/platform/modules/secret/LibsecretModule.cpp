/*
 * Passes SecretCalls and its QV_SECRET_CALLS list to the library module macro.
 */
#include "platform/SecretLibrary.h"

QV_LIBRARY_MODULE(qv::platform::SecretCalls, QV_SECRET_CALLS)
