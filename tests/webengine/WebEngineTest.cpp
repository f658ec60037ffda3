#include "widgets/web/engine/WebEngine.h"

#include "host/SurfaceCover.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "widgets/web/WebPaneHost.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWheelEvent>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace qv;

namespace {

// A site on 127.0.0.1: a page whose whole body is a link, links of other
// schemes and script that opens windows or sets a cookie.
struct Site {
    test::LocalHttpServer server;

    Site()
    {
        EXPECT_TRUE(server.startOnOwnThread());
        html("/", R"(<a id="next" href="/next" style="display:block;width:100%;height:100vh">next</a>)");
        html("/next", "<p>next page</p>");
        html("/other", "<p>other</p>");
        html("/schemes", R"(<a id="mail" href="mailto:someone@example.org">mail</a> <a id="file" href="file:///etc/hostname">file</a>
                            <a id="popup" href="/popup" target="_blank">popup</a>)");
        html("/popup", "<p>popup</p>");
        html("/cookie", "<script>document.cookie = 'who=first; max-age=3600';</script>");
        html("/echo", "<p>echo</p>");
        html("/download", R"(<a id="get" href="/file.bin" download="file.bin">get</a>)");
        test::LocalHttpServer::Answer file;
        file.body = "0123456789";
        file.contentType = "application/octet-stream";
        file.headers = {{"Content-Disposition", "attachment; filename=file.bin"}};
        server.serve(QStringLiteral("/file.bin"), file);
    }
    void html(const QString& path, const QByteArray& body)
    {
        test::LocalHttpServer::Answer a;
        a.body = "<!doctype html><html><body style=\"margin:0\">" + body + "</body></html>";
        a.contentType = "text/html";
        server.serve(path, a);
    }
    QUrl at(const QString& path) const { return QUrl(server.origin().toString() + path); }
    int count(const QString& path) const { return server.count(path); }
};

struct Pane {
    std::unique_ptr<WebPaneView> pane{WebEngine::makePane(nullptr)};

    explicit Pane(const WebPaneInputs& inputs)
    {
        pane->resize(400, 300);
        pane->show();
        load(inputs);
    }
    QWebEnginePage* page() const { return WebEngine::pageOf(pane.get()); }
    void load(const WebPaneInputs& inputs)
    {
        pane->update(inputs);
        EXPECT_TRUE(test::waitUntil([&] { return !page()->isLoading() && page()->url() == inputs.url; }, 15000));
    }
    QVariant run(const QString& script) const
    {
        QVariant result;
        bool done = false;
        page()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        EXPECT_TRUE(test::waitUntil([&] { return done; }, 10000));
        return result;
    }
    // A real click of the pointer on the page at `at`. A page that has
    // loaded may not be laid out at the pane's size or painted yet, and the
    // engine drops a click that comes before: it waits until `at` lies on
    // an element and two frames have been drawn since.
    void click(QPoint at) const
    {
        const QString onPoint = QStringLiteral("!!document.elementFromPoint(%1, %2)").arg(at.x()).arg(at.y());
        run(QStringLiteral("window.qvFramed = false;"
                           "requestAnimationFrame(() => requestAnimationFrame(() => window.qvFramed = true))"));
        EXPECT_TRUE(test::waitUntil([&] { return run(QStringLiteral("window.qvFramed && ") + onPoint).toBool(); }, 10000))
            << "the page was not drawn with an element at the click's point";
        QWidget* target = WebEngine::viewOf(pane.get())->focusProxy();
        const QPointF global = target->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
};

// Lets the engine finish what a click or a script started.
void settle(int ms = 600)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(WebEnginePane, ALinkClickIsFollowedOnlyWhenClicksAreAllowed)
{
    Site site;
    for (const bool interactive : {false, true}) {
        site.server.clearLog();
        Pane p({site.at("/"), 1.0, std::nullopt, interactive});
        p.click({200, 150});
        if (interactive)
            EXPECT_TRUE(test::waitUntil([&] { return p.page()->url().path() == QLatin1String("/next"); }, 10000));
        else
            settle(1200);
        EXPECT_EQ(site.count("/next"), interactive ? 1 : 0) << interactive;
        EXPECT_EQ(p.page()->url().path(), interactive ? QStringLiteral("/next") : QStringLiteral("/"));
    }
}

TEST(WebEnginePane, OtherSchemesAndWindowsOpenNothingAndScriptsMoveOnlyAClickablePage)
{
    Site site;
    QStringList refused;
    static QStringList* lines = nullptr;
    lines = &refused;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& text) {
        if (QByteArray(c.category) == "quorvane.web")
            lines->append(text);
    });
    Pane p({site.at("/schemes"), 1.0, std::nullopt, true});
    for (const char* id : {"mail", "file", "popup"})
        p.run(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
    p.run(QStringLiteral("window.open('/popup'); window.open('mailto:x@example.org')"));
    settle(1200);
    EXPECT_EQ(site.count("/popup"), 0);
    EXPECT_EQ(p.page()->url().path(), QStringLiteral("/schemes"));
    EXPECT_EQ(refused.filter(QStringLiteral("web: refused mailto navigation")).size(), 1) << refused.join('|').toStdString();
    EXPECT_EQ(refused.filter(QStringLiteral("web: refused file navigation")).size(), 1) << refused.join('|').toStdString();

    // The engine reports a script's change of location as a link activation:
    // followed where clicks are, refused on a still page.
    p.run(QStringLiteral("location.href = '/other'"));
    EXPECT_TRUE(test::waitUntil([&] { return site.count("/other") == 1; }, 10000));
    Pane still({site.at("/schemes"), 1.0, std::nullopt, false});
    still.run(QStringLiteral("location.href = '/next'"));
    settle(800);
    EXPECT_EQ(site.count("/next"), 0);
    qInstallMessageHandler(previous);
}

TEST(WebEnginePane, OnlyANewAddressLoadsAndTheEngineDefaultsAreSafe)
{
    Site site;
    Pane p({site.at("/echo"), 1.0, std::nullopt, false});
    EXPECT_EQ(site.count("/echo"), 1);
    p.pane->update({site.at("/echo"), 1.5, 60000, true});
    settle(300);
    EXPECT_EQ(site.count("/echo"), 1);
    EXPECT_DOUBLE_EQ(p.page()->zoomFactor(), 1.5);
    p.load({site.at("/other"), 1.5, 60000, true});
    EXPECT_EQ(site.count("/other"), 1);

    // Permissions are denied without asking; full screen is refused.
    EXPECT_EQ(p.run(QStringLiteral("Notification.permission")).toString(), QStringLiteral("default"));
    p.run(QStringLiteral("window.asked = ''; Notification.requestPermission().then(r => window.asked = r)"));
    EXPECT_TRUE(test::waitUntil([&] { return p.run(QStringLiteral("window.asked")).toString() == QLatin1String("denied"); }, 10000));
    p.run(QStringLiteral("window.full = ''; document.documentElement.requestFullscreen().then(() => window.full = 'yes', () => window.full = 'no')"));
    EXPECT_TRUE(test::waitUntil([&] { return p.run(QStringLiteral("window.full")).toString() == QLatin1String("no"); }, 10000));
}

TEST(WebEnginePane, ADownloadIsCancelledAndCtrlWheelLeavesTheZoom)
{
    Site site;
    Pane p({site.at("/download"), 1.25, std::nullopt, true});
    const QString folder = p.page()->profile()->downloadPath();
    const QStringList before = QDir(folder).entryList(QDir::Files);
    p.run(QStringLiteral("document.getElementById('get').click()"));
    EXPECT_TRUE(test::waitUntil([&] { return site.count("/file.bin") >= 1; }, 10000));
    settle(800);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);

    QWidget* target = WebEngine::viewOf(p.pane.get())->focusProxy();
    ASSERT_NE(target, nullptr);
    QWheelEvent wheel(QPointF(100, 100), target->mapToGlobal(QPointF(100, 100)), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    settle(400);
    EXPECT_DOUBLE_EQ(p.page()->zoomFactor(), 1.25);
}

TEST(WebEnginePane, TheReloadTimerReloadsOnlyWhileThePaneIsShownAndUncovered)
{
    Site site;
    Pane p({site.at("/echo"), 1.0, std::nullopt, false});
    p.pane->update({site.at("/echo"), 1.0, 150, false});
    EXPECT_TRUE(test::waitUntil([&] { return site.count("/echo") >= 3; }, 10000));
    p.pane->hide();
    settle(100);
    const int hidden = site.count("/echo");
    settle(600);
    EXPECT_LE(site.count("/echo"), hidden + 1); // at most one reload already on its way

    p.pane->show();
    SurfaceCover::setCovered(p.pane.get(), true);
    const int before = p.pane->reloads();
    settle(600);
    EXPECT_EQ(p.pane->reloads(), before);
    SurfaceCover::setCovered(p.pane.get(), false);
    EXPECT_TRUE(test::waitUntil([&] { return p.pane->reloads() > before; }, 5000));
    p.pane->update({site.at("/echo"), 1.0, std::nullopt, false});
    const int stopped = p.pane->reloads();
    settle(500);
    EXPECT_EQ(p.pane->reloads(), stopped);
}

TEST(WebEnginePane, AReloadNeverRestartsALoadStillRunning)
{
    Site site;
    test::LocalHttpServer::Answer hang;
    hang.hang = true;
    site.server.serve(QStringLiteral("/slow"), hang);
    std::unique_ptr<WebPaneView> pane(WebEngine::makePane(nullptr));
    pane->resize(300, 200);
    pane->show();
    pane->update({site.at("/slow"), 1.0, 150, false});
    EXPECT_TRUE(test::waitUntil([&] { return site.count("/slow") == 1; }, 10000));
    settle(900);
    EXPECT_EQ(site.count("/slow"), 1);
    EXPECT_EQ(pane->reloads(), 0);
}

// A load that never ends is stopped at its deadline with the loader's own
// words in the log; the next reload of the timer asks again.
TEST(WebEnginePane, ALoadThatNeverEndsStopsAtItsDeadline)
{
    Site site;
    test::LocalHttpServer::Answer hang;
    hang.hang = true;
    site.server.serve(QStringLiteral("/slow"), hang);
    static QStringList* lines = nullptr;
    QStringList said;
    lines = &said;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& text) {
        if (QByteArray(c.category) == "quorvane.web")
            lines->append(text);
    });
    std::unique_ptr<WebPaneView> pane(WebEngine::makePane(nullptr));
    WebEngine::enginePaneOf(pane.get())->setLoadTimeout(700);
    pane->resize(300, 200);
    pane->show();
    pane->update({site.at("/slow"), 1.0, 400, false});
    EXPECT_TRUE(test::waitUntil([&] { return said.contains(QStringLiteral("web: The request timed out.")); }, 10000))
        << said.join('|').toStdString();
    settle(200);
    EXPECT_EQ(said.size(), 1) << said.join('|').toStdString(); // the stop itself is no failure
    EXPECT_TRUE(test::waitUntil([&] { return site.count("/slow") >= 2; }, 10000));
    qInstallMessageHandler(previous);
    EXPECT_EQ(WebEnginePane::loadTimeoutMs, 60000);
}

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

TEST(WebEnginePane, ACookieOfOnePaneIsAbsentInAnotherAndNothingIsWritten)
{
    Site site;
    const QString home = qEnvironmentVariable("QV_TEST_HOME");
    const QStringList before = filesUnder(home);
    {
        Pane first({site.at("/cookie"), 1.0, std::nullopt, false});
        EXPECT_TRUE(test::waitUntil([&] { return first.run(QStringLiteral("document.cookie")).toString() == QLatin1String("who=first"); }));
        first.load({site.at("/echo"), 1.0, std::nullopt, false});
        Pane second({site.at("/other"), 1.0, std::nullopt, false});
        EXPECT_EQ(second.run(QStringLiteral("document.cookie")).toString(), QString());
    }
    const QList<QByteArray> headers = site.server.requestHeaders();
    const QStringList targets = site.server.targets();
    ASSERT_EQ(headers.size(), targets.size());
    for (int i = 0; i < targets.size(); ++i) {
        if (targets[i] == QLatin1String("/echo")) {
            EXPECT_TRUE(headers[i].contains("who=first")) << "the first pane keeps its own cookie";
        }
        if (targets[i] == QLatin1String("/other")) {
            EXPECT_FALSE(headers[i].contains("who=first")) << "the second pane never sees it";
        }
    }
    settle(300);
    EXPECT_EQ(filesUnder(home), before);
}

// A renderer that dies under a shown page: the pane says so once, its reload
// shows the page again, and the ended process is gone, not left a zombie.
TEST(WebEnginePane, ARendererThatDiesIsToldAndTheReloadBringsThePageBack)
{
    Site site;
    Pane p({site.at(QStringLiteral("/other"))});
    std::vector<bool> told;
    QObject::connect(p.pane.get(), &WebPaneView::stoppedChanged, [&](bool stopped) { told.push_back(stopped); });
    const qint64 renderer = p.page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
    ASSERT_TRUE(test::waitUntil([&] { return !told.empty(); }, 15000));
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(renderer)); }, 15000))
        << "the ended renderer is still listed (a zombie)";
    p.pane->reload();
    EXPECT_TRUE(test::waitUntil([&] { return told.size() == 2 && !p.page()->isLoading(); }, 15000));
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(site.count(QStringLiteral("/other")), 2);
    EXPECT_NE(p.page()->renderProcessPid(), renderer);
}

TEST(WebEngineProbe, RefusesAnAddressBeforeAnyEngineStarts)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.png"));
    EXPECT_FALSE(WebEngine::probe(QStringLiteral("ftp://example.org/x"), out));
    EXPECT_FALSE(QFile::exists(out));
}

TEST(WebEngineProbe, WritesThePictureOfALocalPageAndCapturesAPageThatNeverFinishes)
{
    Site site;
    test::LocalHttpServer::Answer wide;
    wide.contentType = "text/html";
    wide.body = "<!doctype html><html><body style=\"margin:0;background:rgb(0,128,255)\"></body></html>";
    site.server.serve(QStringLiteral("/blue"), wide);
    test::LocalHttpServer::Answer hang;
    hang.hang = true;
    site.server.serve(QStringLiteral("/hang"), hang);
    QTemporaryDir dir;
    const WebEngine::ProbeLimits quick{.loadMs = 1500, .settleMs = 300, .pollMs = 50};

    const QString out = dir.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(WebEngine::probe(site.at("/blue").toString(), out, 1.0, {900, 600}, quick));
    const QImage picture(out);
    EXPECT_EQ(picture.width() % 900, 0);
    EXPECT_EQ(picture.width() * 2, picture.height() * 3);
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0, 128, 255));

    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(WebEngine::probe(site.at("/hang").toString(), dir.filePath(QStringLiteral("hang.png")), 1.0, {900, 600}, quick));
    EXPECT_GE(t.elapsed(), 1500 + 300);
    EXPECT_LT(t.elapsed(), 1500 + 300 + 4000);

    EXPECT_FALSE(WebEngine::probe(site.at("/blue").toString(), dir.filePath(QStringLiteral("missing/x.png")), 1.0, {900, 600}, quick));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // nothing half-written left
}

} // namespace
