/*
 * Offers two renderers for the preset pictures and registers one of them with PresetArt. The first
 * starts a child process, passes the look as arguments and answers once the child ends or fails to
 * start. The second calls the drawing function in this process and answers before it returns. Both
 * report through the done callback, with a reason after a failure.
 */
#include "PresetArtRenderer.h"

#include "look/GlassStyle.h"
#include "tools/PresetPictures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace qv::PresetArtRenderer {

PresetArt::Renderer processOf(const QString& program)
{
    return [program](const QString& folder, const PresetArt::Look& look, PresetArt::Done done) {
        auto* process = new QProcess(QCoreApplication::instance());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Drawn off screen: the child shows no window and needs no display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setStandardOutputFile(QProcess::nullDevice());
        // A child of the process, so both are deleted together. The kill ends the process with
        // CrashExit, which is how a time-out reaches the finished handler below.
        auto timer = new QTimer(process);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, process, [process] { process->kill(); });
        // Shared by the two handlers below: the first to report answers and a later one is
        // ignored, so done runs at most once.
        auto answered = std::make_shared<bool>(false);
        const auto answer = [process, done, answered](bool ok, const QString& why) {
            if (std::exchange(*answered, true))
                return;
            done(ok, why);
            process->deleteLater();
        };
        QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
            if (status == QProcess::NormalExit && code == 0)
                return answer(true, {});
            // The result line says why; only its reason is kept.
            const QString line = QString::fromUtf8(process->readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
            // Takes all that follows the first marker: "x ok=false reason=no folder" gives "no
            // folder". A line without the marker gives an empty text, and the general message
            // stands in.
            const QString reason = line.section(QStringLiteral(" reason="), 1);
            answer(false, status == QProcess::CrashExit ? QStringLiteral("the drawing process stopped or took too long")
                                                        : (reason.isEmpty() ? QStringLiteral("the drawing failed") : reason));
        });
        // A process that fails to start never emits finished, so it is answered here. A crash does
        // emit it and is left to that handler.
        QObject::connect(process, &QProcess::errorOccurred, process, [answer](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                answer(false, QStringLiteral("the drawing process did not start"));
        });
        QStringList arguments{QStringLiteral("--snapshot-presets"), folder, QStringLiteral("--glass"), look.glass};
        if (!look.theme.isEmpty())
            arguments << QStringLiteral("--theme") << look.theme;
        if (!look.tint.isEmpty())
            arguments << QStringLiteral("--tint") << look.tint;
        timer->start(timeoutMs);
        // Started last, so that the handlers are already connected if the start fails at once.
        process->start(program, arguments);
    };
}

PresetArt::Renderer here()
{
    return [](const QString& folder, const PresetArt::Look& look, PresetArt::Done done) {
        PresetPicturesRequest request;
        request.folder = folder;
        // An empty theme keeps the request's own default.
        if (!look.theme.isEmpty())
            request.themeID = look.theme;
        // A glass name that is not known draws as liquid.
        request.style = GlassStyles::fromRaw(look.glass).value_or(GlassStyle::liquid);
        request.tint = GlassTints::fromRaw(look.tint);
        const CaptureResult result = Snapshot::renderPresetPictures(request);
        done(result.ok, result.reason);
    };
}

void installForApplication() { PresetArt::setRenderer(processOf(QCoreApplication::applicationFilePath())); }

void installForModes() { PresetArt::setRenderer(here()); }

} // namespace qv::PresetArtRenderer
