#include "platform/SharedImagePut.h"

#include "platform/XcbReply.h"

#include <QImage>
#include <QRegion>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace qv;
using platform::SharedImagePut;
using platform::XcbReply;

namespace {

using Connection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

Connection connect()
{
    return Connection(xcb_connect(nullptr, nullptr), xcb_disconnect);
}

// A 24-bit pixmap cleared to black and a gc on it, on the server's first screen.
struct Canvas {
    static constexpr int w = 200, h = 120;
    explicit Canvas(xcb_connection_t* connection)
        : c(connection)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, 24, pixmap, screen->root, w, h);
        gc = xcb_generate_id(c);
        const uint32_t black = 0;
        xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &black);
        const xcb_rectangle_t all{0, 0, w, h};
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    }
    ~Canvas()
    {
        xcb_free_gc(c, gc);
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
    }
    // The pixmap's pixels (a round trip).
    std::vector<uint32_t> pixels() const
    {
        XcbReply<xcb_get_image_reply_t> got(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, w, h, 0xffffffffu), nullptr));
        if (!got || xcb_get_image_data_length(got.get()) != w * h * 4)
            return {};
        const auto* on = reinterpret_cast<const uint32_t*>(xcb_get_image_data(got.get()));
        std::vector<uint32_t> all(on, on + w * h);
        for (uint32_t& p : all)
            p &= 0xffffffu;
        return all;
    }
    xcb_connection_t* c;
    xcb_pixmap_t pixmap;
    xcb_gcontext_t gc;
};

// Every pixel its own value, told apart from another picture's by `seed`.
QImage picture(int w, int h, uint32_t seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xff000000u | ((uint32_t(x) * 7919u + uint32_t(y) * 104729u + seed * 15485863u) & 0xffffffu));
    return image;
}

// How many pixels of `on` in `pixels` (moved by `at`) differ from the image's.
int wrongIn(const std::vector<uint32_t>& on, const QImage& image, const QRegion& pixels, QPoint at = {})
{
    int wrong = 0;
    for (int y = 0; y < Canvas::h; ++y)
        for (int x = 0; x < Canvas::w; ++x)
            if (pixels.contains(QPoint(x, y) - at))
                wrong += on[size_t(y * Canvas::w + x)] != (image.pixel(x, y) & 0xffffffu);
    return wrong;
}

} // namespace

// Each rectangle lands where it lies in the image, moved and cut to it as a
// put on the socket would be, and nothing else on the drawable changes.
TEST(SharedImagePut, PutsEachRectangleWhereItLiesInTheImage)
{
    Connection connection = connect();
    xcb_connection_t* c = connection.get();
    ASSERT_FALSE(xcb_connection_has_error(c)) << "no X server: the suite runs under Xvfb";
    SharedImagePut shared(c, 64 * 1024);
    ASSERT_TRUE(shared.ready()) << "the suite's Xvfb has shared memory";
    const QImage image = picture(Canvas::w, Canvas::h, 1);
    const struct {
        const char* what;
        QRegion pixels;
        QPoint at;
    } cases[] = {
        {"whole lines", QRegion(0, 30, Canvas::w, 10), {}},
        {"bands of a hand", QRegion(40, 30, 25, 16) + QRegion(37, 46, 30, 16), {}},
        {"a view's points moved into the window", QRegion(0, 0, 25, 16) + QRegion(3, 16, 30, 16), {120, 70}},
        {"reaching past and before the image", QRegion(190, 110, 30, 30) + QRegion(-6, -4, 20, 12), {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        Canvas canvas(c);
        ASSERT_TRUE(shared.put(canvas.pixmap, canvas.gc, 24, image, one.pixels, one.at));
        const std::vector<uint32_t> on = canvas.pixels();
        ASSERT_FALSE(on.empty());
        EXPECT_EQ(wrongIn(on, image, one.pixels, one.at), 0);
        int elsewhere = 0;
        for (int y = 0; y < Canvas::h; ++y)
            for (int x = 0; x < Canvas::w; ++x)
                elsewhere += !one.pixels.contains(QPoint(x, y) - one.at) && on[size_t(y * Canvas::w + x)] != 0;
        EXPECT_EQ(elsewhere, 0);
    }
    // More than the ring keeps for one frame goes the other way, whole.
    Canvas canvas(c);
    EXPECT_FALSE(shared.put(canvas.pixmap, canvas.gc, 24, image, QRegion(0, 0, Canvas::w, 100)));
    const std::vector<uint32_t> on = canvas.pixels();
    EXPECT_EQ(std::count(on.begin(), on.end(), 0u), Canvas::w * Canvas::h);
}

// While the server has not read the frames in the ring (another client holds
// it grabbed), a frame that would take their bytes is refused and they keep
// theirs; once the server has answered, their room is taken again.
TEST(SharedImagePut, NeverWritesBytesTheServerHasNotReadYet)
{
    Connection connection = connect(), holder = connect();
    xcb_connection_t* c = connection.get();
    ASSERT_FALSE(xcb_connection_has_error(c)) << "no X server: the suite runs under Xvfb";
    ASSERT_FALSE(xcb_connection_has_error(holder.get()));
    // Frames of 40 x 25 pixels, 4000 bytes: the ring holds sixteen.
    SharedImagePut shared(c, 64 * 1024);
    ASSERT_TRUE(shared.ready());
    Canvas canvas(c);
    xcb_flush(c);
    XcbReply<xcb_generic_error_t>(xcb_request_check(holder.get(), xcb_grab_server_checked(holder.get())));
    std::vector<QImage> frames;
    std::vector<QRegion> places;
    int taken = 0;
    for (int k = 0; k < 20; ++k) {
        frames.push_back(picture(Canvas::w, Canvas::h, uint32_t(k + 2)));
        places.push_back(QRegion((k % 5) * 40, (k / 5) * 25, 40, 25));
        if (!shared.put(canvas.pixmap, canvas.gc, 24, frames.back(), places.back()))
            break;
        ++taken;
        xcb_flush(c);
    }
    // The ring is full: nothing read of it yet.
    EXPECT_EQ(taken, 16);
    xcb_ungrab_server(holder.get());
    xcb_flush(holder.get());
    const std::vector<uint32_t> on = canvas.pixels();
    ASSERT_FALSE(on.empty());
    for (int k = 0; k < taken; ++k)
        EXPECT_EQ(wrongIn(on, frames[size_t(k)], places[size_t(k)]), 0) << "frame " << k;
    // Read by now (the round trip above came after them): the ring takes frames again.
    const QImage later = picture(Canvas::w, Canvas::h, 99);
    EXPECT_TRUE(shared.put(canvas.pixmap, canvas.gc, 24, later, places[16]));
    EXPECT_EQ(wrongIn(canvas.pixels(), later, places[16]), 0);
}

// Without a server that can share memory with us every put is refused, and
// the caller puts the pixels on the socket.
TEST(SharedImagePut, RefusesEveryPutWithoutSharedMemory)
{
    const QImage image = picture(20, 20, 3);
    {
        Connection broken(xcb_connect(":9876", nullptr), xcb_disconnect);
        SharedImagePut shared(broken.get(), 64 * 1024);
        EXPECT_FALSE(shared.ready());
        EXPECT_FALSE(shared.put(1, 1, 24, image, QRegion(0, 0, 10, 10)));
    }
    Connection connection = connect();
    ASSERT_FALSE(xcb_connection_has_error(connection.get()));
    setenv("QT_XCB_NO_MITSHM", "1", 1);
    SharedImagePut turnedOff(connection.get(), 64 * 1024);
    unsetenv("QT_XCB_NO_MITSHM");
    EXPECT_FALSE(turnedOff.ready());
    EXPECT_FALSE(turnedOff.put(1, 1, 24, image, QRegion(0, 0, 10, 10)));
}
