#include "widgets/timer/TimerWidgetView.h"
#include "widgets/timer/TimerWidget.h"

#include "kit/Font.h"
#include "kit/SymbolLibrary.h"
#include "model/NoticeHub.h"
#include "parts/DialRing.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/RollingNumber.h"
#include "parts/TileTheme.h"
#include "services/sound/Alarm.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// A transparent square over one drawn button, so that a desktop panel hands
// the click to the tile instead of starting a drag.
class TimerClickArea : public QWidget {
public:
    TimerClickArea(QWidget* parent, std::function<void()> onClick)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        ReceivesOwnClicks::receivesOwnClicks(this, true);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

QFont timerFont(double pixels, QFont::Weight weight)
{
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    f.setWeight(weight);
    return f;
}

// Draws one line centred in `box`, shrunk to at most `minScale` and then elided
// so it never wraps; the text is literal.
void drawLine(QPainter& p, const QRectF& box, const QString& text, QFont font, double minScale, const QColor& color,
              Qt::Alignment align = Qt::AlignCenter)
{
    const double px = font.pixelSize();
    QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    if (w > box.width() && w > 0) {
        const double scale = std::max(minScale, box.width() / w);
        font.setPixelSize(std::max(1, int(std::floor(px * scale))));
    }
    QFontMetricsF shrunk(font);
    const QString shown = shrunk.elidedText(text, Qt::ElideRight, box.width());
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, int(align) | Qt::TextSingleLine, shown);
}

void drawSymbol(QPainter& p, const QString& name, const QPointF& centre, double points, const QColor& color)
{
    const double box = points * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, name, QRectF(centre.x() - box / 2, centre.y() - box / 2, box, box), color);
}

} // namespace

TimerWidgetView::TimerWidgetView(WidgetSize size, const ViewEnvironment& environment,
                                 std::unique_ptr<Alarm> alarm, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
    , m_alarm(alarm ? std::move(alarm) : std::make_unique<Alarm>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // A capture's fixed time stands for now, so a stored end reads as it would then.
    m_engine = std::make_unique<TimerEngine>(
        [this] { return m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::now(); }, m_alarm.get());
    connect(m_engine.get(), &TimerEngine::changed, this, &TimerWidgetView::stateChanged);
    NoticeHub::shared().observe(Notices::widgetCommand, this, [this](const Notice& notice) {
        const auto id = m_env.widgetInstance ? std::optional<QUuid>(m_env.widgetInstance->id) : std::nullopt;
        if (const auto command = WidgetCommand::matching(notice, TimerWidget::kind, id))
            m_engine->handle(*command);
    });
    resize(sizeHint());
    configure();
}

TimerWidgetView::~TimerWidgetView()
{
    m_alarm->stop();
}

QSize TimerWidgetView::sizeHint() const { return nominalPoints(m_size).toSize(); }

void TimerWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    const bool sameInstance = m_env.widgetInstance && environment.widgetInstance
        && m_env.widgetInstance->id == environment.widgetInstance->id;
    m_env = environment;
    if (!sameInstance)
        m_restored = false;
    configure();
}

double TimerWidgetView::wideRingSide(double height) { return std::max(std::min(height - 24 - 5, 48.0), 1.0); }

double TimerWidgetView::widePlayDiameter(double ringSide) { return std::min(ringSide * 0.64, 28.0); }

double TimerWidgetView::dialDigitShare(int characters)
{
    if (characters < 5)
        return 0.225;
    if (characters == 5)
        return 0.18;
    if (characters == 6)
        return 0.15;
    return 0.13;
}

double TimerWidgetView::frameInterval(const AnimationPace& pace, bool reduceMotion)
{
    const double rate = pace.fps(20);
    if (rate <= 0 || reduceMotion)
        return 1;
    return 1 / rate;
}

void TimerWidgetView::configure()
{
    m_engine->setInstance(m_env.widgetInstance, m_env.gridStore);
    m_engine->setSurface(m_env.isLiveSurface, m_env.snapshotMode);
    m_engine->setReduceMotion(m_env.reduceMotion);
    m_engine->setDemo(m_env.interactionDemo);
    m_motion.setHeld(!m_env.allowsMotion());
    if (!m_restored) {
        m_restored = true;
        m_engine->restore();
    }
    disconnect(m_tickConnection);
    if (m_env.tickerReference)
        m_tickConnection = m_env.tickerReference->subscribe(this, [this](const QDateTime& t) { m_engine->tick(t); });
    const double interval = frameInterval(m_env.animationPace, m_env.reduceMotion);
    // A held pace still draws once a second: a running countdown must move.
    const bool paused = !m_engine->running() && !m_engine->doneFlashing();
    if (!m_paced) {
        m_paced = new PacedTimelineView(interval, paused, {}, this, [this](const PacedContext& c) {
            m_frameDate = c.date;
            update();
        });
    } else {
        m_paced->setInterval(interval);
        m_paced->setPaused(paused);
    }
    syncClickAreas();
    update();
}

void TimerWidgetView::stateChanged()
{
    // A frame date from before a pause or a restart would show a wrong time
    // (and roll the digits to it) until the next frame comes.
    m_frameDate = QDateTime();
    if (m_paced)
        m_paced->setPaused(!m_engine->running() && !m_engine->doneFlashing());
    syncClickAreas();
    update();
}

QString TimerWidgetView::subtitle() const
{
    if (m_engine->finished() && !m_engine->running())
        return m_engine->alarmRinging() ? L(QStringLiteral("timer.tapToStop"), QStringLiteral("Tap to stop"))
                                        : L(QStringLiteral("timer.done"), QStringLiteral("Done"));
    return L(QStringLiteral("timer.ofMinutes"), QStringLiteral("of %1 min"), m_engine->selectedMinutes());
}

double TimerWidgetView::PresetRow::width(int chips) const
{
    return chips * chipWidth + (chips - 1) * 4 + (step > 0 ? 2 * (step + 4) : 0);
}

TimerWidgetView::PresetRow TimerWidgetView::presetRow() const
{
    static constexpr PresetRow rows[] = {{19, 24, 19}, {17, 20, 17}, {0, 16, 15}};
    const int n = int(TimerEngine::presets().size());
    for (const PresetRow& r : rows) {
        if (r.width(n) <= width() - 24)
            return r;
    }
    return rows[2];
}

DialFamilyLayout::Arrangement TimerWidgetView::dialArrangement() const
{
    if (m_size == WidgetSize::small)
        return DialFamilyLayout::arrange(m_size, size(), {}, {}, 0);
    // Label line, minutes line and preset row, 7 apart; reset and play side by side.
    const double infoHeight = (m_engine->label().isEmpty() ? 0 : 16 + 7) + 14 + 7 + presetRow().height();
    const QSizeF info(std::max(width() - 24.0, 1.0), infoHeight);
    const QSizeF controls(26 + 16 + 38, 38);
    return DialFamilyLayout::arrange(m_size, size(), info, controls, info.height() + 8 + controls.height());
}

QList<TimerWidgetView::Control> TimerWidgetView::controls() const
{
    QList<Control> out;
    const double W = width(), H = height();
    const auto& presets = TimerEngine::presets();
    const qint64 selected = m_engine->selectedMinutes();
    if (m_size == WidgetSize::wide) {
        const double pad = 0;
        const double iw = W - 2 * pad, ih = H - 2 * pad;
        const double s = wideRingSide(ih);
        const double rowH = ih - 24 - 5;
        const QPointF ringCentre(pad + s / 2, pad + rowH / 2);
        const double d = widePlayDiameter(s);
        out << Control{QStringLiteral("play"), QRectF(ringCentre.x() - d / 2, ringCentre.y() - d / 2, d, d), true};
        out << Control{QStringLiteral("reset"), QRectF(W - pad - 28, ringCentre.y() - 14, 28, 28), m_engine->canReset()};
        const int n = int(presets.size());
        const double cw = std::max((iw - (n - 1) * 5) / n, 1.0);
        for (int i = 0; i < n; ++i)
            out << Control{QStringLiteral("preset.%1").arg(presets[i]),
                           QRectF(pad + i * (cw + 5), pad + rowH + 5, cw, 24), true};
        return out;
    }
    if (m_size == WidgetSize::small) {
        const double s = std::min(W, H);
        const double d = std::max(s * 0.28, 20.0);
        const QPointF c(W / 2, H / 2);
        out << Control{QStringLiteral("play"), QRectF(c.x() - d / 2, c.y() + s * 0.1, d, d), true};
        return out;
    }
    // Large: ring, info (label, minutes line, presets with steppers), controls.
    const DialFamilyLayout::Arrangement a = dialArrangement();
    double y = a.info.top();
    if (!m_engine->label().isEmpty())
        y += 16 + 7;
    y += 14 + 7;
    const PresetRow row = presetRow();
    const int n = int(presets.size());
    double x = (W - row.width(n)) / 2;
    const double rowH = row.height();
    if (row.step > 0) {
        out << Control{QStringLiteral("minus"), QRectF(x, y + (rowH - row.step) / 2, row.step, row.step),
                       !m_engine->stepperDisabled() && selected >= 2};
        x += row.step + 4;
    }
    for (int i = 0; i < n; ++i) {
        out << Control{QStringLiteral("preset.%1").arg(presets[i]),
                       QRectF(x, y + (rowH - row.chipHeight) / 2, row.chipWidth, row.chipHeight), true};
        x += row.chipWidth + 4;
    }
    if (row.step > 0)
        out << Control{QStringLiteral("plus"), QRectF(x, y + (rowH - row.step) / 2, row.step, row.step),
                       !m_engine->stepperDisabled() && selected <= 119};
    const QRectF c = a.controls;
    out << Control{QStringLiteral("reset"), QRectF(c.left(), c.top() + 6, 26, 26), m_engine->canReset()};
    out << Control{QStringLiteral("play"), QRectF(c.left() + 26 + 16, c.top(), 38, 38), true};
    return out;
}

void TimerWidgetView::click(const QString& name)
{
    for (const Control& c : controls()) {
        if (c.name != name || !c.enabled)
            continue;
        if (name == QLatin1String("play")) {
            if (m_engine->alarmRinging())
                m_engine->stopAlarm();
            else
                m_engine->toggle();
        } else if (name == QLatin1String("reset")) {
            m_engine->reset();
        } else if (name == QLatin1String("minus")) {
            m_engine->adjustMinutes(-1);
        } else if (name == QLatin1String("plus")) {
            m_engine->adjustMinutes(1);
        } else if (name.startsWith(QLatin1String("preset."))) {
            m_engine->setPreset(name.mid(7).toLongLong());
        }
        return;
    }
}

void TimerWidgetView::syncClickAreas()
{
    const QList<Control> list = controls();
    const bool ringing = m_engine->alarmRinging();
    // While the alarm rings, one area over the whole tile stops it.
    const int wanted = ringing ? 1 : int(list.size());
    while (m_areas.size() < wanted) {
        const int index = int(m_areas.size());
        m_areas << new TimerClickArea(this, [this, index] {
            if (m_engine->alarmRinging()) {
                m_engine->stopAlarm();
                return;
            }
            const QList<Control> now = controls();
            if (index < now.size())
                click(now[index].name);
        });
    }
    for (int i = 0; i < m_areas.size(); ++i) {
        QWidget* area = m_areas[i];
        if (!area)
            continue;
        if (i >= wanted) {
            area->hide();
            continue;
        }
        area->setGeometry(ringing ? rect() : list[i].rect.toAlignedRect());
        area->show();
        area->raise();
    }
}

void TimerWidgetView::mousePressEvent(QMouseEvent* event)
{
    if (m_engine->alarmRinging()) {
        m_engine->stopAlarm();
        event->accept();
        return;
    }
    TileView::mousePressEvent(event);
}

void TimerWidgetView::resizeEvent(QResizeEvent* event)
{
    TileView::resizeEvent(event);
    syncClickAreas();
}

void TimerWidgetView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    stateChanged();
}

void TimerWidgetView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    m_alarm->stop();
}

void TimerWidgetView::paintEvent(QPaintEvent*)
{
    ++m_frames;
    const QDateTime at = m_env.pinnedTime ? *m_env.pinnedTime
        : m_frameDate.isValid() && m_engine->running() ? m_frameDate
                                                        : SnapshotClock::now();
    const TimerEngine::LiveFrame f = m_engine->liveFrame(at);
    const Theme theme = TileTheme::resolve(m_env);
    const QColor accent = theme.accent.toQColor();
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const QColor accentInk = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();
    const double glow = f.flashing ? 0.3 + 0.5 * f.flashOsc : 0.35;
    const QColor digitColor = f.flashing ? accentInk : primary;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The digits roll through the shared rolling number, beat in the last ten
    // seconds and glow while the done flash is on.
    auto drawDigits = [&](const QRectF& box, double px, double minimumScale, kit::Alignment align) {
        kit::View digits = RollingNumber::view(&m_motion, QStringLiteral("digits"), f.timeText,
                                               kit::Font::system(px, kit::Weight::Semibold, kit::Design::Rounded),
                                               {0.28, QEasingCurve::OutCubic}, minimumScale)
                               .foreground(digitColor);
        if (f.flashing)
            digits = digits.shadow(TileTheme::withOpacity(accent, 0.3 + 0.5 * f.flashOsc), 2 + 4 * f.flashOsc);
        const kit::View placed = digits.scale(1 + 0.03 * f.pulse).frame(box.width(), box.height(), align);
        m_digits.run(placed, box.size());
        p.save();
        p.translate(box.topLeft());
        m_digits.paint(p);
        p.restore();
    };

    const QList<Control> list = controls();
    const qint64 selected = m_engine->selectedMinutes();
    for (const Control& c : list) {
        p.save();
        p.setOpacity(c.enabled ? 1 : 0.3);
        const QPointF centre = c.rect.center();
        const double d = c.rect.width();
        if (c.name == QLatin1String("play")) {
            QLinearGradient g(c.rect.topLeft(), c.rect.bottomLeft());
            QColor bottom = accent;
            bottom.setAlphaF(0.82);
            g.setColorAt(0, accent);
            g.setColorAt(1, bottom);
            p.setPen(QPen(QColor(255, 255, 255, 46), 1));
            p.setBrush(g);
            p.drawEllipse(c.rect.adjusted(0.5, 0.5, -0.5, -0.5));
            const QString symbol = m_engine->alarmRinging() ? QStringLiteral("bell.slash.fill")
                : m_engine->running()                      ? QStringLiteral("pause.fill")
                                                           : QStringLiteral("play.fill");
            drawSymbol(p, symbol, centre, 0.4 * d, Qt::white);
        } else if (c.name == QLatin1String("reset")) {
            p.setPen(QPen(QColor(255, 255, 255, 36), 1));
            p.setBrush(QColor(255, 255, 255, 10));
            p.drawEllipse(c.rect.adjusted(0.5, 0.5, -0.5, -0.5));
            drawSymbol(p, QStringLiteral("arrow.counterclockwise"), centre, 0.42 * d, secondary);
        } else if (c.name == QLatin1String("minus") || c.name == QLatin1String("plus")) {
            p.setPen(QPen(QColor(255, 255, 255, 26), 1));
            p.setBrush(QColor(255, 255, 255, 18));
            p.drawEllipse(c.rect.adjusted(0.5, 0.5, -0.5, -0.5));
            drawSymbol(p, c.name, centre, 0.5 * d, secondary);
        } else {
            const qint64 m = c.name.mid(7).toLongLong();
            const bool on = m == selected;
            QColor fill = on ? accent : QColor(255, 255, 255);
            fill.setAlphaF(on ? 0.2 : 0.06);
            QColor ring = on ? accent : QColor(255, 255, 255);
            ring.setAlphaF(on ? 0.55 : 0.06);
            p.setPen(QPen(ring, 1));
            p.setBrush(fill);
            const double r = c.rect.height() / 2;
            p.drawRoundedRect(c.rect.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
            const double font = m_size == WidgetSize::wide ? 11.5 : (c.rect.height() >= 19 ? 10.5 : c.rect.height() >= 17 ? 9.5 : 8.5);
            drawLine(p, c.rect, QString::number(m), timerFont(font, on ? QFont::Bold : QFont::Medium), 0.7,
                     on ? accentInk : secondary);
        }
        p.restore();
    }

    const double W = width(), H = height();
    if (m_size == WidgetSize::wide) {
        const double pad = 0;
        const double ih = H - 2 * pad;
        const double s = wideRingSide(ih);
        const double rowH = ih - 24 - 5;
        const QRectF ring(pad, pad + (rowH - s) / 2, s, s);
        DialRing::paint(p, ring, f.fraction, accent, std::nullopt, false, glow);
        const double textX = ring.right() + 9;
        const double textW = W - pad - 28 - 9 - textX;
        const QRectF digits(textX, pad + rowH / 2 - 20, textW, 26);
        drawDigits(digits, 20, wideDigitsMinimumScale, kit::Alignment::Leading);
        drawLine(p, QRectF(textX, digits.bottom() + 1, textW, 13), subtitle(), timerFont(10, QFont::Medium), 0.75,
                 secondary, Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    const DialFamilyLayout::Arrangement a = dialArrangement();
    const double s = a.side;
    const QRectF ring = a.dial;
    DialRing::paint(p, ring, f.fraction, accent, std::nullopt, false, glow);
    const double px = s * dialDigitShare(int(f.timeText.size()));
    const double inner = s * 0.62;
    const QRectF digits(ring.center().x() - inner / 2, ring.center().y() - px * 0.75, inner, px * 1.3);
    drawDigits(digits, px, dialDigitsMinimumScale, kit::Alignment::Center);
    if (m_size == WidgetSize::small)
        return;
    if (f.flashing || (m_engine->finished() && !m_engine->running())) {
        const double tp = std::max(s * 0.08, 8.0);
        const QString text = m_engine->alarmRinging() ? L(QStringLiteral("timer.tapToStop"), QStringLiteral("Tap to stop"))
                                                      : L(QStringLiteral("timer.done"), QStringLiteral("Done"));
        drawLine(p, QRectF(ring.center().x() - inner / 2, digits.bottom() + s * 0.04, inner, tp * 1.4), text,
                 timerFont(tp, QFont::Bold), 0.6, accent);
    }
    double y = a.info.top();
    if (const QString label = m_engine->label(); !label.isEmpty()) {
        drawLine(p, QRectF(12, y, W - 24, 16), label, timerFont(12, QFont::DemiBold), 0.7, primary);
        y += 16 + 7;
    }
    drawLine(p, QRectF(12, y, W - 24, 14),
             L(QStringLiteral("timer.ofMinutes"), QStringLiteral("of %1 min"), selected), timerFont(10.5, QFont::DemiBold),
             0.7, secondary);
}

} // namespace qv
