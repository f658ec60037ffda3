#pragma once

#include <QtGlobal>

#include <cstddef>

namespace qv::platform {

// The kernel's cryptographically secure random bytes (getrandom(2)), the
// only source secrets here are drawn from; nothing about it can be seeded.
namespace SecureRandom {

// Fills `size` bytes, retrying interrupted and short reads; /dev/urandom
// stands in where the call is missing. The program stops rather than hand
// out bytes it could not draw.
void fill(void* data, std::size_t size);
quint64 word();

} // namespace SecureRandom
} // namespace qv::platform
