/*
 * Keeps a stopwatch's run as an anchor, the wall-clock second the current stretch began, plus the
 * seconds gathered before it; no tick is counted. toggle(), addLap() and reset() change the
 * members first, then persist(), then emit changed(). restore() loads the run state from the
 * settings, while instanceChanged() takes over only a changed lap book. In demo mode the state
 * shown comes from the settings instead of the members.
 */
#include "widgets/stopwatch/StopwatchEngine.h"
#include "widgets/stopwatch/StopwatchOptions.h"
#include "widgets/stopwatch/StopwatchWidget.h"

#include "host/ViewEnvironment.h"
#include "model/WidgetCommand.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"

#include <cmath>
#include <limits>

namespace qv {

namespace {

constexpr double swLargestSeconds = RunStateBinding::largestSeconds;

double swEpochSeconds(const QDateTime& t)
{
    return double(t.toMSecsSinceEpoch()) / 1000.0;
}

QString swSecondsText(double v)
{
    return RunStateBinding::text(v);
}

} // namespace

StopwatchEngine::StopwatchEngine(const ViewEnvironment& environment, bool live, Clock clock, QObject* parent)
    : QObject(parent)
    , m_state(StopwatchWidget::kind,
              [this](const WidgetCommand& c) {
                  WidgetCommand::apply(c.action, running(), [this] { toggle(); }, [this] { reset(); });
              })
    , m_live(live)
    , m_clock(std::move(clock))
{
    // Done in the body, when all members including the clock are in place, since a command may run
    // toggle().
    m_state.setEnvironment(environment);
}

StopwatchEngine::Components StopwatchEngine::components(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Rounds before splitting so that a carry reaches the minutes: 59.996 becomes 6000 hundredths
    // and reads 01:00 and .00, not 00:59 and 1.00. The cap bounds the product before it is
    // converted to an integer.
    const qint64 centis = qint64(std::llround(std::min(seconds, swLargestSeconds) * 100));
    const qint64 whole = centis / 100;
    return {QString::asprintf("%02lld:%02lld", whole / 60, whole % 60),
            QString::asprintf(".%02lld", centis % 100)};
}

bool StopwatchEngine::running() const
{
    if (m_demo)
        return !m_state.setting(StopwatchOptions::run().key).isEmpty();
    return m_running && m_anchor.has_value();
}

double StopwatchEngine::accumulated() const
{
    if (!m_demo)
        return m_accumulated;
    return std::max(0.0, m_state.seconds(StopwatchOptions::elapsed().key).value_or(0));
}

double StopwatchEngine::elapsed(const QDateTime& at) const
{
    // In a demo the time stands still even while running() is true.
    if (!running() || m_demo)
        return accumulated();
    // With 12.5 s gathered and an anchor of 1000, a time of 1003 gives 15.5. A clock set far
    // enough back reads 0 instead of a negative time.
    return std::max(0.0, m_accumulated + (swEpochSeconds(at) - *m_anchor));
}

void StopwatchEngine::restore()
{
    const auto& instance = m_state.instance();
    if (!instance || !instance->settings)
        return;
    const WidgetSettings& s = *instance->settings;
    if (m_live)
        m_book = StopwatchLapBook(s);
    if (const auto acc = m_state.seconds(swAccKey))
        m_accumulated = std::max(0.0, *acc);
    // A key that is present but empty clears the laps; a missing key leaves them alone. Pieces
    // that are no finite number are skipped.
    if (s.contains(swLapsKey)) {
        QList<double> laps;
        for (const QString& piece : s.value(swLapsKey).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto v = Numbers::fractional(piece);
            if (v && std::isfinite(*v))
                laps << std::clamp(*v, 0.0, swLargestSeconds);
        }
        m_laps = laps;
    }
    const QStringList dropped = s.value(swDroppedKey).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Both halves are needed: "3,41.2" means three laps dropped, the last of them at 41.2 s.
    if (dropped.size() == 2) {
        // Capped at half the range so that later additions to the count cannot overflow.
        const auto count = Numbers::clampedWhole(dropped[0], 0, std::numeric_limits<qint64>::max() / 2);
        const auto secs = Numbers::fractional(dropped[1]);
        if (count && secs && std::isfinite(*secs)) {
            m_droppedLaps = *count;
            m_droppedElapsed = std::clamp(*secs, 0.0, swLargestSeconds);
        }
    }
    // A longer list than the writer keeps: the oldest fold into the dropped count.
    while (m_laps.size() > visibleLaps) {
        // The time of the dropped lap becomes the baseline from which the next lap's split is
        // measured.
        m_droppedElapsed = m_laps.takeFirst();
        ++m_droppedLaps;
    }
    // The anchor's presence alone marks a running stopwatch. As it is wall-clock time, the time
    // the program was closed counts too.
    if (const auto anchor = m_state.seconds(swAnchorKey)) {
        m_anchor = *anchor;
        m_running = true;
    }
    emit changed();
}

void StopwatchEngine::instanceChanged(const WidgetInstance& instance)
{
    const auto bookText = [](const std::optional<WidgetInstance>& i) {
        return i && i->settings ? i->settings->value(StopwatchLapBook::key) : QString();
    };
    // Compared before setInstance() replaces the old copy.
    const bool bookChanged = bookText(m_state.instance()) != bookText(instance);
    m_state.setInstance(instance);
    if (bookChanged && m_live)
        m_book = StopwatchLapBook(instance.settings);
    // A demo reads its state from the settings, so for it a new copy always counts as a change.
    if ((bookChanged && m_live) || m_demo)
        emit changed();
}

void StopwatchEngine::toggle()
{
    const QDateTime now = m_clock();
    if (running()) {
        // Must come before the flag and anchor are cleared, as elapsed() would otherwise leave out
        // the current stretch.
        m_accumulated = elapsed(now);
        m_running = false;
        m_anchor.reset();
    } else {
        m_anchor = swEpochSeconds(now);
        m_running = true;
    }
    persist();
    emit changed();
}

void StopwatchEngine::addLap()
{
    // The anchor is tested as well because a demo can be running without one.
    if (!running() || !m_anchor)
        return;
    const double total = elapsed(m_clock());
    const double previous = m_laps.isEmpty() ? m_droppedElapsed : m_laps.last();
    // Counted before the append: with 3 dropped and 50 kept this is lap 54, and afterwards 4 are
    // dropped and 50 kept.
    const qint64 number = m_droppedLaps + m_laps.size() + 1;
    m_laps << total;
    if (m_laps.size() > visibleLaps) {
        m_droppedElapsed = m_laps.takeFirst();
        ++m_droppedLaps;
    }
    persist([=](StopwatchLapBook& book) { book.addLap(number, total, previous); });
    emit changed();
}

void StopwatchEngine::reset()
{
    m_running = false;
    m_anchor.reset();
    m_accumulated = 0;
    m_laps.clear();
    m_droppedLaps = 0;
    m_droppedElapsed = 0;
    // The book keeps the finished run's laps; only the run number moves on, so lap numbers can
    // start again at 1.
    persist([](StopwatchLapBook& book) { book.startNewRun(); });
    emit changed();
}

QList<double> StopwatchEngine::lapSplits() const
{
    QList<double> splits;
    // With a baseline of 10 and laps at 15 and 22 the splits are 5 and 7.
    double previous = m_droppedElapsed;
    for (double t : m_laps) {
        splits << std::max(0.0, t - previous);
        previous = t;
    }
    return splits;
}

QString StopwatchEngine::lapTitle(qint64 number) const
{
    if (m_live) {
        // Searched from the end, where the current run's laps are. A lap without a name falls
        // through to the numbered title.
        for (auto it = m_book.laps.crbegin(); it != m_book.laps.crend(); ++it)
            if (it->id == StopwatchLapBook::Lap::ID{m_book.run, number}) {
                if (!it->name.isEmpty())
                    return it->name;
                break;
            }
    }
    return L(QStringLiteral("stopwatch.lap"), QStringLiteral("Lap %d"), number);
}

void StopwatchEngine::persist(const std::function<void(StopwatchLapBook&)>& edit)
{
    // An engine that may not save still applies the edit to its own book in memory.
    if (!m_live || !m_state.saves()) {
        if (edit)
            edit(m_book);
        return;
    }
    QStringList laps;
    for (double t : m_laps)
        laps << swSecondsText(t);
    const bool run = running() && m_anchor;
    const double anchor = m_anchor.value_or(0);
    const QString acc = swSecondsText(accumulated());
    const QString dropped = QString::number(m_droppedLaps) + QLatin1Char(',') + swSecondsText(m_droppedElapsed);
    std::optional<StopwatchLapBook> edited;
    m_state.save([&](WidgetSettings& s) {
        // The book is edited from the settings passed in, not from m_book, so names given
        // elsewhere survive. It must precede the writes below: forEdit() may rebuild the book from
        // the stored laps, which a reset is about to empty.
        if (edit) {
            // None: an unreadable book is set aside already and this one stays as it is.
            if (auto book = StopwatchLapBook::forEdit(s)) {
                edit(*book);
                book->store(s);
                edited = std::move(book);
            }
        }
        if (run)
            s.insert(swAnchorKey, swSecondsText(anchor));
        else
            s.remove(swAnchorKey);
        s.insert(swAccKey, acc);
        s.insert(swLapsKey, laps.join(QLatin1Char(',')));
        s.insert(swDroppedKey, dropped);
    });
    // Taken over only after the save; if the edit was refused, m_book stays as it was while the
    // run state is still written.
    if (edited)
        m_book = *edited;
}

} // namespace qv
