/*
 * Checks the pixel filters on small pictures whose right answer can be worked out by hand: flat
 * colours, a single bright pixel, a checker. Blur and saturation change a buffer in place within a
 * rectangle, while cropResample fills an output buffer from a QImage. The last tests cover what
 * the filters run on: inBands, which splits rows between the caller and one helper thread, and
 * KeptBuffer, which hands memory back to the thread that used it before.
 */
#include "liquid/RgbaFilters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace qv;

namespace {

// Opaque pixels, four bytes each in the order red, green, blue, alpha, with no padding between
// rows.
RgbaBuffer filled(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    RgbaBuffer buffer(size_t(w) * h * 4);
    for (size_t i = 0; i < buffer.size(); i += 4) {
        buffer[i] = r;
        buffer[i + 1] = g;
        buffer[i + 2] = b;
        buffer[i + 3] = 255;
    }
    return buffer;
}

// Points into the buffer, so it holds until the buffer is resized. In a picture 40 wide, pixel (1,
// 1) starts at byte (40 + 1) * 4 = 164.
const uint8_t* px(const RgbaBuffer& buffer, int w, int x, int y) { return &buffer[(size_t(y) * w + x) * 4]; }

} // namespace

TEST(RgbaFilters, BlurKeepsFlatColourUpToTheEdges)
{
    // Edge clamp: a flat picture stays flat, corners included.
    auto buffer = filled(40, 30, 200, 40, 90);
    // Saturation 1 leaves colours as they are, so a changed byte would come from the blur alone.
    RgbaFilters::blurSaturate(buffer, 40, 30, 5, 1, QRect(0, 0, 40, 30));
    for (const QPoint p : { QPoint(0, 0), QPoint(39, 29), QPoint(20, 15), QPoint(39, 0) }) {
        const uint8_t* v = px(buffer, 40, p.x(), p.y());
        EXPECT_EQ(v[0], 200);
        EXPECT_EQ(v[1], 40);
        EXPECT_EQ(v[2], 90);
        EXPECT_EQ(v[3], 255);
    }
}

TEST(RgbaFilters, BlurSpreadsAnImpulseAsAGaussian)
{
    // The centre is 20 pixels from each edge and the kernel below reaches 6, so edge clamping
    // plays no part here.
    const int n = 41, c = 20;
    auto buffer = filled(n, n, 0, 0, 0);
    uint8_t* centre = &buffer[(size_t(c) * n + c) * 4];
    centre[0] = 255;
    const double sigma = 2;
    RgbaFilters::blurSaturate(buffer, n, n, sigma, 1, QRect(0, 0, n, n));
    // Separable: the response is g(dx) * g(dy), symmetric about the centre.
    double norm = 0;
    // Summing the sampled weights out to three sigma and dividing by the sum makes them add up to
    // 1, as a blur that keeps brightness needs.
    for (int k = -6; k <= 6; ++k)
        norm += std::exp(-0.5 * k * k / (sigma * sigma));
    const auto g = [&](int k) { return std::exp(-0.5 * k * k / (sigma * sigma)) / norm; };
    for (const QPoint d : { QPoint(0, 0), QPoint(1, 0), QPoint(0, 2), QPoint(2, 3), QPoint(-3, -1) }) {
        // For sigma 2 the sum is about 5.01, so the centre keeps 255 / 5.01² ≈ 10.2 and the offset
        // (2, 3) gets about 2.0. The tolerance leaves room for rounding to whole bytes.
        const double want = 255 * g(d.x()) * g(d.y());
        EXPECT_NEAR(px(buffer, n, c + d.x(), c + d.y())[0], want, 0.6) << d.x() << "," << d.y();
    }
    // The offsets (2, 3) and (-3, -2) are mirrored and swapped, so equal bytes show that both
    // passes use the same even kernel.
    EXPECT_EQ(px(buffer, n, c + 2, c + 3)[0], px(buffer, n, c - 3, c - 2)[0]);
}

TEST(RgbaFilters, OnlyTheNeededRegionIsWritten)
{
    auto buffer = filled(30, 30, 0, 0, 0);
    for (int x = 15; x < 30; ++x)
        for (int y = 0; y < 30; ++y)
            buffer[(size_t(y) * 30 + x) * 4] = 255;
    const auto before = buffer;
    // The region spans 10 to 19 both ways and the red starts at x = 15. Pixel (14, 5) lies above
    // the region, where a blur of the whole picture would have turned it reddish.
    RgbaFilters::blurSaturate(buffer, 30, 30, 3, 1.5, QRect(10, 10, 10, 10));
    EXPECT_EQ(px(buffer, 30, 14, 5)[0], px(before, 30, 14, 5)[0]); // outside: untouched
    EXPECT_GT(px(buffer, 30, 14, 15)[0], 0);                      // inside: blurred across the edge
    EXPECT_LT(px(buffer, 30, 15, 15)[0], 255);
}

TEST(RgbaFilters, SaturationKeepsGreyAndPushesColourFromIt)
{
    auto grey = filled(2, 2, 120, 120, 120);
    RgbaFilters::saturate(grey, 2, 2, 1.05, QRect(0, 0, 2, 2));
    EXPECT_EQ(px(grey, 2, 1, 1)[0], 120);
    auto colour = filled(2, 2, 200, 100, 50);
    RgbaFilters::saturate(colour, 2, 2, 2, QRect(0, 0, 2, 2));
    // The luminance is 117.6. Doubling the distance from it takes red to 282 and blue to -18, so
    // both ends of the clamp are tested.
    const double lum = 0.2125 * 200 + 0.7154 * 100 + 0.0721 * 50;
    EXPECT_NEAR(px(colour, 2, 0, 0)[0], std::min(255.0, lum + 2 * (200 - lum)), 1);
    EXPECT_NEAR(px(colour, 2, 0, 0)[2], std::max(0.0, lum + 2 * (50 - lum)), 1);
}

TEST(RgbaFilters, ResamplingKeepsFlatColourAndAveragesDetail)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    RgbaBuffer out;
    // Upscale, downscale and a crop reaching far outside: all stay flat.
    for (const QRectF rect : { QRectF(10, 10, 20, 20), QRectF(0, 0, 64, 64), QRectF(-500, 30, 40, 40) }) {
        // The third rectangle lies wholly left of the picture, so its pixels come from the
        // repeated edge.
        RgbaFilters::cropResample(picture, rect, true, 37, 23, out);
        for (const QPoint p : { QPoint(0, 0), QPoint(36, 22), QPoint(18, 11) }) {
            const uint8_t* v = px(out, 37, p.x(), p.y());
            // Also checks the channel order: with red and blue swapped this byte would be 30.
            EXPECT_NEAR(v[0], 10, 1);
            EXPECT_NEAR(v[1], 200, 1);
            EXPECT_NEAR(v[2], 30, 1);
            EXPECT_EQ(v[3], 255);
        }
    }
    // A one-pixel checker squeezed four times averages to mid grey.
    QImage checker(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    RgbaFilters::cropResample(checker, QRectF(0, 0, 64, 64), true, 16, 16, out);
    // Each output pixel covers a 4 x 4 block with eight white and eight black pixels, a mean of
    // 127.5. Picking single pixels would give 0 or 255.
    EXPECT_NEAR(px(out, 16, 8, 8)[0], 128, 8);
    // A whole-pixel crop without scaling copies the pixels, edges repeated.
    RgbaFilters::cropResample(checker, QRectF(-2, 0, 6, 1), false, 6, 1, out);
    EXPECT_EQ(px(out, 6, 0, 0)[0], px(out, 6, 1, 0)[0]); // both the left edge pixel
    // Output column x reads source column x - 2: column 2 is source 0, black, and column 3 is
    // source 1, white.
    EXPECT_EQ(px(out, 6, 2, 0)[0], 0);
    EXPECT_EQ(px(out, 6, 3, 0)[0], 255);
}

TEST(RgbaFilters, APartOfTheResultIsThatPartOfTheWhole)
{
    // A picture with detail, cut partly outside itself: enlarged, shifted by
    // a fraction and copied whole-pixel. Each part equals the same rectangle
    // of the full result.
    QImage picture(40, 30, QImage::Format_RGB32);
    // Red differs in each column and green in each row, so a part shifted by one pixel cannot
    // match.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixelColor(x, y, QColor((x * 29) % 256, (y * 41) % 256, (x * y) % 256));
    const struct {
        QRectF rect;
        bool scaled;
        // In pixels of the 60 x 40 result, not of the source picture.
        QRect part;
    } cases[] = { { QRectF(-3.5, 2.25, 30, 20), true, QRect(5, 7, 31, 22) },
                  { QRectF(10.5, -4.5, 36, 36), false, QRect(0, 0, 12, 36) },
                  { QRectF(-6, 20, 36, 36), false, QRect(3, 9, 30, 20) } };
    for (const auto& c : cases) {
        RgbaBuffer whole, part;
        RgbaFilters::cropResample(picture, c.rect, c.scaled, 60, 40, whole);
        RgbaFilters::cropResample(picture, c.rect, c.scaled, 60, 40, part, c.part);
        ASSERT_EQ(part.size(), size_t(c.part.width()) * c.part.height() * 4);
        // Compared row by row because the strides differ: the whole has 60 pixels a row, the part
        // only its own width.
        for (int y = 0; y < c.part.height(); ++y)
            ASSERT_EQ(std::memcmp(&part[size_t(y) * c.part.width() * 4], px(whole, 60, c.part.x(), c.part.y() + y),
                                  size_t(c.part.width()) * 4),
                      0)
                << c.rect.x() << " row " << y;
    }
}

TEST(RgbaFilters, BandsCoverEveryRowOnceAndShareOneKeptHelper)
{
    // Returns true when each row was visited exactly once; threads, if given, collects the ids of
    // the threads that ran a band.
    const auto run = [](int bands, int n, std::set<std::thread::id>* threads) {
        std::vector<std::atomic<int>> visits(static_cast<size_t>(n));
        std::mutex mutex;
        RgbaFilters::inBands(bands, n, [&](int first, int end) {
            for (int i = first; i < end; ++i)
                ++visits[size_t(i)];
            const std::lock_guard lock(mutex);
            if (threads)
                threads->insert(std::this_thread::get_id());
        });
        for (int i = 0; i < n; ++i)
            if (visits[size_t(i)] != 1)
                return false;
        return true;
    };
    // Includes no rows at all and more bands than rows, such as 5 bands over 1.
    for (int bands : { 1, 2, 3, 5 })
        for (int n : { 0, 1, 2, 7, 100 })
            EXPECT_TRUE(run(bands, n, nullptr)) << bands << " bands over " << n;

    // The second band runs on another thread, the same one render after render.
    std::set<std::thread::id> first, again;
    ASSERT_TRUE(run(2, 64, &first));
    // Three bands still run on two threads, the caller and the helper, so the set must equal the
    // first one.
    ASSERT_TRUE(run(3, 64, &again));
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(first, again);
    EXPECT_TRUE(first.count(std::this_thread::get_id()));

    // Callers at once: one has the helper, the others run their bands themselves.
    std::atomic<int> good { 0 };
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            for (int k = 0; k < 50; ++k)
                good += run(2, 33, nullptr);
        });
    for (std::thread& caller : callers)
        caller.join();
    // 4 callers times 50 runs, each adding 1 when its rows were covered once.
    EXPECT_EQ(good, 200);
}

TEST(RgbaFilters, ABandThatThrowsReachesTheCallerAndLeavesTheHelperWorking)
{
    for (int failing : { 0, 1 }) {
        std::atomic<int> rows { 0 };
        EXPECT_THROW(RgbaFilters::inBands(2, 10, [&](int first, int end) {
            // Ten rows in two bands start at 0 and 5, so this picks the first or the second band
            // to throw.
            if (first == failing * 5)
                throw std::runtime_error("band");
            rows += end - first;
        }),
                     std::runtime_error)
            << "band " << failing;
        // The other band has finished its five rows by the time the exception arrives. It must,
        // since the bands write to locals of the caller.
        EXPECT_EQ(rows, 5);
    }
    std::atomic<int> rows { 0 };
    RgbaFilters::inBands(2, 10, [&](int first, int end) { rows += end - first; });
    EXPECT_EQ(rows, 10);
}

TEST(RgbaFilters, AKeptBufferComesBackForItsSizeOnItsOwnThread)
{
    const uint8_t* kept = nullptr;
    {
        // The inner scope ends the buffer's life, which puts its memory back for the next request.
        KeptBuffer a(4096);
        ASSERT_EQ(a.bytes().size(), 4096u);
        kept = a.bytes().data();
    }
    const uint8_t* elsewhere = nullptr;
    std::thread([&] {
        KeptBuffer b(4096);
        elsewhere = b.bytes().data();
    }).join();
    // The pointers are compared but not read through, as both buffers are gone by now.
    EXPECT_NE(elsewhere, kept); // still on this thread's shelf, so not handed out
    KeptBuffer other(2048);
    EXPECT_NE(other.bytes().data(), kept);
    KeptBuffer again(4096);
    EXPECT_EQ(again.bytes().data(), kept);
}
