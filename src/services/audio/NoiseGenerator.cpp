#include "services/audio/NoiseGenerator.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
constexpr float kTwoPi = 6.283185f;
} // namespace

NoiseGenerator::NoiseGenerator(double sampleRate)
    : m_sampleRate(float(sampleRate))
{
}

float NoiseGenerator::white() noexcept
{
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 7;
    m_seed ^= m_seed << 17;
    // The top 24 bits, signed: exact in a float.
    return float(std::int64_t(m_seed) >> 40) / 8388608.0f;
}

float NoiseGenerator::pinkStep(Channel& c, float w) noexcept
{
    c.b0 = 0.99886f * c.b0 + 0.0555179f * w;
    c.b1 = 0.99332f * c.b1 + 0.0750759f * w;
    c.b2 = 0.96900f * c.b2 + 0.1538520f * w;
    c.b3 = 0.86650f * c.b3 + 0.3104856f * w;
    c.b4 = 0.55000f * c.b4 + 0.5329522f * w;
    c.b5 = -0.7616f * c.b5 - 0.0168980f * w;
    const float p = 0.11f * (c.b0 + c.b1 + c.b2 + c.b3 + c.b4 + c.b5 + c.b6 + 0.5362f * w);
    c.b6 = 0.115926f * w;
    return p;
}

float NoiseGenerator::sample(Channel& c, int sound, float phase, float t) noexcept
{
    const float w = white();
    switch (sound) {
    case 0: { // rain: a band of hiss with ringing drops
        c.lp1 += (w - c.lp1) * 0.45f;
        c.slow += (c.lp1 - c.slow) * 0.04f;
        const float base = (c.lp1 - c.slow) * 0.55f;
        if (uniform() < 0.0007f) {
            c.drop = uniform() * 0.5f + 0.25f;
            c.dropFreq = uniform() * 3500.0f + 1500.0f;
        }
        if (c.drop <= 0.001f)
            return base;
        const float out = base + c.drop * std::sin(c.dropPhase);
        c.dropPhase += kTwoPi * c.dropFreq / m_sampleRate;
        if (c.dropPhase > kTwoPi)
            c.dropPhase -= kTwoPi;
        c.drop *= 0.9988f;
        return out;
    }
    case 1: { // ocean: a rolling body and foam rising with a 10.5 s swell
        const float s = 0.5f + 0.5f * std::sin(phase + kTwoPi * t / 10.5f);
        const float p = pinkStep(c, w);
        c.lp1 += (1.6f * p - c.lp1) * 0.05f;
        c.lp2 += (w - c.lp2) * 0.35f;
        c.slow += (c.lp2 - c.slow) * 0.08f;
        return (0.35f + 1.25f * s * s) * c.lp1 + 0.55f * s * s * s * (c.lp2 - c.slow);
    }
    case 2: { // wind: two low-passes whose corner follows the gusts
        const float g = 0.5f + 0.25f * std::sin(phase + kTwoPi * t / 7.3f)
                        + 0.25f * std::sin(phase + kTwoPi * t / 3.1f + 1.7f);
        const float k = 0.012f + 0.05f * g;
        c.lp1 += (w - c.lp1) * k;
        c.lp2 += (c.lp1 - c.lp2) * k;
        return (4.2f + 5.0f * g) * c.lp2;
    }
    case 3: { // fire: a brown rumble with crackles
        c.brown = (c.brown + 0.02f * w) / 1.02f;
        const float rumble = c.brown * 3.5f * 0.55f;
        if (uniform() < 0.0013f) {
            const float a = uniform() < 0.08f ? 0.9f : 0.25f;
            c.crackle = a * (uniform() * 0.6f + 0.4f);
        }
        const float out = rumble + (w - c.lastWhite) * c.crackle * 0.7f;
        c.crackle *= 0.9935f;
        c.lastWhite = w;
        return out;
    }
    case 4: // brown
        c.brown = (c.brown + 0.02f * w) / 1.02f;
        return c.brown * 3.5f;
    default: // pink, and any other value
        return 1.3f * pinkStep(c, w);
    }
}

void NoiseGenerator::render(qsizetype frames, float* left, float* right) noexcept
{
    const int sound = m_sound.load(std::memory_order_relaxed);
    const float target = m_gainTarget.load(std::memory_order_relaxed);
    const double step = 1.0 / double(m_sampleRate);
    double sum = 0;
    for (qsizetype i = 0; i < frames; ++i) {
        m_gain += (target - m_gain) * 0.00006f;
        m_t += step;
        if (m_t > wrapSeconds)
            m_t = 0;
        const float t = float(m_t);
        const float l = std::tanh(sample(m_ch[0], sound, 0.0f, t) * m_gain);
        const float r = std::tanh(sample(m_ch[1], sound, 0.9f, t) * m_gain);
        left[i] = l;
        right[i] = r;
        sum += std::fabs(l) + std::fabs(r);
    }
    const float mean = float(sum / double(std::max<qsizetype>(2 * frames, 1)));
    const float was = m_level.load(std::memory_order_relaxed);
    m_level.store(was + (std::min(mean * 4.0f, 1.0f) - was) * 0.3f, std::memory_order_relaxed);
}

} // namespace qv
