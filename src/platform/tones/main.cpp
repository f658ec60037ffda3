// Writes the widget sounds as 16-bit mono WAV files into the folder given on
// the command line, one "<name>.wav" per sound. Run at build time; the files
// go into the program's resources.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr double tau = 2 * std::numbers::pi;

// One partial of a struck tone: frequency, share of the loudness, decay per second.
struct Partial {
    double hz;
    double gain;
    double decay;
};

double struck(const std::vector<Partial>& partials, double t)
{
    double v = 0;
    for (const Partial& p : partials)
        v += p.gain * std::exp(-p.decay * t) * std::sin(tau * p.hz * t);
    return v;
}

// A short fade at both ends keeps the speaker from clicking.
double edges(double t, double length)
{
    const double in = std::min(1.0, t / 0.004);
    const double out = std::min(1.0, (length - t) / 0.02);
    return std::max(0.0, std::min(in, out));
}

void write(const std::string& path, double length, const std::function<double(double)>& wave)
{
    const auto frames = std::uint32_t(length * rate);
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double v = std::clamp(wave(t) * edges(t, length), -1.0, 1.0);
        samples[i] = std::int16_t(std::lround(v * 32000));
    }
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = frames * 2;
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
    if (!out)
        std::fprintf(stderr, "Could not write %s\n", path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // A bright glass bell with inharmonic overtones.
    write(dir + "/glass.wav", 0.9, [](double t) {
        return 0.8 * struck({{1568, 0.6, 5}, {3951, 0.25, 9}, {6272, 0.12, 14}}, t);
    });
    // One clear ping.
    write(dir + "/ping.wav", 0.6, [](double t) { return 0.8 * struck({{1319, 0.8, 7}, {2638, 0.15, 12}}, t); });
    // A tiny tap, high and short.
    write(dir + "/tink.wav", 0.25, [](double t) { return 0.8 * struck({{2637, 0.7, 22}, {5274, 0.2, 35}}, t); });
    // A low sonar note that swells and wavers.
    write(dir + "/submarine.wav", 1.0, [](double t) {
        const double swell = std::min(1.0, t / 0.05) * std::exp(-3.2 * t);
        return 0.75 * swell * std::sin(tau * 392 * t + 0.6 * std::sin(tau * 5 * t));
    });
    // A rising major arpeggio.
    write(dir + "/hero.wav", 0.9, [](double t) {
        const double notes[] = {523.25, 659.25, 783.99, 1046.5};
        double v = 0;
        for (int i = 0; i < 4; ++i) {
            const double start = i * 0.11;
            if (t >= start)
                v += 0.3 * struck({{notes[i], 1, 4.5}, {notes[i] * 2, 0.2, 8}}, t - start);
        }
        return v;
    });
    // A soft low purr: a hum beating at 28 Hz.
    write(dir + "/purr.wav", 0.7, [](double t) {
        const double beat = 0.5 + 0.5 * std::sin(tau * 28 * t);
        return 0.7 * std::exp(-2.5 * t) * beat * (std::sin(tau * 150 * t) + 0.3 * std::sin(tau * 300 * t));
    });
    return 0;
}
