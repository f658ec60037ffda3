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

float NoiseGenerator::sample(Channel& c, int sound, float swing) noexcept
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
            c.dropStep = kTwoPi * c.dropFreq / m_sampleRate;
            c.turnSin = std::sin(double(c.dropStep));
            c.turnCos = std::cos(double(c.dropStep));
        }
        if (c.drop <= 0.001f)
            return base;
        const float out = base + c.drop * float(c.ringSin);
        c.dropPhase += c.dropStep;
        if (c.dropPhase > kTwoPi)
            c.dropPhase -= kTwoPi;
        const double turned = c.ringSin * c.turnCos + c.ringCos * c.turnSin;
        c.ringCos = c.ringCos * c.turnCos - c.ringSin * c.turnSin;
        c.ringSin = turned;
        c.drop *= 0.9988f;
        return out;
    }
    case 1: { // ocean: a rolling body and foam rising with a 10.5 s swell (`swing`)
        const float s = swing;
        const float p = pinkStep(c, w);
        c.lp1 += (1.6f * p - c.lp1) * 0.05f;
        c.lp2 += (w - c.lp2) * 0.35f;
        c.slow += (c.lp2 - c.slow) * 0.08f;
        return (0.35f + 1.25f * s * s) * c.lp1 + 0.55f * s * s * s * (c.lp2 - c.slow);
    }
    case 2: { // wind: two low-passes whose corner follows the gusts (`swing`)
        const float g = swing;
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

// tanh to within a few units in the last place of a float (a rational
// minimax fit, as numeric libraries use), without the library call that
// would take half of a buffer's time; bounded to [-1, 1].
float NoiseGenerator::softClip(float x) noexcept
{
    constexpr float limit = 7.90531110763549805f;
    const float c = std::clamp(x, -limit, limit);
    const float x2 = c * c;
    float p = x2 * -2.76076847742355e-16f + 2.00018790482477e-13f;
    p = x2 * p + -8.60467152213735e-11f;
    p = x2 * p + 5.12229709037114e-08f;
    p = x2 * p + 1.48572235717979e-05f;
    p = x2 * p + 6.37261928875436e-04f;
    p = x2 * p + 4.89352455891786e-03f;
    p = c * p;
    float q = x2 * 1.19825839466702e-06f + 1.18534705686654e-04f;
    q = x2 * q + 2.26843463243900e-03f;
    q = x2 * q + 4.89352518554385e-03f;
    const float y = std::fabs(c) < 0.0004f ? c : p / q;
    return std::clamp(y, -1.0f, 1.0f);
}

namespace {

// sin and cos of an angle that grows by a fixed step every frame, turned by
// one rotation per frame rather than computed again: the swell and the gusts
// cost four multiplications a frame. Started afresh at every buffer and when
// the time wraps, so the turns never drift.
struct Phasor {
    double c = 1, s = 0, stepC = 1, stepS = 0;
    double period = 1, offset = 0;

    void start(double t, double dt)
    {
        const double a = 2 * M_PI * t / period + offset;
        c = std::cos(a);
        s = std::sin(a);
        stepC = std::cos(2 * M_PI * dt / period);
        stepS = std::sin(2 * M_PI * dt / period);
    }
    void turn()
    {
        const double nc = c * stepC - s * stepS;
        s = s * stepC + c * stepS;
        c = nc;
    }
    // The right channel leads by 0.9 radians.
    double left() const { return s; }
    double right() const { return s * 0.62160996827066439 + c * 0.78332690962748341; }
};

} // namespace

void NoiseGenerator::render(qsizetype frames, float* left, float* right) noexcept
{
    const int sound = m_sound.load(std::memory_order_relaxed);
    const float target = m_gainTarget.load(std::memory_order_relaxed);
    const double step = 1.0 / double(m_sampleRate);
    // The ocean's 10.5 s swell; the wind's gusts of 7.3 s and of 3.1 s (offset 1.7 rad).
    Phasor slow{.period = sound == 1 ? 10.5 : 7.3}, fast{.period = 3.1, .offset = 1.7};
    const auto restart = [&](double t) {
        slow.start(t, step);
        fast.start(t, step);
    };
    restart(m_t);
    if (sound == 0)
        for (Channel& c : m_ch) {
            c.ringSin = std::sin(double(c.dropPhase));
            c.ringCos = std::cos(double(c.dropPhase));
            c.turnSin = std::sin(double(c.dropStep));
            c.turnCos = std::cos(double(c.dropStep));
        }
    // First the gained samples, then the soft clip over the whole buffer in
    // one pass the compiler can run several lanes wide.
    for (qsizetype i = 0; i < frames; ++i) {
        m_gain += (target - m_gain) * 0.00006f;
        m_t += step;
        if (m_t > wrapSeconds) {
            m_t = 0;
            restart(0);
        } else {
            slow.turn();
            fast.turn();
        }
        float swingLeft = 0, swingRight = 0;
        if (sound == 1) {
            swingLeft = float(0.5 + 0.5 * slow.left());
            swingRight = float(0.5 + 0.5 * slow.right());
        } else if (sound == 2) {
            swingLeft = float(0.5 + 0.25 * slow.left() + 0.25 * fast.left());
            swingRight = float(0.5 + 0.25 * slow.right() + 0.25 * fast.right());
        }
        left[i] = sample(m_ch[0], sound, swingLeft) * m_gain;
        right[i] = sample(m_ch[1], sound, swingRight) * m_gain;
    }
    float sum = 0;
    for (qsizetype i = 0; i < frames; ++i) {
        left[i] = softClip(left[i]);
        right[i] = softClip(right[i]);
        sum += std::fabs(left[i]) + std::fabs(right[i]);
    }
    const float mean = sum / float(std::max<qsizetype>(2 * frames, 1));
    const float was = m_level.load(std::memory_order_relaxed);
    m_level.store(was + (std::min(mean * 4.0f, 1.0f) - was) * 0.3f, std::memory_order_relaxed);
}

} // namespace qv
