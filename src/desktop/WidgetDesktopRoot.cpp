#include "desktop/WidgetDesktopRoot.h"

#include "desktop/DesktopController.h"
#include "desktop/DesktopPanel.h"
#include "desktop/DesktopRootRules.h"
#include "desktop/PanelBackdrop.h"
#include "desktop/PanelGeometry.h"
#include "desktop/PanelState.h"
#include "desktop/SharpHostingView.h"
#include "host/SurfaceCover.h"
#include "host/WidgetHostView.h"
#include "kit/Drawing.h"
#include "liquid/LiquidBackdropSource.h"
#include "parts/StackControls.h"
#include "platform/KeyWindow.h"
#include "platform/MotionPreference.h"
#include "platform/ScreenProvider.h"
#include "platform/TransparencyPreference.h"
#include "scene/StraightFrames.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QEasingCurve>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qv {

// The ring around a tile the user picked in the settings window; it fades in
// and out over 0.3 s and never takes the mouse.
class WidgetDesktopRoot::Ring : public QWidget {
public:
    static constexpr double fadeSeconds = 0.3;
    // Room around the tile for the ring's glow.
    static constexpr int glow = 12;

    Ring(ThemeStore& theme, QWidget* parent)
        : QWidget(parent)
        , m_theme(theme)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Hidden while it shows nothing: a view below that shows its frames
        // straight then has nothing above it to draw again.
        hide();
        m_fade.setDuration(int(fadeSeconds * 1000));
        m_fade.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_opacity = v.toDouble();
            update();
        });
        connect(&m_fade, &QVariantAnimation::finished, this, [this] { setVisible(m_opacity > 0); });
    }

    double opacity() const { return m_opacity; }
    void setOn(bool on, bool animated)
    {
        const double target = on ? 1 : 0;
        if (target == m_fade.endValue().toDouble() && (m_fade.state() == QAbstractAnimation::Running || m_opacity == target))
            return;
        m_fade.stop();
        if (!animated || !parentWidget()->isVisible()) {
            m_opacity = target;
            m_fade.setEndValue(target);
            setVisible(target > 0);
            update();
            return;
        }
        show();
        m_fade.setStartValue(m_opacity);
        m_fade.setEndValue(target);
        m_fade.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double radius = m_theme.tileCorner();
        // Views below that show their frames straight keep this drawing over
        // them while it is the same.
        if (const Drawn drawn{m_opacity, radius, size()}; !(drawn == m_drawn)) {
            m_drawn = drawn;
            StraightFrames::drawingChanged(*this);
        }
        if (m_opacity <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_opacity);
        // Stroked inside its border: the 3-point line sits within the tile.
        const double g = glow;
        const QRectF ring = QRectF(rect()).adjusted(g + 1.5, g + 1.5, -g - 1.5, -g - 1.5);
        const QPainterPath path = kit::continuousRoundedRect(ring, std::max(0.0, radius - 1.5));
        QPainterPathStroker stroker;
        stroker.setWidth(3);
        const QPainterPath band = stroker.createStroke(path);
        kit::drawShapeShadow(p, band, QColor(255, 255, 255, int(0.7 * 255)), 8, QPointF(), 0);
        p.fillPath(band, QColor(255, 255, 255, int(0.9 * 255)));
    }

private:
    struct Drawn {
        double opacity = -1, radius = 0;
        QSize size;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    ThemeStore& m_theme;
    QVariantAnimation m_fade;
    double m_opacity = 0;
    Drawn m_drawn;
};

WidgetDesktopRoot::WidgetDesktopRoot(DesktopController& controller, PanelState& state, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_state(&state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    const int m = int(PanelGeometry::margin);
    layout->setContentsMargins(m, m, m, m);
    m_host = new WidgetHostView(state.instance(), false, environment(), this);
    layout->addWidget(m_host);
    // The stack's controls and the highlight ring are made when first asked
    // for: most tiles are in no stack and never picked.
    refreshStack();
    refreshHighlight();
    connect(&state, &PanelState::highlightedChanged, this, &WidgetDesktopRoot::refreshHighlight);
    connect(&platform::MotionPreference::current(), &platform::MotionPreference::reduceMotionChanged, this,
            &WidgetDesktopRoot::refresh);
    connect(&platform::TransparencyPreference::current(),
            &platform::TransparencyPreference::reduceTransparencyChanged, this, &WidgetDesktopRoot::refresh);

    connect(&state, &PanelState::presented, this, &WidgetDesktopRoot::refresh);
    for (auto signal : {&PanelState::occludedChanged, &PanelState::hoveringChanged, &PanelState::isKeyChanged})
        connect(&state, signal, this, &WidgetDesktopRoot::refresh);
    AppSettings& settings = controller.settings();
    connect(&controller.theme(), &ThemeStore::perDisplayChanged, this, &WidgetDesktopRoot::refresh);
    connect(&settings, &AppSettings::effectiveEnergyModeChanged, this, &WidgetDesktopRoot::refresh);
    connect(&settings, &AppSettings::animatesWhenCoveredChanged, this, &WidgetDesktopRoot::refresh);
    connect(&settings, &AppSettings::appActiveChanged, this, &WidgetDesktopRoot::refresh);
}

std::optional<QString> WidgetDesktopRoot::displayKey() const
{
    const QWidget* top = window();
    const QScreen* screen = top && top->windowHandle() ? top->windowHandle()->screen() : nullptr;
    if (!screen)
        return std::nullopt;
    for (const ScreenInfo& info : ScreenProvider::current().screens())
        if (info.name == screen->name() && !info.id.isEmpty())
            return info.id;
    return std::nullopt;
}

void WidgetDesktopRoot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Moved to another display, the tile takes that display's theme.
    if (QWindow* handle = window() ? window()->windowHandle() : nullptr; handle && !m_screenChanged)
        m_screenChanged = connect(handle, &QWindow::screenChanged, this, &WidgetDesktopRoot::refresh);
    refresh();
}

ViewEnvironment WidgetDesktopRoot::environment() const
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.themeStore = &m_controller.theme();
    // The theme set for this panel's display colours its tile.
    env.displayTheme = m_controller.theme().theme(displayKey());
    env.tickerReference = &m_controller.ticker();
    env.gridStore = &m_controller.grid();
    env.services = m_controller.tileServices();
    const AppSettings& settings = m_controller.settings();
    DesktopRootRules::Inputs in;
    in.animatesWhenCovered = settings.animatesWhenCovered();
    in.appActive = settings.appActive();
    in.occluded = m_state && m_state->occluded();
    in.hovering = m_state && m_state->hovering();
    in.energy = settings.effectiveEnergyMode();
    env.reduceMotion = platform::MotionPreference::current().reduceMotion();
    env.reduceTransparency = platform::TransparencyPreference::current().reduceTransparency();
    env.animationPace = DesktopRootRules::pace(in);
    env.hardwareSamplingAllowed = DesktopRootRules::hardwareSamplingAllowed(in);
    env.allowsTransitions = DesktopRootRules::allowsTransitions(in);
    // Liquid glass refracts the desktop picture behind the panel.
    if (m_state)
        env.liquidBackdrop = LiquidBackdropSource::desktop(&m_state->liquid());
    // A tile that takes typing asks its panel to become the key window.
    if (m_state) {
        const QPointer<PanelState> state = m_state;
        env.widgetKeyboardFocus.isKey = state->isKey();
        env.widgetKeyboardFocus.isAvailable = platform::KeyWindow::canActivate();
        env.widgetKeyboardFocus.beginAction = [state] {
            if (state && state->onBeginEditing)
                state->onBeginEditing();
        };
        env.widgetKeyboardFocus.endAction = [state] {
            if (state && state->onEndEditing)
                state->onEndEditing();
        };
    }
    return env;
}

void WidgetDesktopRoot::refresh()
{
    if (!m_state)
        return;
    if (!(m_host->instance() == m_state->instance()))
        m_host->setInstance(m_state->instance());
    // Tiles that sample read whether their panel is covered from its window.
    SurfaceCover::setCovered(window(), m_state->occluded());
    const ViewEnvironment env = environment();
    const ViewEnvironment& now = m_host->environment();
    if (env.animationPace != now.animationPace || env.hardwareSamplingAllowed != now.hardwareSamplingAllowed
        || env.allowsTransitions != now.allowsTransitions || env.reduceMotion != now.reduceMotion
        || env.reduceTransparency != now.reduceTransparency
        || env.widgetKeyboardFocus.isKey != now.widgetKeyboardFocus.isKey || env.displayTheme != now.displayTheme)
        m_host->setEnvironment(env);
    refreshStack();
}

QRect WidgetDesktopRoot::tileRect() const
{
    const int m = int(PanelGeometry::margin);
    return rect().adjusted(m, m, -m, -m);
}

void WidgetDesktopRoot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_ring)
        m_ring->setGeometry(ringRect());
    if (m_stackControls)
        m_stackControls->setGeometry(tileRect());
    refreshStack();
}

QRect WidgetDesktopRoot::ringRect() const
{
    return tileRect().adjusted(-Ring::glow, -Ring::glow, Ring::glow, Ring::glow);
}

void WidgetDesktopRoot::refreshStack()
{
    if (!m_state || !m_state->instance().stackID) {
        if (m_stackControls) {
            m_stackControls->set(0, 0, false);
            m_stackControls->hide();
        }
        return;
    }
    if (!m_stackControls) {
        // Over the tile and the ring.
        m_stackControls = new StackControls(this);
        m_stackControls->onStep = [this](int step) {
            if (m_state && m_state->onStackStep)
                m_state->onStackStep(step);
        };
        m_stackControls->setGeometry(tileRect());
        m_stackControls->raise();
    }
    const PanelState::StackPlace place = m_state->stackPlace();
    m_stackControls->setAnimated(!platform::MotionPreference::current().reduceMotion());
    m_stackControls->set(place.count, place.index, m_state->hovering());
    m_stackControls->show();
}

void WidgetDesktopRoot::refreshHighlight()
{
    const bool on = m_state && m_state->highlighted();
    if (!m_ring && !on)
        return;
    if (!m_ring) {
        // Over the tile, under the stack's controls.
        m_ring = new Ring(m_controller.theme(), this);
        m_ring->setGeometry(ringRect());
        m_ring->raise();
        if (m_stackControls)
            m_stackControls->raise();
    }
    m_ring->setOn(on, !platform::MotionPreference::current().reduceMotion());
}

double WidgetDesktopRoot::highlightOpacity() const
{
    return m_ring ? m_ring->opacity() : 0;
}

PanelWindowPtr WidgetDesktopRoot::makePanel(DesktopController& controller, PanelState& state)
{
    auto* panel = new DesktopPanel;
    auto* root = new WidgetDesktopRoot(controller, state);
    auto* sharp = new SharpHostingView(root);
    panel->setContent(sharp);
    // The panel and the sharp view paint nothing (but the panel's backdrop
    // without a compositor), and Qt clears the window before every repaint,
    // so the root may be taken as covering them: at each repaint of the tile
    // Qt then skips their empty paint passes.
    panel->setOpaqueContent(root);
    // Baked into the tile's kept glass, what lies behind is copied with it.
    root->host()->setBehind(panel->behindFor(root->host()));
    QObject::connect(&panel->backdrop(), &PanelBackdrop::changed, root->host(), &WidgetHostView::behindChanged);
    QObject::connect(panel, &DesktopPanel::magnificationChanged, sharp, &SharpHostingView::setMagnification);
    panel->ownClickRegions().host = root;
    ThemeStore& theme = controller.theme();
    panel->setCornerRadius(theme.tileCorner());
    QObject::connect(&theme, &ThemeStore::tileCornerChanged, panel,
                     [panel, &theme] { panel->setCornerRadius(theme.tileCorner()); });
    return PanelWindowPtr(panel);
}

} // namespace qv
