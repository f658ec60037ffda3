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

// A premultiplied pixel's four channels times `a`/255, rounded as Qt's
// raster engine rounds its blends, so hand-laid blends match Qt's.
inline unsigned byteMul(unsigned x, unsigned a)
{
    unsigned long long t = ((x | (static_cast<unsigned long long>(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return static_cast<unsigned>(t) | static_cast<unsigned>(t >> 24);
}

} // namespace qv::kit
