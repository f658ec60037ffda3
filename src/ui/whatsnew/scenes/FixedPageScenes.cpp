/*
 * Builds the view of a fixed page and, for the layered stage, a video player whose frames a canvas
 * draws, with a repaint asked for at each new frame.
 */
#include "UpdatePreviewScene.h"

#include "host/LiquidPreviewBackdrop.h"
#include "ui/whatsnew/LoopingVideoStage.h"

#include <QPainter>

namespace qv {

using namespace kit;

View UpdatePreviewScene::buildFixed(WhatsNewFixedPage page)
{
    return fixedScene(page);
}

View UpdatePreviewScene::layeredStage()
{
    LoopingVideoStage::Setup setup;
    setup.name = QStringLiteral("whatsnew-layers");
    setup.size = QSizeF(stageWidth, stageHeight);
    setup.reduceMotion = m_environment.reduceMotion;
    setup.still = m_environment.snapshotMode;
    m_video = std::make_unique<LoopingVideoStage>(setup);
    // The holder is the connection's context, so the link ends when the holder does.
    QObject::connect(m_video.get(), &LoopingVideoStage::frameChanged, m_holder.get(), [this] { repaint(); });
    return Canvas([this](QPainter& painter, const QRectF& rect) {
               if (m_video)
                   m_video->paint(painter, rect);
           })
        .frame(stageWidth, stageHeight)
        .id(QStringLiteral("layered.video"));
}

} // namespace qv
