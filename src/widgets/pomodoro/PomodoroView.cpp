#include "widgets/pomodoro/PomodoroView.h"

#include "kit/SymbolLibrary.h"
#include "look/ThemeStore.h"
#include "parts/DialFamilyLayout.h"
#include "parts/PlateMaterial.h"
#include "parts/SweepingRing.h"
#include "parts/TileTheme.h"
#include "services/personal/FocusCompanionProgress.h"
#include "services/sound/Alarm.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/pomodoro/PomodoroEngine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace qv {

namespace {

struct PomodoroChip {
    const char* symbol;
    const char* key;
    const char* english;
};

PomodoroChip pomodoroChip(PomodoroPhase phase)
{
    switch (phase) {
    case PomodoroPhase::work:
        return {"brain.head.profile", "pomodoro.work", "Focus"};
    case PomodoroPhase::shortBreak:
        return {"cup.and.saucer", "pomodoro.short", "Break"};
    case PomodoroPhase::longBreak:
        return {"figure.walk", "pomodoro.long", "Long break"};
    }
    return {"brain.head.profile", "pomodoro.work", "Focus"};
}

} // namespace

PomodoroView::PomodoroView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
    , m_alarm(std::make_unique<Alarm>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
    configure();
}

PomodoroView::~PomodoroView() = default;

QSize PomodoroView::sizeHint() const { return nominalPoints(m_size).toSize(); }

int PomodoroView::filledDots(qint64 count, qint64 rounds)
{
    if (rounds <= 0 || count <= 0)
        return 0;
    const qint64 r = count % rounds;
    return int(r == 0 ? rounds : r);
}

void PomodoroView::setEnvironment(const ViewEnvironment& environment)
{
    const bool sameInstance = environment.widgetInstance.has_value() == m_env.widgetInstance.has_value()
                              && (!environment.widgetInstance || environment.widgetInstance->id == m_env.widgetInstance->id);
    m_env = environment;
    if (!sameInstance) {
        configure();
    } else {
        applyEnvironment();
        if (m_env.widgetInstance)
            m_engine->instanceChanged(*m_env.widgetInstance);
        followClock();
    }
    m_engine->setAlarm(ringingAlarm());
    update();
}

void PomodoroView::applyEnvironment()
{
    m_motion.setHeld(!m_env.allowsMotion());
    m_engine->setDemo(m_env.interactionDemo);
    // Previews and pictures count no finished focus phase.
    if (m_env.fetchesLiveData)
        m_engine->setFocusReward([](const QUuid& id, const QDateTime& end) {
            FocusCompanionProgress::shared().record(id, end);
        });
    else
        m_engine->setFocusReward({});
}

double PomodoroView::shownFraction()
{
    return m_motion.part<SweepingRing>(QStringLiteral("ring"))->fractionAt(m_motion.now());
}

void PomodoroView::configure()
{
    for (QObject* child : children())
        if (auto* area = dynamic_cast<DrawnButtonArea*>(child))
            area->deleteLater();
    // Previews and pictures have no store: they run in the view and write nothing.
    m_engine = std::make_unique<PomodoroEngine>(m_env.widgetInstance, m_env.gridStore,
                                                [] { return SnapshotClock::now(); }, ringingAlarm());
    applyEnvironment();
    m_engine->restore();
    followClock();
    connect(m_engine.get(), &PomodoroEngine::changed, this, [this] { update(); });
    new DrawnButtonArea(this, QStringLiteral("play"), [this] { m_engine->toggle(); });
    new DrawnButtonArea(this, QStringLiteral("reset"), [this] { m_engine->reset(); });
    new DrawnButtonArea(this, QStringLiteral("skip"), [this] { m_engine->advance(true); });
}

void PomodoroView::followClock()
{
    disconnect(m_tickConnection);
    m_tickConnection = TickCoordinator::orDetached(m_env.tickerReference).subscribe(this, [this](const QDateTime& t) {
        if (!m_engine->running())
            return;
        // The clock's dates move the ring without a sweep; a phase change sweeps.
        const PomodoroPhase before = m_engine->phase();
        m_engine->tick(t);
        m_quietChange = m_engine->phase() == before;
    });
}

Alarm* PomodoroView::ringingAlarm() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode ? m_alarm.get() : nullptr;
}

void PomodoroView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    m_engine->restore();
}

void PomodoroView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const Theme theme = TileTheme::resolve(m_env);
    const QColor accent = theme.accent.toQColor();
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const QColor green = QColor::fromRgbF(0.31f, 0.78f, 0.47f);
    const PomodoroEngine& e = *m_engine;
    const PomodoroPlan plan = e.plan();
    const bool work = e.phase() == PomodoroPhase::work;
    m_phaseColor = work ? accent : (m_env.themeStore ? m_env.themeStore->tint(green, 2, &theme) : green);
    const QColor ink = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();

    const double left = e.remainingNow();
    const double duration = plan.duration(e.phase());
    const double progress = duration < 1 ? 0 : std::clamp(1 - left / duration, 0.0, 1.0);
    const bool small = m_size == WidgetSize::small;
    const bool wide = m_size == WidgetSize::wide;
    const double button = wide ? 28 : 36;
    const double outlined = 0.76 * button;
    const double spacing = 0.32 * button;

    const PomodoroChip chip = pomodoroChip(e.phase());
    const QString label = L(QString::fromLatin1(chip.key), QString::fromLatin1(chip.english)).toUpper();
    const double chipType = wide ? 8.5 : 10;
    QFont chipFont = drawnFont(chipType, QFont::DemiBold);
    chipFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    const QFontMetricsF cm(chipFont);
    const double padX = wide ? 6 : 8, padY = wide ? 2 : 3;
    const QSizeF chipSize(2 * padX + chipType + 4 + cm.horizontalAdvance(label), 2 * padY + std::max(cm.height(), chipType));
    const double dotsW = plan.roundsBeforeLongBreak * 6 + (plan.roundsBeforeLongBreak - 1) * 5;
    const QSizeF infoSize(std::max(chipSize.width(), dotsW), chipSize.height() + 6 + 6);
    const QSizeF controlsSize(2 * outlined + button + 2 * spacing, button);
    DialFamilyLayout::Arrangement a = DialFamilyLayout::arrange(m_size, size(), small ? QSizeF() : infoSize,
                                                                small ? QSizeF() : controlsSize,
                                                                infoSize.height() + 8 + controlsSize.height());
    const double side = a.side;
    const auto ring = m_motion.part<SweepingRing>(QStringLiteral("ring"));
    ring->setFraction(progress, {m_phaseColor, TileTheme::withOpacity(secondary, 0.28), false, 0.35}, !m_quietChange);
    m_quietChange = false;
    ring->paint(p, a.dial);

    // Time left, shrinking to half size at most.
    m_shownTime = PomodoroEngine::timeText(left);
    double type = 0.22 * side;
    QFont timeFont = drawnFont(type, QFont::Bold);
    const double room = 0.68 * side;
    const double w = QFontMetricsF(timeFont).horizontalAdvance(m_shownTime);
    if (w > room) {
        type *= std::max(0.5, room / w);
        timeFont = drawnFont(type, QFont::Bold);
    }
    const QFontMetricsF tm(timeFont);
    const double playSmall = std::max(0.28 * side, 20.0);
    const double stackH = tm.height() + (small ? 0.04 * side + playSmall : 0);
    const double top = a.dial.center().y() - stackH / 2;
    p.setFont(timeFont);
    p.setPen(primary);
    p.drawText(QRectF(a.dial.left(), top, a.dial.width(), tm.height()), Qt::AlignCenter, m_shownTime);

    m_play = m_reset = m_skip = QRectF();
    const QColor outline = TileTheme::withOpacity(secondary, 0.18);
    if (small) {
        m_play = QRectF(a.dial.center().x() - playSmall / 2, top + tm.height() + 0.04 * side, playSmall, playSmall);
    } else {
        // Chip on a raised capsule, then the round dots.
        const QColor chipInk = TileTheme::mix(primary, m_phaseColor, 0.66);
        QRectF chipRect(QPointF(), chipSize);
        chipRect.moveCenter(QPointF(a.info.center().x(), a.info.top() + chipSize.height() / 2));
        p.save();
        p.translate(chipRect.topLeft());
        PlateMaterial{InsettableShape::capsule(), QBrush(TileTheme::withOpacity(m_phaseColor, 0.16)), true, 1, 1,
                      devicePixelRatioF()}
            .paint(p, chipRect.size());
        p.restore();
        SymbolLibrary::instance().draw(p, QString::fromLatin1(chip.symbol),
                                       QRectF(chipRect.left() + padX, chipRect.center().y() - chipType / 2, chipType,
                                              chipType),
                                       QBrush(chipInk));
        p.setFont(chipFont);
        p.setPen(chipInk);
        p.drawText(chipRect.adjusted(padX + chipType + 4, 0, -padX, 0), Qt::AlignVCenter | Qt::AlignLeft, label);

        const int filled = filledDots(e.completed(), plan.roundsBeforeLongBreak);
        double x = a.info.center().x() - dotsW / 2;
        const double y = chipRect.bottom() + 6;
        for (qint64 i = 0; i < plan.roundsBeforeLongBreak; ++i, x += 11) {
            const QRectF dot(x, y, 6, 6);
            if (i < filled) {
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawEllipse(dot);
            } else {
                p.setPen(QPen(TileTheme::withOpacity(secondary, 0.7), 1));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            }
        }
        const double cy = a.controls.center().y();
        double cx = a.controls.center().x() - controlsSize.width() / 2;
        m_reset = QRectF(cx, cy - outlined / 2, outlined, outlined);
        cx += outlined + spacing;
        m_play = QRectF(cx, cy - button / 2, button, button);
        cx += button + spacing;
        m_skip = QRectF(cx, cy - outlined / 2, outlined, outlined);
        paintDrawnCircleButton(p, m_reset, QStringLiteral("arrow.counterclockwise"), secondary, outline, 0.44, 1);
        paintDrawnCircleButton(p, m_skip, QStringLiteral("forward.fill"), secondary, outline, 0.44, 1);
    }
    paintDrawnCircleButton(p, m_play, e.running() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                           Qt::white, m_phaseColor, 0.44, 1);

    for (QObject* child : children())
        if (auto* area = dynamic_cast<DrawnButtonArea*>(child)) {
            const QString name = area->objectName();
            area->place(name == QLatin1String("play") ? m_play : name == QLatin1String("reset") ? m_reset : m_skip);
            const QString label =
                name == QLatin1String("play")
                    ? (e.running() ? L(QStringLiteral("ambient.pause"), QStringLiteral("Pause"))
                                   : L(QStringLiteral("speedtest.go"), QStringLiteral("Start")))
                : name == QLatin1String("reset") ? L(QStringLiteral("common.reset"), QStringLiteral("Reset"))
                                                 : L(QStringLiteral("controls.skipPhase"), QStringLiteral("Skip phase"));
            if (area->accessibleName() != label)
                area->setAccessibleName(label);
        }
}

} // namespace qv
