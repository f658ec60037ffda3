/*
 * Composes the show-me page: a hosted tile, a canvas over it for the film's pointer, and a card
 * with the button and the gesture steps beside it. The film's scene is made first, because the
 * tile, the card and the card's measured height all read from it. At each change the scene
 * reports, the tile's host gets the new settings and flag, the pointer layer gets the tile's
 * anchors, and the stage repaints. Painting the card also records where its button lies, for later
 * clicks.
 */
#include "ShowMeScene.h"
#include "UpdatePreviewScene.h"

#include "host/InteractionDemoLayer.h"
#include "host/LiquidPreviewBackdrop.h"
#include "host/WidgetHostView.h"
#include "model/WidgetShowcase.h"
#include "settings/Localization.h"
#include "ui/detail/WidgetInteractionCard.h"

#include <QLayout>
#include <QPainter>
#include <cmath>

namespace qv {

using namespace kit;

namespace {
const QColor kShowViolet = QColor::fromRgbF(0.55f, 0.42f, 1.0f);
const QColor kShowTeal = QColor::fromRgbF(0.31f, 0.82f, 0.77f);
QColor showAlpha(QColor c, double a)
{
    // Replaces the colour's alpha rather than multiplying it; the colour is a copy, so the shared
    // constants stay as they are.
    c.setAlphaF(float(a));
    return c;
}
} // namespace

View UpdatePreviewScene::showMeCard(const DemoState& state) const
{
    // The state given decides the face of the card, not the live player, so the height can be
    // measured for a state that is not on show.
    const bool playing = state.demo.has_value();
    const View button = HStack({Symbol(playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill")),
                                Text(playing ? L(QStringLiteral("interact.demo.stop"), QStringLiteral("Stop"))
                                             : L(QStringLiteral("interact.demo.play"), QStringLiteral("Show me")))
                                    .lineLimit(1)
                                    .fixedSize()})
                            .spacing(5)
                            .font(Font::system(12, Weight::Bold, Design::Rounded))
                            .foreground(Qt::white)
                            .padding(Edge::Horizontal, 13)
                            .padding(Edge::Vertical, 7)
                            .background(Capsule().fill(Fill::linear({kShowViolet, kShowTeal}, Unit::TopLeading, Unit::BottomTrailing)))
                            .shadow(showAlpha(kShowViolet, 0.4), 6, 0, 2)
                            .id(QStringLiteral("showme.button"));
    Views rows{HStack({Text(L(QStringLiteral("interact.title"), QStringLiteral("Interactive")))
                           .font(Font::system(13.5, Weight::Bold, Design::Rounded))
                           .foreground(Qt::white)
                           .lineLimit(1),
                       Spacer(6), button})
                   .spacing(8)};
    const QList<WidgetInteractionGuide::Step> steps = WidgetInteractionGuide::steps(m_showMe ? m_showMe->kind() : QString());
    for (int i = 0; i < steps.size(); ++i) {
        // Without the playing test, a resting state whose step is 0 would light the first chip.
        const bool active = playing && state.step == i;
        const View chip = HStack({Symbol(WidgetInteractionCard::chipSymbol(steps[i].gesture)),
                                  Text(WidgetInteractionGuide::title(steps[i].gesture)).lineLimit(1).fixedSize()})
                              .spacing(4)
                              .font(Font::system(11, Weight::Bold))
                              .foreground(Qt::white)
                              .padding(Edge::Horizontal, 8)
                              .padding(Edge::Vertical, 3)
                              .background(Capsule().fill(showAlpha(kShowViolet, active ? 1 : 0.38)))
                              .fixedSize()
                              .id(QStringLiteral("showme.chip.%1").arg(i));
        rows.push_back(VStack({chip, Text(steps[i].text)
                                         .font(Font::system(12.5))
                                         .foreground(showAlpha(Qt::white, active ? 1 : 0.72))
                                         .id(QStringLiteral("showme.step.%1").arg(i))})
                           .alignment(HAlign::Leading)
                           .spacing(5));
    }
    return VStack(rows)
        .alignment(HAlign::Leading)
        .spacing(12)
        .padding(14)
        .frame({.width = 262, .alignment = Alignment::TopLeading})
        .background(RoundedRect(14).fill(showAlpha(Qt::black, 0.5)))
        .overlay(RoundedRect(14).strokeBorder(showAlpha(Qt::white, 0.18), 1))
        .fixedSize(Axes::Vertical)
        .id(QStringLiteral("showme.card.root"));
}

qreal UpdatePreviewScene::showMeCardHeight() const
{
    // The tallest of the card's two faces (playing and at rest), so the row never jumps.
    qreal height = 0;
    for (bool playing : {false, true}) {
        DemoState state;
        // A film's first beat stands in for the playing face. Without a film both passes measure
        // the resting face.
        if (playing && m_showMe && m_showMe->film())
            state = InteractionDemoPlayer::still(*m_showMe->film(), 0, 0);
        kit::Layout layout;
        // The width is the card's own 262. The 1000 is just room to measure in, as the card is
        // fixed to its natural height.
        layout.run(showMeCard(state), QSizeF(262, 1000));
        height = std::max(height, layout.frame(QStringLiteral("showme.card.root")).value_or(QRectF()).height());
    }
    // If neither layout yields a frame for the card, 200 keeps the row from collapsing.
    return height > 0 ? height : 200;
}

View UpdatePreviewScene::showMeScene()
{
    // The kind whose film the page replays declares itself for it.
    const QString kind = WidgetShowcase::kindFor(Showcase::whatsNewScene, QStringLiteral("show226"));
    // Must come before showMeCardHeight() and the canvases below, which read the kind, film and
    // state from this member.
    m_showMe = std::make_unique<ShowMeScene>(kind, m_environment.reduceMotion, m_environment.snapshotMode);
    // The scene object stays even without a film, so other methods ask hasFilm() or look for the
    // tile's host, not just for the pointer.
    if (!m_showMe->hasFilm())
        return View();
    const bool still = m_environment.snapshotMode;
    const WidgetInstance instance = m_showMe->instance();
    const QSizeF base = nominalPoints(instance.size) * instance.scale();
    // The factor fits the tile to the row: a base height of 400 is drawn at 0.655 and so ends up
    // 262 high.
    const double f = ShowMeScene::fit(base.height());

    ViewEnvironment env = m_environment;
    // The tile's host brings its own instance, so the copied environment must not carry one along.
    env.widgetInstance.reset();
    env.interactionDemo = m_showMe->shownState().demo.has_value();
    env.demoPointerScale = f;
    WidgetHostView* host = nullptr;
    View tile = hostedTile(instance, base * f, env, QStringLiteral("showme.tile"), &host);
    m_showMeHost = host;
    // A picture has no running film, so it gets no layer and the canvas below draws the still
    // pointer instead.
    if (!still)
        m_showMeLayer = std::make_unique<InteractionDemoLayer>(m_showMe->player());

    // The film moves the tile: its settings, the film flag and the pointer follow each change.
    QObject::connect(m_showMe.get(), &ShowMeScene::changed, m_holder.get(), [this] {
        if (!m_showMe)
            return;
        const DemoState state = m_showMe->shownState();
        if (m_showMeHost) {
            const WidgetInstance now = m_showMe->instance();
            // Compared first, so a change that leaves the instance equal does not set it on the
            // host again.
            if (!(m_showMeHost->instance() == now))
                m_showMeHost->setInstance(now);
            ViewEnvironment e = m_showMeHost->environment();
            // The flag differs at the start and end of a film; between them the environment is
            // left alone.
            if (e.interactionDemo != state.demo.has_value()) {
                e.interactionDemo = state.demo.has_value();
                m_showMeHost->setEnvironment(e);
            }
            if (m_showMeLayer) {
                // Size and anchors are read after the host has its new instance and environment,
                // and handed over before follow(), so the pointer aims at the tile as it now
                // stands.
                m_showMeLayer->setTile(m_showMeHost->tileSize(), m_showMeHost->demoAnchors());
                m_showMeLayer->follow();
            }
        }
        repaint();
    });
    if (m_showMeLayer)
        QObject::connect(m_showMeLayer.get(), &InteractionDemoLayer::repaintNeeded, m_holder.get(), [this] { repaint(); });

    // The factor and the still flag are copied, as they outlive this method in the closure; the
    // host, scene and layer are read through the members at each paint.
    const View pointer = Canvas([this, f, still](QPainter& painter, const QRectF& rect) {
        if (!m_showMeHost || !m_showMe)
            return;
        const QSizeF size = m_showMeHost->tileSize();
        painter.save();
        painter.translate(rect.topLeft());
        // The pointer is painted in the tile's unscaled points and the painter shrinks or enlarges
        // it with the tile. The factor is also passed on to the painting calls.
        painter.scale(f, f);
        if (still)
            InteractionDemoLayer::paintStill(painter, m_showMe->shownState(), size, m_showMeHost->demoAnchors(), f);
        else if (m_showMeLayer && m_showMe->isPlaying())
            m_showMeLayer->paint(painter, f);
        painter.restore();
    });
    const View card = Canvas([this](QPainter& painter, const QRectF& rect) {
                          if (!m_showMe)
                              return;
                          // Laid out anew for the step and the button the film shows now.
                          kit::Layout layout;
                          layout.run(showMeCard(m_showMe->shownState()), rect.size());
                          // The frame is in the card's own coordinates and follows the face just
                          // laid out. It is empty until the card has been painted once, so
                          // showMeButton() reports nothing before that and adds the card's place
                          // on the stage afterwards.
                          m_showMeButton = layout.frame(QStringLiteral("showme.button")).value_or(QRectF());
                          painter.save();
                          painter.translate(rect.topLeft());
                          layout.paint(painter);
                          painter.restore();
                      })
                          .frame(262, showMeCardHeight())
                          .id(QStringLiteral("showme.card"));
    // The pointer is an overlay, so it is drawn above the tile and takes no room of its own in the
    // row.
    return HStack({tile.overlay(pointer), card}).spacing(22);
}

} // namespace qv
