/*
 * Draws regions of a QImage on an X pixmap with putOn, reads the whole pixmap back and compares it
 * pixel by pixel. Pixels inside the moved region must show the image's colour at that same place,
 * and the others must keep the black painted before each case. One connection, pixmap and graphics
 * context serve all the cases. The test needs an X server whose screen is 24 bits deep.
 */
#include "platform/WindowPixels.h"

#include <QImage>
#include <QRegion>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace qv;

namespace {

// Replies from xcb are allocated with malloc and belong to the caller, so they must be released
// with free and not delete.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};

} // namespace

// The rows of each rectangle go from the image itself, cut into requests by
// the byte limit and the pieces a request may hold: every pixel put lands
// where it lies in the image, nothing else on the drawable changes.
TEST(WindowPixels, PutsEachRectangleOfTheImageWhereItLiesWhateverTheRequestsItIsCutInto)
{
    int screenNumber = 0;
    // xcb_connect gives an object even when it fails, so the error is asked for separately and
    // xcb_disconnect is due in either case.
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(xcb_connect(nullptr, &screenNumber),
                                                                           xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        FAIL() << "no X server: the suite runs under Xvfb";
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The display name may select a screen other than the first, so the iterator is moved on to
    // that one.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    if (screen->root_depth != 24)
        FAIL() << "a 24-bit screen is needed";

    constexpr int w = 300, h = 200;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 24, pixmap, screen->root, w, h);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t black = 0;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &black);
    // Every pixel its own value: a row or column out of place shows.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xff000000u | ((uint32_t(x) * 7919u + uint32_t(y) * 104729u) & 0xffffffu));
    // 16 MiB, far above the 240000 bytes of the whole image (300 * 200 * 4), so with this value
    // the byte limit cuts nothing.
    const size_t any = size_t(1) << 24;
    const struct {
        const char* what;
        QRegion pixels;
        // Bytes of pixels for one request. 300 * 4 * 3 = 3600 holds three full lines, so 11 lines
        // go as 3, 3, 3 and 2; the value 10 is less than even one row of 25 pixels.
        size_t most;
        QPoint at; // what the rectangles are moved by
    } cases[] = {
        {"a narrow tall band, more rows than a request's pieces", QRegion(5, 10, 3, 170), any, {}},
        {"whole lines, one piece", QRegion(0, 180, w, 10), any, {}},
        {"whole lines, three a request", QRegion(0, 20, w, 11), size_t(w) * 4 * 3, {}},
        {"bands of a hand, a row a request", QRegion(40, 30, 25, 16) + QRegion(37, 46, 30, 16), 10, {}},
        {"reaching past the image", QRegion(290, 190, 30, 30), any, {}},
        {"reaching before the image", QRegion(-6, -4, 20, 12) + QRegion(-3, 150, 8, 5), any, {}},
        {"bands of a view's points moved into the window", QRegion(0, 0, 25, 16) + QRegion(3, 16, 30, 16), any, {120, 70}},
        {"moved past the image's edges", QRegion(0, 0, 40, 30) + QRegion(-20, 100, 10, 10), any, {270, -10}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const xcb_rectangle_t all{0, 0, w, h};
        // Without this, pixels put by the case before would remain and count as wrong.
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
        platform::WindowPixels::putOn(c, pixmap, gc, 24, image, one.pixels, one.most, one.at);
        // The server handles a connection's requests in order, so this reply already shows the
        // finished puts and no other wait is needed.
        std::unique_ptr<xcb_get_image_reply_t, XcbFree> got(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, w, h, 0xffffffffu), nullptr));
        ASSERT_TRUE(got);
        // Four bytes a pixel and no padding between rows: the index y * w + x below depends on it.
        ASSERT_EQ(xcb_get_image_data_length(got.get()), w * h * 4);
        const auto* on = reinterpret_cast<const uint32_t*>(xcb_get_image_data(got.get()));
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The region lies in its own coordinates and the image in those of the pixmap.
                // With a move of (120, 70), pixel (120, 70) is looked up as (0, 0) and is inside,
                // while pixel (0, 0) becomes (-120, -70) and must stay black.
                const uint32_t want = one.pixels.contains(QPoint(x, y) - one.at) ? image.pixel(x, y) & 0xffffffu : 0;
                // Only the 24 colour bits count; the top byte means nothing at this depth.
                wrong += (on[y * w + x] & 0xffffffu) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
}
