#pragma once

#include <QtGlobal>
#include <atomic>
#include <cstdint>

namespace qv {

// The synthesiser of the ambient sounds: a seeded pseudo-random stream, a few
// one-pole filters and slow sine modulations, in 32-bit floats. `render` runs
// on the audio thread; `setSound`, `setGainTarget` and `level` are the only
// members the main thread touches, each a single relaxed atomic word. The
// render path takes no lock and allocates nothing.
class NoiseGenerator {
public:
    // The per-channel synthesis state, public for tests that follow it.
    struct Channel {
        float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0; // pink filter
        float brown = 0;
        float lp1 = 0, lp2 = 0;
        float slow = 0;
        float drop = 0, dropPhase = 0, dropFreq = 2000;
        float crackle = 0, lastWhite = 0;
        // 2π dropFreq / sampleRate, kept with the frequency it is made from;
        // unset until the first drop, as no drop rings before it.
        float dropStep = 0;
        // sin and cos of dropPhase, and of dropStep: the drop's sine turned
        // one step a sample instead of computed again; taken afresh from
        // dropPhase at every buffer.
        double ringSin = 0, ringCos = 1, turnSin = 0, turnCos = 1;
        friend bool operator==(const Channel&, const Channel&) = default;
    };

    static constexpr double wrapSeconds = 100000;

    explicit NoiseGenerator(double sampleRate);

    // The raw value of an AmbientSound; any value outside 0...5 makes pink noise.
    void setSound(int sound) { m_sound.store(sound, std::memory_order_relaxed); }
    int sound() const { return m_sound.load(std::memory_order_relaxed); }
    // 0.5 to play, 0 to fade out; the gain moves towards it sample by sample.
    void setGainTarget(float target) { m_gainTarget.store(target, std::memory_order_relaxed); }
    float gainTarget() const { return m_gainTarget.load(std::memory_order_relaxed); }
    // The smoothed output loudness, 0...1.
    float level() const { return m_level.load(std::memory_order_relaxed); }

    // Writes `frames` samples to each channel. Audio thread only.
    void render(qsizetype frames, float* left, float* right) noexcept;

    // tanh, as the output stage computes it.
    static float softClip(float x) noexcept;

    // Render-thread state, for tests (read while nothing renders).
    float sampleRate() const { return m_sampleRate; }
    float gain() const { return m_gain; }
    double time() const { return m_t; }
    void setTimeForTesting(double seconds) { m_t = seconds; }
    const Channel& channel(int index) const { return m_ch[index & 1]; }

private:
    float white() noexcept;
    float uniform() noexcept { return (white() + 1.0f) * 0.5f; }
    float pinkStep(Channel& c, float w) noexcept;
    // `swing` is the channel's slow modulation: the ocean's swell, the wind's gusts.
    float sample(Channel& c, int sound, float swing) noexcept;

    std::atomic<int> m_sound{0};
    std::atomic<float> m_gainTarget{0};
    std::atomic<float> m_level{0};
    float m_sampleRate;
    float m_gain = 0;
    // Kept in double: a float sum of 1/48000 s steps stops growing at 512 s,
    // which would freeze the swell and the gusts after eight minutes.
    double m_t = 0;
    std::uint64_t m_seed = 0x9E3779B97F4A7C15ULL;
    Channel m_ch[2];
};

} // namespace qv
