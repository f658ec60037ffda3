/*
 * Holds the version and build strings that main prints for --version.
 */
#pragma once

namespace qv {
inline constexpr const char* AppVersion = "0.1.0";
inline constexpr const char* AppBuild = "1";
} // namespace qv
