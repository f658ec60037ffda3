/*
 * Shows the state of the machine's backups as a tile that samples once a minute while it is
 * visible. A sample arrives through the load callback, is stored together with the time it was
 * checked, and leads to a new layout if the status or the wording of its age changed. A generation
 * number ties each callback to the sampling run that asked for it, so stopping or restarting makes
 * older answers void. Demo tiles skip sampling and lay out a made-up status through the same path.
 */
#include "widgets/timemachine/TimeMachineView.h"

#include "kit/Font.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/TileTheme.h"
#include "services/machinebackup/TimeMachineMonitor.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "widgets/timemachine/TimeMachineWidget.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

Q_LOGGING_CATEGORY(lcBackupTile, "quorvane.widgets.backup", QtWarningMsg)

namespace qv {

using namespace kit;
using Kind = MachineBackupStatus::Phase::Kind;

namespace {

// What the tile shows of the time since the last backup, at `reference`: a
// sample of the same status that leaves it as it was shows nothing new.
QString shownAge(const MachineBackupStatus& s, const QDateTime& reference)
{
    // Two statuses without a backup both give an empty text and so compare as equal.
    if (!s.last)
        return {};
    const auto level = TimeMachineWidget::freshness(s.last->date.msecsTo(reference) / 1000.0);
    // The level is part of the text, so a change of freshness counts even where the age reads the
    // same.
    return TimeMachineWidget::age(s.last->date, reference) + u'|' + TimeMachineWidget::freshnessName(level);
}

// The nearest symbol the library draws: a drive for the drive badges.
QString drawable(const QString& name)
{
    // The exact name wins, then the prefixes are tried. If the library lacks
    // "externaldrive.fill.badge.checkmark", the plain "externaldrive" is drawn, while
    // "clock.arrow.circlepath" matches no prefix and ends as "clock".
    if (SymbolLibrary::instance().contains(name))
        return name;
    if (name.startsWith(QLatin1String("externaldrive")))
        return QStringLiteral("externaldrive");
    if (name.startsWith(QLatin1String("questionmark")))
        return QStringLiteral("questionmark.circle.fill");
    return QStringLiteral("clock");
}

void paintDial(QPainter& p, const QRectF& r, const MachineBackupStatus::Phase& phase, const QColor& tone,
               const QColor& primary, const QColor& secondary, const QColor& major)
{
    // The dial is the largest centred square that fits: an area of 100 by 60 gives a side of 60,
    // starting 20 from the left.
    const double side = std::min(r.width(), r.height());
    const QRectF c(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(TileTheme::withOpacity(tone, 0.10));
    p.drawEllipse(c);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(TileTheme::withOpacity(TileTheme::mix(primary, tone, 0.25), 0.58), 1));
    // Half a unit inwards keeps the outline, which is 1 wide and centred on its path, within the
    // filled circle.
    p.drawEllipse(c.adjusted(0.5, 0.5, -0.5, -0.5));
    for (int i = 0; i < 12; ++i) {
        const bool big = i % 3 == 0;
        const double w = big ? 2 : 1.5, h = big ? 5 : 3;
        // Saved and restored for each mark, so that the rotations don't add up.
        p.save();
        p.translate(c.center());
        p.rotate(i * 30);
        p.setPen(Qt::NoPen);
        p.setBrush(big ? major : TileTheme::withOpacity(secondary, 0.72));
        // The distance from the centre to the middle of a mark grows with the dial: 29 at a side
        // of 68, 14.5 at 34. A big mark at side 68 thus reaches from 26.5 to 31.5.
        const double reach = 29 * side / 68;
        p.drawRoundedRect(QRectF(-w / 2, -reach - h / 2, w, h), w / 2, w / 2);
        p.restore();
    }
    // A running backup with an unknown fraction or one of zero gets no arc.
    if (phase.kind == Kind::running && phase.fraction && *phase.fraction > 0) {
        p.setPen(QPen(tone, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and anticlockwise.
        // The arc therefore starts at 90 * 16, the top, and its negative span runs clockwise: a
        // fraction of 0.25 gives -1440, a quarter turn. The inset of 2 leaves room for half of the
        // pen's width of 3.
        p.drawArc(c.adjusted(2, 2, -2, -2), 90 * 16, -int(std::round(std::clamp(*phase.fraction, 0.0, 1.0) * 360 * 16)));
    }
    p.restore();
}

} // namespace

// A given load replaces the shared monitor as the source of statuses; an empty one selects the
// monitor. The check time starts at now, so that reference() is valid before the first sample has
// arrived.
TimeMachineView::TimeMachineView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent, Load load)
    : LaidOutTileView(size, environment, parent)
    , m_load(load ? std::move(load)
                  : Load([](std::function<void(const MachineBackupStatus&)> done, QObject* context) {
                        TimeMachineMonitor::shared().sample(std::move(done), context);
                    }))
    , m_checkedAt(SnapshotClock::systemNow())
{
    // This sets the interval without starting the timer; restart() does that once the tile is
    // visible and may sample.
    m_timer.setInterval(60 * 1000);
    connect(&m_timer, &QTimer::timeout, this, &TimeMachineView::sample);
    relayout();
}

TimeMachineView::~TimeMachineView() = default;

bool TimeMachineView::demo() const
{
    // One of the three is enough: demo content asked for, snapshot mode, or no live data allowed.
    return m_env.showsDemoContent || m_env.snapshotMode || !m_env.fetchesLiveData;
}

QDateTime TimeMachineView::reference() const
{
    // A pinned time makes the demo status and its ages come out the same on each layout.
    if (demo())
        return m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow();
    // Live ages are measured from the last sample and not from now, so a resize between two
    // samples doesn't change them.
    return m_checkedAt;
}

MachineBackupStatus TimeMachineView::shownStatus() const
{
    return demo() ? TimeMachineWidget::demoStatus(reference()) : m_live;
}

void TimeMachineView::sample()
{
    // Checked here as well as in restart(), because the timer calls this directly.
    if (demo() || !m_env.hardwareSamplingAllowed)
        return;
    // Copied into the callback, which compares it with the number current when the answer comes.
    const int generation = m_generation;
    m_load(
        [this, generation](const MachineBackupStatus& s) {
            // A result for a sampling that was stopped meanwhile is dropped.
            if (generation != m_generation)
                return;
            // Both comparisons need the old status and check time, so they come before the two are
            // overwritten.
            const bool changed = !(s == m_live);
            const QDateTime checked = SnapshotClock::systemNow();
            // Each status is aged at its own check time. The same backup seen a minute later can
            // thus read differently, which calls for a new layout although the status is equal.
            const bool sameAge = shownAge(m_live, m_checkedAt) == shownAge(s, checked);
            // Stored even when nothing new is drawn, so that the next layout for another reason
            // uses the latest check.
            m_live = s;
            m_checkedAt = checked;
            if (changed) {
                // What the tile now says, once per change: the line session tests wait for.
                const auto look = TimeMachineWidget::appearance(s.phase.kind);
                const bool completed = s.phase.kind == Kind::completed && s.last;
                const QString verdict = s.last ? TimeMachineWidget::freshnessName(TimeMachineWidget::freshness(
                                                     s.last->date.msecsTo(m_checkedAt) / 1000.0))
                                               : QString();
                // Logged for a changed status and not for a mere change of age, so a steady state
                // doesn't repeat the line. The destination is the last backup's if there is one,
                // otherwise the status's own, otherwise empty.
                qCInfo(lcBackupTile).noquote()
                    << "Backup tile shows"
                    << QStringLiteral("%1 | %2 | %3")
                           .arg(completed ? TimeMachineWidget::appearance(Kind::completed).title : look.title,
                                s.last ? s.last->destination : s.destination.value_or(QString()), verdict);
            }
            if (changed || !sameAge)
                relayout();
        },
        this);
}

void TimeMachineView::restart()
{
    // Raised before the early return, so that answers still on their way are dropped even when
    // sampling doesn't start again.
    ++m_generation;
    m_timer.stop();
    if (!isVisible() || demo() || !m_env.hardwareSamplingAllowed)
        return;
    m_timer.start();
    // The timer first fires after a full minute, so one sample is taken at once.
    sample();
}

void TimeMachineView::setEnvironment(const ViewEnvironment& environment)
{
    // Worked out before the environment is replaced and compared with the new value below. A
    // change of theme alone therefore neither resets the timer nor drops a pending answer.
    const bool key = !demo() && m_env.hardwareSamplingAllowed;
    m_env = environment;
    if (key != (!demo() && m_env.hardwareSamplingAllowed))
        restart();
    // Done in either case, since colours and demo content also come from the environment.
    relayout();
}

void TimeMachineView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    restart();
}

void TimeMachineView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    // An answer arriving while the tile is hidden is dropped; the next show event takes a fresh
    // sample.
    ++m_generation;
    m_timer.stop();
}

void TimeMachineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TimeMachineView::relayout()
{
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    // Without an area an empty view is run, so no parts of an earlier layout stay behind, and the
    // layout isn't counted.
    if (!(w > 0) || !(h > 0)) {
        m_layout.run(View(), size());
        return;
    }
    const Theme theme = TileTheme::resolve(m_env);
    const QColor primary = theme.textPrimary.toQColor(), secondary = theme.textSecondary.toQColor();
    const QColor accentInk = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();
    const bool uniform = m_env.themeStore && m_env.themeStore->uniformColors();
    // With uniform colours the accent replaces the phase colours and the freshness colours alike.
    const auto toneOf = [&](const QColor& c) { return uniform ? theme.accent.toQColor() : c; };

    const MachineBackupStatus status = shownStatus();
    const QDateTime ref = reference();
    const auto look = TimeMachineWidget::appearance(status.phase.kind);
    const QColor tone = toneOf(look.secondary ? secondary : look.color);
    const bool wide = m_size == WidgetSize::wide, wideTall = m_size == WidgetSize::wideTall;
    const bool completed = status.phase.kind == Kind::completed;
    const auto text = [](const QString& s, const Font& f, const QColor& c, double minScale, int lines, const QString& id) {
        View v = Text(s).font(f).foreground(c).lineLimit(lines).minimumScaleFactor(minScale);
        return id.isEmpty() ? v : v.id(id);
    };

    // Called just where a dial is placed. The canvas keeps copies of the phase and colours, so
    // painting doesn't depend on this function's locals.
    const auto dial = [&] {
        const auto phase = status.phase;
        const QString icon = completed ? QStringLiteral("externaldrive.fill.badge.checkmark") : look.icon;
        return ZStack({Canvas([=](QPainter& p, const QRectF& r) { paintDial(p, r, phase, tone, primary, secondary, accentInk); }),
                       Symbol(drawable(icon)).font(Font::system(23, Weight::Semibold)).foreground(primary)})
            .frame(68, 68)
            .id(QStringLiteral("dial"));
    };
    // Takes the age in seconds and sets a coloured dot beside the name of the freshness level.
    const auto verdict = [&](double age) {
        const auto level = TimeMachineWidget::freshness(age);
        return HStack({Circle().fill(toneOf(TimeMachineWidget::freshnessColor(level))).frame(6, 6),
                       text(TimeMachineWidget::freshnessName(level), Font::system(10, Weight::Semibold), secondary, 0.7, 1,
                            QStringLiteral("verdict"))})
            .spacing(4)
            .alignment(VAlign::Center);
    };

    Views column;
    // Header.
    Views header{Symbol(drawable(QStringLiteral("clock.arrow.circlepath"))).foreground(accentInk),
                 text(L(QStringLiteral("widget.timemachine.name"), QStringLiteral("Time Machine")),
                      Font::system(wide ? 10 : 12, Weight::Semibold), secondary, 1, 1, QStringLiteral("name")),
                 Spacer(3)};
    // The phase symbol appears where no dial shows the phase: always on wide, and on large until a
    // backup is completed. A wideTall tile has its dial in every phase.
    if (wide || (m_size == WidgetSize::large && !completed))
        header.push_back(Symbol(drawable(look.icon)).foreground(tone).id(QStringLiteral("phaseSymbol")));
    column.push_back(HStack(header).spacing(5).alignment(VAlign::Center).font(Font::system(wide ? 10 : 12, Weight::Semibold)));
    if (!wide)
        column.push_back(Spacer(1));

    // Main line.
    const bool showsAge = completed && status.last;
    if (showsAge) {
        const double age = status.last->date.msecsTo(ref) / 1000.0;
        const QString ageText = TimeMachineWidget::age(status.last->date, ref);
        if (wide) {
            column.push_back(text(ageText, Font::system(16, Weight::Semibold, Design::Rounded), primary, 0.7, 1, QStringLiteral("age")));
        } else if (wideTall) {
            column.push_back(text(ageText, Font::system(25, Weight::Semibold, Design::Rounded), primary, 0.7, 1, QStringLiteral("age")));
            column.push_back(verdict(age));
        } else {
            column.push_back(HStack({dial(), VStack({text(ageText, Font::system(21, Weight::Semibold, Design::Rounded), primary,
                                                          0.6, 1, QStringLiteral("age")),
                                                     verdict(age)})
                                                 .alignment(HAlign::Leading)
                                                 .spacing(4)})
                                 .spacing(10)
                                 .alignment(VAlign::Center));
        }
    } else {
        column.push_back(text(look.title, Font::system(wide ? 13 : 20, Weight::Semibold, Design::Rounded), primary, 0.72,
                              wide ? 1 : 2, QStringLiteral("title")));
        // Without a known fraction the title stands alone. A fraction of 0.42 fills 42 percent of
        // the track and reads "42%"; values outside 0 to 1 are clamped first, so the bar can't
        // leave its track.
        if (status.phase.kind == Kind::running && status.phase.fraction) {
            const double f = std::clamp(*status.phase.fraction, 0.0, 1.0);
            const QColor track = TileTheme::withOpacity(secondary, 0.2);
            column.push_back(HStack({Canvas([=](QPainter& p, const QRectF& r) {
                                         p.setRenderHint(QPainter::Antialiasing);
                                         const QRectF bar(r.left(), r.center().y() - 2, r.width(), 4);
                                         p.setPen(Qt::NoPen);
                                         p.setBrush(track);
                                         p.drawRoundedRect(bar, 2, 2);
                                         p.setBrush(tone);
                                         p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * f, 4), 2, 2);
                                     }).frame({.height = 8, .maxWidth = kInfinity}),
                                     text(Formatters::decimal(f * 100, 0) + QLatin1Char('%'), Font::system(10, Weight::Semibold),
                                          primary, 1, 1, QStringLiteral("progress"))})
                                 .spacing(5)
                                 .alignment(VAlign::Center));
        }
    }

    // Footer.
    if (status.last) {
        if (!wide)
            column.push_back(text(L(QStringLiteral("timemachine.last"), QStringLiteral("Last completed backup")),
                                  Font::system(10, Weight::Semibold), secondary, 1, 1, QStringLiteral("caption")));
        const auto style = wide ? Formatters::DateStyle::shortStyle : Formatters::DateStyle::mediumStyle;
        Views dateRow{text(Formatters::date(style, Formatters::DateStyle::shortStyle)->format(status.last->date),
                           Font::system(wide ? 9.5 : 12, Weight::Medium), primary, 0.74, 1, QStringLiteral("date"))};
        // When completed, the age is already the main line; in the other phases that line holds
        // the title, so the age follows the date here.
        if (!completed)
            dateRow.push_back(text(QStringLiteral("\u00b7 ") + TimeMachineWidget::age(status.last->date, ref),
                                   Font::system(wide ? 9.5 : 12, Weight::Medium), primary, 0.72, 1, QStringLiteral("dateAge")));
        column.push_back(HStack(dateRow).spacing(4).alignment(VAlign::Center));
        if (!wide)
            column.push_back(Spacer(1));
        column.push_back(HStack({Symbol(drawable(QStringLiteral("externaldrive.fill"))).foreground(secondary),
                                 text(status.last->destination, Font::system(wide ? 9.5 : 11, Weight::Medium), secondary, 1, 1,
                                      QStringLiteral("destination"))})
                             .spacing(4));
    } else {
        // On wide a known destination takes the place of the detail text; the larger sizes show
        // both.
        if (!(wide && status.destination) && !look.detail.isEmpty())
            column.push_back(text(look.detail, Font::system(wide ? 9.5 : 11), secondary, 1, wide ? 2 : 3, QStringLiteral("detail")));
        if (status.destination)
            column.push_back(HStack({Symbol(drawable(QStringLiteral("externaldrive"))).foreground(secondary),
                                     text(*status.destination, Font::system(wide ? 10 : 11, Weight::Medium), secondary, 1, 1,
                                          QStringLiteral("destination"))})
                                 .spacing(4));
    }
    // Names the target of the running backup when the footer's last backup went elsewhere: with
    // the last one on "A" and this one going to "B", the footer shows A and this row points to B.
    // It also appears when there is no last backup.
    if (status.phase.kind == Kind::running && status.destination
        && (!status.last || status.last->destination != *status.destination))
        column.push_back(HStack({Symbol(drawable(QStringLiteral("arrow.right"))).foreground(tone),
                                 text(*status.destination, Font::system(10, Weight::Medium), tone, 1, 1, QStringLiteral("runningTo"))})
                             .spacing(4));

    View body = VStack(column)
                    .alignment(HAlign::Leading)
                    .spacing(wide ? 3 : 7)
                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading});
    // The trailing padding of 76 is the dial's 68 plus a gap of 8, so that text doesn't run under
    // the dial. A change to the dial's size has to be made here too.
    if (wideTall)
        body = ZStack({body.padding(Edge::Trailing, 76), dial().frame({.maxWidth = kInfinity, .maxHeight = kInfinity,
                                                                      .alignment = Alignment::Trailing})});
    m_layout.run(body.frame(w, h), size());
    ++m_layouts;
    updateIfChanged();
}

} // namespace qv
