/*
 * Tests the reading of the X root window's background picture, first the rule that decides which
 * pixmaps may be drawn and then the reader itself on a private Xvfb. The helper starts that
 * server, paints two-coloured pixmaps and publishes their ids as root window properties, as a
 * wallpaper setter would. The reader gets only the display name, so whatever the helper does must
 * have reached the server before a read. Refusals are checked by a part of their message.
 */
#include "platform/RootPicture.h"
#include "support/TestEnv.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <cstring>

using namespace qv;
using platform::RootPicture;

namespace {

// A virtual X server of this test alone, so that setting the root picture
// touches no other test; ended by its process id.
class RootPictureServer {
public:
    RootPictureServer()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            return;
        // Given a descriptor, Xvfb picks a free display number itself and writes it there once it
        // is ready; 1 is its standard output, which QProcess captures.
        m_server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x200x24"});
        if (!m_server.waitForStarted(5000))
            return;
        // Also ends when the server exits early, so a failed start does not use up the ten
        // seconds. The line read is then empty and ready() stays false.
        test::waitUntil([this] { return m_server.canReadLine() || m_server.state() != QProcess::Running; }, 10000);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return;
        display = ":" + number;
        connection = xcb_connect(display.constData(), nullptr);
        // xcb_connect() returns a connection object even on failure. It is kept so that the
        // destructor can release it, while screen stays null and ready() reports the failure.
        if (xcb_connection_has_error(connection))
            return;
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~RootPictureServer()
    {
        // The connection is closed first, while its server is still running.
        if (connection)
            xcb_disconnect(connection);
        // A process id of 0 means nothing is running, and kill() with 0 would reach this program's
        // own process group.
        if (m_server.processId() > 0)
            ::kill(pid_t(m_server.processId()), SIGTERM);
        m_server.waitForFinished(5000);
    }
    bool ready() const { return screen != nullptr; }

    // A pixmap of `depth`, its left half `left` and its right half `right`.
    quint32 pixmap(int depth, int width, int height, quint32 left, quint32 right)
    {
        const xcb_pixmap_t id = xcb_generate_id(connection);
        xcb_create_pixmap(connection, uint8_t(depth), id, screen->root, uint16_t(width), uint16_t(height));
        const xcb_gcontext_t gc = xcb_generate_id(connection);
        // The graphics context is made from the pixmap, not the root window, because it only works
        // on drawables of the same depth and the tests also need a 32-bit one.
        xcb_create_gc(connection, gc, id, XCB_GC_FOREGROUND, &left);
        const xcb_rectangle_t l{0, 0, uint16_t(width / 2), uint16_t(height)};
        xcb_poly_fill_rectangle(connection, id, gc, 1, &l);
        xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &right);
        // The right part takes the remainder, so an odd width leaves no unpainted column: a width
        // of 5 gives 2 and 3.
        const xcb_rectangle_t r{int16_t(width / 2), 0, uint16_t(width - width / 2), uint16_t(height)};
        xcb_poly_fill_rectangle(connection, id, gc, 1, &r);
        xcb_free_gc(connection, gc);
        xcb_flush(connection);
        // The pixmap is not freed here: it belongs to this connection and has to stay alive as
        // long as a property names it.
        return id;
    }
    void setProperty(const char* name, quint32 id)
    {
        auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
                                            nullptr);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, reply->atom, XCB_ATOM_PIXMAP, 32, 1, &id);
        std::free(reply);
        // Without this round trip a reader on another connection could ask before the property has
        // been changed.
        sync();
    }
    // The server handles a connection's requests in order, so once this reply is back everything
    // sent earlier has been carried out.
    void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    QByteArray display;
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;

private:
    QProcess m_server;
};

} // namespace

TEST(RootPicture, ShapesThatAreNotDrawnSayWhy)
{
    struct Case {
        const char* name;
        RootPicture::Shape shape;
        const char* says; // empty: drawn
    };
    // Area and side length are limited separately: 11520 × 2160, about 25 million pixels, is drawn
    // and 16000 × 16000, 256 million, is not, while 20000 × 100 is only 2 million and fails on its
    // width.
    const Case cases[] = {
        {"a screen's picture", {true, false, 24, 1920, 1080, 32}, ""},
        {"three 4K screens", {true, false, 24, 11520, 2160, 32}, ""},
        {"nothing by that id", {false, false, 0, 0, 0, 32}, "names no pixmap"},
        {"a window", {true, true, 24, 1920, 1080, 32}, "names a window"},
        {"depth 32", {true, false, 32, 1920, 1080, 32}, "depth 32, not 24"},
        {"depth 16", {true, false, 16, 1920, 1080, 16}, "depth 16, not 24"},
        {"24-bit pixels", {true, false, 24, 1920, 1080, 24}, "not 32 bits"},
        {"16000 square", {true, false, 24, 16000, 16000, 32}, "too large (16000 × 16000)"},
        {"wider than X draws", {true, false, 24, 20000, 100, 32}, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString why = RootPicture::refusal(c.shape);
        if (!*c.says)
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        else
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.says))) << why.toStdString();
    }
}

// The panel's rectangle of the picture hsetroot would set, read from the
// server; what is no usable picture reads as an error and no image.
TEST(RootPicture, ReadsThePanelsRectangleAndRefusesWhatIsNoPicture)
{
    RootPictureServer server;
    if (!server.ready())
        FAIL() << "Xvfb is needed";
    platform::X11RootPicture reader(server.display);
    EXPECT_TRUE(reader.read(QRect(0, 0, 10, 10)).error.contains("no root picture"));

    const quint32 picture = server.pixmap(24, 320, 200, 0x336699, 0xcc8844);
    server.setProperty("_XROOTPMAP_ID", picture);
    // Straddling the two halves, and partly off the picture's bottom.
    const RootPicture::Read read = reader.read(QRect(150, 150, 20, 80));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.rect, QRect(150, 150, 20, 50));
    EXPECT_EQ(read.image.size(), QSize(20, 50));
    // Column 2 is x = 152 in the left half, and column 17 below is x = 167 in the right. The
    // pixmap has no alpha of its own, yet the image must read as opaque.
    EXPECT_EQ(read.image.pixel(2, 10), 0xff336699u);
    EXPECT_EQ(read.image.pixel(17, 40), 0xffcc8844u);
    EXPECT_EQ(read.pixmap, picture);

    struct Case {
        const char* name;
        quint32 id;
        const char* says;
    };
    const quint32 deep = server.pixmap(32, 64, 64, 0xff000000, 0xffffffff);
    const Case cases[] = {
        {"an id naming nothing", 0x7ffffff, "names no pixmap"},
        {"the root window", server.screen->root, "names a window"},
        {"a 32-bit pixmap", deep, "depth 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same reader serves every case, so each read has to look the property up again rather
        // than reuse the picture found before.
        server.setProperty("_XROOTPMAP_ID", c.id);
        const RootPicture::Read bad = reader.read(QRect(0, 0, 10, 10));
        EXPECT_FALSE(bad.ok());
        EXPECT_TRUE(bad.error.contains(QString::fromUtf8(c.says))) << bad.error.toStdString();
    }
    // The older name alone still counts, and a rectangle off the picture reads nothing.
    server.setProperty("_XROOTPMAP_ID", 0);
    server.setProperty("ESETROOT_PMAP_ID", picture);
    EXPECT_TRUE(reader.read(QRect(0, 0, 4, 4)).ok());
    // x = 400 lies beyond the picture's width of 320, so nothing is left after clipping, and that
    // is reported as an error.
    EXPECT_TRUE(reader.read(QRect(400, 0, 4, 4)).error.contains("off the root picture"));
}
