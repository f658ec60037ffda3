#include "host/ViewEnvironment.h"
#include "platform/CameraBackend.h"
#include "widgets/mirror/MirrorView.h"

#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace qv;

namespace {

// A camera whose every picture is one 640 × 480 frame in the given pixel
// format, converted when the tile asks for it, as the system camera does.
QVideoFrame g_frame;
bool g_fresh = false;

class FrameCamera : public platform::CameraBackend {
public:
    Access access() override { return Access::authorized; }
    bool configure() override { return true; }
    void unconfigure() override { }
    void start() override { }
    void stop() override { }
    QImage frame() override
    {
        if (g_fresh) {
            m_image = g_frame.toImage();
            g_fresh = false;
        }
        return m_image;
    }

private:
    QImage m_image;
};

std::unique_ptr<platform::CameraBackend> frameCamera() { return std::make_unique<FrameCamera>(); }

QVideoFrame makeFrame(QVideoFrameFormat::PixelFormat format)
{
    QVideoFrame frame(QVideoFrameFormat(QSize(640, 480), format));
    frame.map(QVideoFrame::WriteOnly);
    for (int p = 0; p < frame.planeCount(); ++p)
        for (int y = 0; y < frame.height() / (p ? 2 : 1); ++y)
            std::memset(frame.bits(p) + y * frame.bytesPerLine(p), (y * 7 + p * 40) & 0xff, size_t(frame.bytesPerLine(p)));
    frame.unmap();
    return frame;
}

// One camera frame in a large round tile at 2x: the conversion and the
// painting, filled and flipped. At 30 frames a second the share of one core
// is 3 % per millisecond.
void BM_MirrorFrame(benchmark::State& state)
{
    const auto format = QVideoFrameFormat::PixelFormat(state.range(0));
    g_frame = makeFrame(format);
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.services.cameraBackend = &frameCamera;
    WidgetInstance instance;
    instance.kind = QStringLiteral("mirror");
    instance.size = WidgetSize::large;
    env.widgetInstance = instance;
    MirrorView view(WidgetSize::large, env);
    view.resize(204, 204);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        g_fresh = true;
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["painted"] = view.framesPainted();
    state.SetLabel(format == QVideoFrameFormat::Format_YUYV ? "YUYV" : format == QVideoFrameFormat::Format_NV12 ? "NV12" : "other");
}

} // namespace

BENCHMARK(BM_MirrorFrame)
    ->Arg(QVideoFrameFormat::Format_YUYV)
    ->Arg(QVideoFrameFormat::Format_NV12)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
