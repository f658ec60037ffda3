/*
 * Draws a sample picture of each ready-made desktop into one folder, using a single set of stores
 * and one wallpaper for the whole run. The glass settings go to the theme store before the first
 * board and are repeated in each board's request. The first failure ends the run, and pictures
 * already written stay in the folder.
 */
#include "PresetPictures.h"

#include "BoardCapture.h"
#include "CaptureStores.h"
#include "PictureWriter.h"
#include "look/ThemeStore.h"
#include "model/DesktopPreset.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>

namespace qv {

QImage Snapshot::presetWallpaper()
{
    // Deep blue at the top left to a dusky mauve, three parts downwards to one across.
    QImage image(896, 520, QImage::Format_RGB32);
    QPainter painter(&image);
    // A point's place in the gradient is 0.25 x / width + 0.75 y / height: 0 at the top left, 0.25
    // at the top right, 0.75 at the bottom left and 1 at the bottom right. Dividing by the slope's
    // squared length puts the end point where that sum reaches 1.
    const QPointF slope(0.25 / image.width(), 0.75 / image.height());
    const double reach = 1 / QPointF::dotProduct(slope, slope);
    QLinearGradient gradient(QPointF(0, 0), slope * reach);
    gradient.setColorAt(0, QColor(38, 72, 140));
    gradient.setColorAt(1, QColor(150, 92, 150));
    painter.fillRect(image.rect(), gradient);
    return image;
}

CaptureResult Snapshot::renderPresetPictures(const PresetPicturesRequest& request)
{
    if (request.folder.isEmpty() || !QDir().mkpath(request.folder))
        return CaptureResult::failed(QStringLiteral("the folder cannot be made"));
    QString why;
    auto stores = CaptureStores::make({request.themeID, CaptureStores::Glass::capture, false}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    stores->theme->setGlassStyle(request.style);
    if (request.tint)
        stores->theme->setGlassTint(*request.tint);
    const QImage wallpaper = presetWallpaper();
    const QDir folder(request.folder);
    for (const DesktopPreset& preset : DesktopPreset::all()) {
        BoardCaptureRequest board;
        board.style = request.style;
        board.tint = request.tint;
        board.layPreset(preset);
        const QImage picture = drawBoard(board, stores->theme.get(), stores->clock.get(), wallpaper, &why);
        if (picture.isNull()
            || !PictureWriter::writeImage(picture, folder.filePath(QStringLiteral("desktop-%1.png").arg(preset.id)), true,
                                          &why))
            return CaptureResult::failed(QStringLiteral("%1: %2").arg(preset.id, why));
    }
    return CaptureResult::written();
}

} // namespace qv
