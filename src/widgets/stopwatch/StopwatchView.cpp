#include "widgets/stopwatch/StopwatchView.h"

#include "kit/SymbolLibrary.h"
#include "look/ThemeStore.h"
#include "model/NoticeHub.h"
#include "parts/DialFamilyLayout.h"
#include "parts/DialRing.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/stopwatch/StopwatchEngine.h"
#include "widgets/stopwatch/StopwatchOptions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace qv {

namespace {

constexpr double swTileInset = 0; // the host pads the tile

} // namespace

StopwatchView::StopwatchView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    configure();
}

StopwatchView::~StopwatchView() = default;

bool StopwatchView::live() const
{
    return m_env.isLiveSurface && m_env.fetchesLiveData && !m_env.snapshotMode && !m_env.showsDemoContent;
}

bool StopwatchView::controlsOffered() const { return live() || m_env.snapshotMode || m_env.showsDemoContent; }

double StopwatchView::pacedInterval() const
{
    if (m_env.reduceMotion)
        return 1;
    const AnimationPace& pace = m_env.animationPace;
    switch (pace.kind()) {
    case AnimationPace::Kind::capped: {
        const double rate = std::min(pace.cappedRate(), 30.0);
        return rate > 0 ? 1 / rate : 1;
    }
    case AnimationPace::Kind::efficient:
        return 1.0 / 8;
    case AnimationPace::Kind::smooth:
        return 1.0 / 30;
    case AnimationPace::Kind::paused:
        return 1;
    }
    return 1;
}

void StopwatchView::setEnvironment(const ViewEnvironment& environment)
{
    const bool sameInstance = environment.widgetInstance.has_value() == m_env.widgetInstance.has_value()
                              && (!environment.widgetInstance || environment.widgetInstance->id == m_env.widgetInstance->id);
    const bool wasLive = live();
    m_env = environment;
    if (!sameInstance || wasLive != live() || !m_engine) {
        configure();
    } else {
        m_engine->setDemo(m_env.interactionDemo);
        if (m_env.widgetInstance)
            m_engine->instanceChanged(*m_env.widgetInstance);
        if (m_paced)
            m_paced->setInterval(pacedInterval());
    }
    update();
}

void StopwatchView::configure()
{
    delete m_paced;
    for (QObject* child : children())
        if (auto* area = dynamic_cast<DrawnButtonArea*>(child))
            area->deleteLater();
    m_engine = std::make_unique<StopwatchEngine>(m_env, live(), [] { return SnapshotClock::now(); });
    m_engine->setDemo(m_env.interactionDemo);
    m_engine->restore();
    m_paced = new PacedTimelineView(pacedInterval(), !m_engine->running(), {}, this,
                                    [this](const PacedContext&) { update(); });
    connect(m_engine.get(), &StopwatchEngine::changed, this, [this] {
        if (m_paced)
            m_paced->setPaused(!m_engine->running());
        update();
    });
    new DrawnButtonArea(this, QStringLiteral("start"), [this] { m_engine->toggle(); });
    new DrawnButtonArea(this, QStringLiteral("lap"), [this] { m_engine->addLap(); });
    new DrawnButtonArea(this, QStringLiteral("reset"), [this] { m_engine->reset(); });
    new DrawnButtonArea(this, QStringLiteral("table"), [this] { openLapTable(); });
    new DrawnButtonArea(this, QStringLiteral("back"), [this] {
        m_exampleTable = false;
        update();
    });
}

void StopwatchView::openLapTable()
{
    // The widget's settings hold the lap table; pictures and demos show a report instead.
    if (live() && m_env.widgetInstance) {
        NoticeHub::shared().post(Notices::editWidget,
                                 {{QStringLiteral("id"), uuidText(m_env.widgetInstance->id)},
                                  {QStringLiteral("kind"), QStringLiteral("stopwatch")}});
    } else if (m_env.snapshotMode || m_env.showsDemoContent) {
        m_exampleTable = true;
        update();
    }
}

void StopwatchView::paintExampleReport(QPainter& p, const QColor& primary)
{
    // A back button, then the newest laps, newest first.
    const QFont backFont = drawnFont(12, QFont::DemiBold);
    const QFont lineFont = drawnFont(11, QFont::Normal);
    const QString back = L(QStringLiteral("stopwatch.table"), QStringLiteral("Lap table"));
    const QFontMetricsF bm(backFont), lm(lineFont);
    const StopwatchLapBook& book = m_engine->lapBook();
    m_reportLines.clear();
    const qsizetype most = m_size == WidgetSize::small ? 1 : 3;
    for (qsizetype i = book.laps.size() - 1; i >= 0 && m_reportLines.size() < most; --i) {
        const auto c = StopwatchEngine::components(book.laps[i].split);
        m_reportLines << QString::number(book.laps[i].id.number) + QStringLiteral(" · ") + c.main + c.hundredths;
    }
    const QStringList lines = m_reportLines.isEmpty()
                                  ? QStringList{L(QStringLiteral("stopwatch.noLaps"), QStringLiteral("No laps yet"))}
                                  : m_reportLines;
    const double backH = std::max(20.0, bm.height());
    const double height = backH + lines.size() * (4 + lm.height());
    double y = (this->height() - height) / 2;
    const double backW = 12 + 4 + bm.horizontalAdvance(back);
    m_back = QRectF((width() - backW) / 2, y, backW, backH);
    SymbolLibrary::instance().draw(p, QStringLiteral("chevron.backward"),
                                   QRectF(m_back.left(), m_back.center().y() - 6, 12, 12), QBrush(primary));
    p.setPen(primary);
    p.setFont(backFont);
    p.drawText(m_back.adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, back);
    y += backH;
    p.setFont(lineFont);
    for (const QString& line : lines) {
        y += 4;
        p.drawText(QRectF(0, y, width(), lm.height()), Qt::AlignCenter, line);
        y += lm.height();
    }
}

void StopwatchView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    m_engine->restore();
}

QString StopwatchView::statusText() const
{
    const StopwatchEngine& e = *m_engine;
    const StopwatchOptions o = StopwatchOptions::read(instance());
    if (o.laps && !e.laps().isEmpty()) {
        const double split = e.lapSplits().last();
        const auto c = StopwatchEngine::components(split);
        const QString time = c.main + c.hundredths;
        const qint64 number = e.droppedLaps() + e.laps().size();
        const StopwatchLapBook& book = e.lapBook();
        if (live() && !book.laps.isEmpty() && book.laps.last().id.run == book.run && !book.laps.last().name.isEmpty())
            return book.laps.last().name + QStringLiteral(" · ") + time;
        return L(QStringLiteral("stopwatch.lapLine"), QStringLiteral("Lap %1$d · %2$@"), number, time);
    }
    if (e.running())
        return L(QStringLiteral("stopwatch.running"), QStringLiteral("Running"));
    if (e.accumulated() > 0)
        return L(QStringLiteral("stopwatch.stopped"), QStringLiteral("Stopped"));
    return L(QStringLiteral("stopwatch.ready"), QStringLiteral("Ready"));
}

void StopwatchView::paintEvent(QPaintEvent*)
{
    ++m_paints;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const Theme theme = TileTheme::resolve(m_env);
    const QColor accent = theme.accent.toQColor();
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const bool uniform = m_env.themeStore && m_env.themeStore->uniformColors();
    const QColor orange(255, 149, 0);
    const QColor runningColor = uniform ? accent
                                        : (m_env.themeStore ? m_env.themeStore->tint(orange, 0, &theme) : orange);
    const QColor ink = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();

    m_start = m_lap = m_reset = m_table = m_back = QRectF();
    const auto placeAreas = [this] {
        const bool running = m_engine->running();
        for (QObject* child : children())
            if (auto* area = dynamic_cast<DrawnButtonArea*>(child)) {
                const QString name = area->objectName();
                area->place(name == QLatin1String("start")   ? m_start
                            : name == QLatin1String("lap")   ? m_lap
                            : name == QLatin1String("reset") ? m_reset
                            : name == QLatin1String("back")  ? m_back
                                                             : m_table);
                const QString label =
                    name == QLatin1String("start")
                        ? (running ? L(QStringLiteral("ambient.pause"), QStringLiteral("Pause"))
                                   : L(QStringLiteral("speedtest.go"), QStringLiteral("Start")))
                    : name == QLatin1String("lap")   ? L(QStringLiteral("controls.lap"), QStringLiteral("Record lap"))
                    : name == QLatin1String("reset") ? L(QStringLiteral("common.reset"), QStringLiteral("Reset"))
                                                     : L(QStringLiteral("stopwatch.table"), QStringLiteral("Lap table"));
                if (area->accessibleName() != label)
                    area->setAccessibleName(label);
            }
    };
    if (m_exampleTable && (m_env.snapshotMode || m_env.showsDemoContent)) {
        paintExampleReport(p, primary);
        placeAreas();
        return;
    }

    const StopwatchEngine& e = *m_engine;
    const StopwatchOptions o = StopwatchOptions::read(instance());
    const bool running = e.running();
    const double elapsed = e.elapsedNow();
    const QColor dialColor = running ? runningColor : accent;
    const bool small = m_size == WidgetSize::small;
    const bool large = !small && m_size != WidgetSize::wide;
    const bool offersTable = controlsOffered() && (o.laps || !e.lapBook().laps.isEmpty());

    // Sizes of the column and the controls, for the arrangement.
    const double sideButton = large ? 28 : 24;
    const double sideStart = large ? 36 : 30;
    const double gap = large ? 14 : 8;
    const QString status = statusText();
    const QFont statusFont = drawnFont(9, QFont::DemiBold);
    const QFont lapFont = drawnFont(10, QFont::Medium);
    const QList<double> splits = e.lapSplits();
    const int lapRows = large && o.laps ? int(std::min<qsizetype>(2, e.laps().size())) : 0;
    const double statusW = QFontMetricsF(statusFont).horizontalAdvance(status) + (offersTable ? 36 : 0);
    const QSizeF infoSize(std::max(statusW, lapRows ? 150.0 : 0.0), 24 + lapRows * 14);
    const double controlsW = (o.laps ? sideButton + gap : 0) + sideStart + gap + sideButton;
    const QSizeF controlsSize(controlsW, sideStart);

    const QRectF content = QRectF(rect()).adjusted(swTileInset, swTileInset, -swTileInset, -swTileInset);
    DialFamilyLayout::Arrangement a = DialFamilyLayout::arrange(
        m_size, content.size(), small ? QSizeF() : infoSize, small ? QSizeF() : controlsSize,
        infoSize.height() + 8 + controlsSize.height());
    a.dial.translate(content.topLeft());
    a.info.translate(content.topLeft());
    a.controls.translate(content.topLeft());

    // Dial: the ring fills once a minute.
    const double side = a.side;
    const double fraction = elapsed > 0 ? std::fmod(elapsed, 60.0) / 60.0 : 0;
    DialRing::paint(p, a.dial, fraction, dialColor, std::nullopt, false, 0.35);

    // Readout.
    const auto c = StopwatchEngine::components(elapsed);
    m_shownMain = c.main;
    m_shownHundredths = (!small && o.centiseconds) ? c.hundredths : QString();
    double fontSize = 0.17 * side;
    const double room = 0.66 * side;
    QFont mainFont = drawnFont(fontSize, QFont::DemiBold);
    QFont hundFont = drawnFont(0.55 * fontSize, QFont::DemiBold);
    double width = QFontMetricsF(mainFont).horizontalAdvance(m_shownMain)
                   + QFontMetricsF(hundFont).horizontalAdvance(m_shownHundredths);
    if (width > room) {
        fontSize *= std::max(0.5, room / width);
        mainFont = drawnFont(fontSize, QFont::DemiBold);
        hundFont = drawnFont(0.55 * fontSize, QFont::DemiBold);
        width = QFontMetricsF(mainFont).horizontalAdvance(m_shownMain)
                + QFontMetricsF(hundFont).horizontalAdvance(m_shownHundredths);
    }
    const QFontMetricsF mm(mainFont);
    const double startSmall = std::max(0.28 * side, 20.0);
    const double stackH = mm.height() + (small ? 0.04 * side + startSmall : 0);
    const double top = a.dial.center().y() - stackH / 2;
    const double baseline = top + mm.ascent();
    double x = a.dial.center().x() - width / 2;
    p.setFont(mainFont);
    p.setPen(primary);
    p.drawText(QPointF(x, baseline), m_shownMain);
    x += mm.horizontalAdvance(m_shownMain);
    if (!m_shownHundredths.isEmpty()) {
        p.setFont(hundFont);
        p.setPen(running ? runningColor : secondary);
        p.drawText(QPointF(x, baseline), m_shownHundredths);
    }

    const QColor plate = TileTheme::withOpacity(secondary, 0.12);
    if (small) {
        const double y = top + mm.height() + 0.04 * side;
        // The row is centred as a whole: lap or reset, start/pause, table.
        const bool leading = controlsOffered() && ((running && o.laps) || (!running && e.hasContent()));
        const double rowW = (leading ? 18 + 2 : 0) + startSmall + (offersTable ? 2 + 22 : 0);
        const double rowLeft = a.dial.center().x() - rowW / 2;
        m_start = QRectF(rowLeft + (leading ? 20 : 0), y, startSmall, startSmall);
        if (controlsOffered()) {
            if (running && o.laps) {
                m_lap = QRectF(m_start.left() - 2 - 18, y + (startSmall - 18) / 2, 18, 18);
                paintDrawnCircleButton(p, m_lap, QStringLiteral("flag.fill"), ink, TileTheme::withOpacity(accent, 0.12),
                                  0.4, 1);
            } else if (!running && e.hasContent()) {
                m_reset = QRectF(m_start.left() - 2 - 18, y + (startSmall - 18) / 2, 18, 18);
                paintDrawnCircleButton(p, m_reset, QStringLiteral("arrow.counterclockwise"), secondary, plate, 0.4, 1);
            }
        }
        if (offersTable) {
            // The compact table button: the icon alone on a capsule.
            m_table = QRectF(m_start.right() + 2, y + (startSmall - 22) / 2, 22, 22);
            p.setPen(QPen(TileTheme::withOpacity(ink, 0.3), 0.7));
            p.setBrush(TileTheme::withOpacity(accent, 0.10));
            p.drawRoundedRect(m_table.adjusted(0.35, 0.35, -0.35, -0.35), 11, 11);
            SymbolLibrary::instance().draw(p, QStringLiteral("tablecells"), m_table.adjusted(5, 5, -5, -5),
                                           QBrush(ink));
        }
    } else {
        // Info column: table button or status line, then the latest laps.
        QRectF line(a.info.left(), a.info.top(), a.info.width(), 24);
        p.setFont(statusFont);
        if (offersTable) {
            const QRectF capsule = line.adjusted(0, 1, 0, -1);
            m_table = capsule;
            p.setPen(QPen(TileTheme::withOpacity(ink, 0.3), 0.7));
            p.setBrush(TileTheme::withOpacity(accent, 0.10));
            p.drawRoundedRect(capsule.adjusted(0.35, 0.35, -0.35, -0.35), capsule.height() / 2, capsule.height() / 2);
            p.setPen(secondary);
            p.drawText(capsule.adjusted(7, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetricsF(statusFont).elidedText(status, Qt::ElideRight, capsule.width() - 31));
            SymbolLibrary::instance().draw(p, QStringLiteral("tablecells"),
                                           QRectF(capsule.right() - 22, capsule.top() + 3, 16, 16), QBrush(ink));
        } else {
            p.setPen(secondary);
            p.drawText(line, Qt::AlignCenter, QFontMetricsF(statusFont).elidedText(status, Qt::ElideRight, line.width()));
        }
        p.setFont(lapFont);
        p.setPen(secondary);
        for (int i = 0; i < lapRows; ++i) {
            const qsizetype index = e.laps().size() - lapRows + i;
            const QRectF row(a.info.left(), line.bottom() + i * 14, std::min(150.0, a.info.width()), 14);
            const auto s = StopwatchEngine::components(splits[index]);
            const QString time = s.main + s.hundredths;
            const double tw = QFontMetricsF(lapFont).horizontalAdvance(time);
            p.drawText(row.adjusted(0, 0, -tw - 6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetricsF(lapFont).elidedText(e.lapTitle(e.droppedLaps() + index + 1), Qt::ElideRight,
                                                         row.width() - tw - 6));
            p.drawText(row, Qt::AlignVCenter | Qt::AlignRight, time);
        }
        // Controls: lap, start/pause, reset.
        double cx = a.controls.left();
        const double cy = a.controls.center().y();
        if (o.laps) {
            m_lap = QRectF(cx, cy - sideButton / 2, sideButton, sideButton);
            paintDrawnCircleButton(p, m_lap, QStringLiteral("flag.fill"), secondary, plate, 0.4, running ? 1 : 0.52);
            cx += sideButton + gap;
        }
        m_start = QRectF(cx, cy - sideStart / 2, sideStart, sideStart);
        cx += sideStart + gap;
        m_reset = QRectF(cx, cy - sideButton / 2, sideButton, sideButton);
        paintDrawnCircleButton(p, m_reset, QStringLiteral("arrow.counterclockwise"), secondary, plate, 0.4,
                          e.hasContent() ? 1 : 0.52);
        if (!running)
            m_lap = o.laps ? QRectF() : m_lap;
        if (!e.hasContent())
            m_reset = QRectF();
    }
    // Start/pause on a raised plate of the state's colour.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(TileTheme::withOpacity(dialColor, 0.35));
    p.drawEllipse(m_start.adjusted(-1.5, -1.5, 1.5, 1.5));
    p.restore();
    paintDrawnCircleButton(p, m_start, running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), Qt::white,
                      dialColor, 0.42, 1);

    placeAreas();
}

} // namespace qv
