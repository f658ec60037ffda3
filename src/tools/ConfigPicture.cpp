#include "ConfigPicture.h"

#include "PictureWriter.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "ui/window/ConfigWindowRoot.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <memory>

namespace qv {

ConfigSection Snapshot::configSection(const QString& name)
{
    using Kind = ConfigSection::Kind;
    static const struct {
        const char* name;
        Kind kind;
    } fixed[] = {{"general", Kind::general}, {"appearance", Kind::appearance}, {"layouts", Kind::layouts},
                 {"updates", Kind::updates}, {"about", Kind::about},           {"stacks", Kind::stacks},
                 {"custom", Kind::custom},   {"lock", Kind::lockScreen}};
    for (const auto& entry : fixed)
        if (name == QLatin1String(entry.name))
            return ConfigSection::of(entry.kind);
    return ConfigSection::widget(name);
}

CaptureResult Snapshot::renderConfig(const ConfigPictureRequest& request)
{
    // A kind's page is drawn as a newcomer meets it: over an empty arrangement
    // of its own, so the picture reads and writes none of the user's files.
    QTemporaryDir scratch;
    GridStore grid(scratch.filePath(QStringLiteral("grid.json")));
    ThemeStore theme(ThemeStore::Illustration{}, Theme::defaultTheme());
    ConfigPanes::setPictureStores(WidgetDetailPane::Context{.grid = &grid, .theme = &theme, .dark = request.dark, .picture = true});
    const auto restore = qScopeGuard([] { ConfigPanes::setPictureStores(std::nullopt); });
    std::unique_ptr<ConfigWindowRoot> root(ConfigWindowRoot::makeStatic(configSection(request.section), request.dark));
    // The window keeps its least size (800 × 500): a smaller ask draws the
    // whole window at that size rather than a cut-off part of it.
    const QSize asked = QSize(qMax(1, qRound(request.width)), qMax(1, qRound(request.height))).expandedTo(root->minimumSize());
    root->resize(asked);
    root->setAttribute(Qt::WA_DontShowOnScreen);
    root->show();
    QCoreApplication::processEvents();
    const double ratio = PictureWriter::drawingRatio(request.scale);
    QImage image(asked * ratio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return CaptureResult::failed(QStringLiteral("the picture is too large"));
    image.setDevicePixelRatio(ratio);
    image.fill(root->palette().window().color());
    root->render(&image);
    QString why;
    if (!PictureWriter::writeImage(PictureWriter::toPixels(std::move(image), asked * request.scale), request.path, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
