#pragma once

namespace qv::kit {

// Whether the processor runs AVX2, asked once: the eight-lane paths are chosen
// at run time, so one build runs on every x86-64 machine.
inline bool hasEightLanes()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

} // namespace qv::kit
