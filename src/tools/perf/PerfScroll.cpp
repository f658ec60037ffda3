/*
 * Opens the settings window off screen for one named section after another, times how it opens,
 * idles, scrolls, resizes, changes chrome and switches panes, and gives the results as
 * tab-separated lines in a file and on standard error. run() prepares the process and enters the
 * event loop; from next() on, each stage starts the following one, directly or from a timer, until
 * the section list is empty and finish() ends the loop. The stages share m_section, which owns the
 * open window and its stores, and m_lines, which gathers the results. Because control returns to
 * the event loop between steps, the stages look at m_section again before they use it. A stage
 * that finds no window hands on to the next, so the chain still reaches the end.
 */
#include "PerfScroll.h"

#include "PerfCensus.h"
#include "PerfScript.h"
#include "host/WidgetWallpaper.h"
#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutCoordinator.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "liquid/LiquidCache.h"
#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetSize.h"
#include "platform/BatteryReader.h"
#include "platform/PortalColorScheme.h"
#include "platform/ProcessUsage.h"
#include "services/backup/AutoBackup.h"
#include "services/updates/UpdateService.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "settings/StoredFile.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/kit/PreviewMotionHold.h"
#include "ui/kit/WindowChrome.h"
#include "ui/layouts/LayoutProfilesPane.h"
#include "ui/window/ConfigWindowRoot.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QLayout>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

namespace qv {

namespace {

// The size a section opens at and returns to between stages. The resize run grows it by
// resizeGrowth at full swing, so 1180 by 800 reaches 1440 by 920.
constexpr QSize kPerfWindow(1180, 800);
constexpr QPoint kPerfOrigin(-40000, -40000);
constexpr int kPerfTag = 4711;

// Keeps "not set" apart from "set but empty": the first gives none, the second an empty string.
// shoot() relies on this, since the form of the file name depends on whether the sizes variable is
// set at all.
std::optional<QString> perfValue(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

// The value must be exactly "1"; "true", "yes" or an empty value leave the switch off.
bool perfSwitchOn(const char* name) { return qEnvironmentVariable(name) == QStringLiteral("1"); }

// Read from the steady clock, so a change of the system time during a run cannot bend a
// measurement. The number means something only as a difference between two calls.
double perfNowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Flushed at once because the process leaves through _Exit, which does not write out buffered
// output.
void perfWrite(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

PerfScroll* g_current = nullptr; // the run's one harness: its timers' owner for the life of the process

// The content view of the measured window: the tagged container around the settings content.
class TaggedView : public QWidget {
public:
    explicit TaggedView(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("TaggedView"));
        setProperty("identifierTag", kPerfTag);
    }
};

} // namespace

// Everything one section's window works on. Declared in the order it is
// made, so that the window goes first and the private folder last.
struct PerfSection {
    std::optional<CaptureStores> stores;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<LayoutProfileStore> profiles;
    std::unique_ptr<SmartLayoutRuleStore> rules;
    std::unique_ptr<SmartLayoutCoordinator> coordinator;
    std::unique_ptr<QWidget> window;
    // Not owned here: the window deletes the content and the root as its descendants. These
    // pointers become null when that happens, which is what the stages test for.
    QPointer<QWidget> content;
    QPointer<ConfigWindowRoot> root;
    QPointer<MotionHoldSource> source;

    // The window goes while the environment it was built on is still set. The environment is then
    // emptied, because it holds plain pointers to the grid, theme, settings and clock, and those
    // are destroyed right after this body as the members unwind.
    ~PerfSection()
    {
        window.reset();
        ConfigWindowRoot::setEnvironment({});
    }
};

// The result list begins with its column headings, so finish() can join it as it stands. The pane
// script is read here once; with its built-in eight entries and a click loop of 3 it holds 24.
PerfScroll::PerfScroll(QString out, QStringList sections, bool liquid, QString energy)
    : m_out(std::move(out))
    , m_sections(std::move(sections))
    , m_liquid(liquid)
    , m_energy(std::move(energy))
    , m_lines{QStringLiteral("section\tmetric\tvalue\tdetail")}
    , m_switchKinds(PerfScript::switchScript(perfValue("QVN_PERF_SWITCH"), perfValue("QVN_PERF_CLICKLOOP")))
{
}

PerfScroll::~PerfScroll() = default;

// Does not return. The process ends with 2 for a bad command line, 1 for a refused results path or
// results that could not be written, and 0 otherwise; _Exit skips the destructors of static
// objects and of the harness.
void PerfScroll::run(const QStringList& arguments)
{
    const auto parsed = PerfScript::parse(arguments);
    if (!parsed)
        std::_Exit(2);
    // A results folder that is missing or closed would cost the whole run
    // first (a results path that is a folder still gets the text on standard error).
    if (const QString refused = PictureWriter::refusal(parsed->out); !refused.isEmpty() && !QFileInfo(parsed->out).isDir()) {
        perfWrite(QStringLiteral("perf-scroll ok=false reason=%1: %2\n")
                      .arg(refused, QFileInfo(parsed->out).absolutePath()));
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Standard error carries the results; the window's notes stay quiet
    // (QT_LOGGING_RULES still turns them on).
    QLoggingCategory::setFilterRules(QStringLiteral("quorvane.*.debug=false\nquorvane.*.info=false"));
    // Opening the live window writes a due daily backup into the data folder;
    // the harness writes nothing the user keeps.
    AutoBackup::setEnabled(false);
    if (perfSwitchOn("QVN_PERF_CHARGING"))
        BatteryReader::pinned = BatterySnapshot{62, true, true, true, -1, 48};
    // The scheme is pinned before the first window is built. A value other than "dark" or "light",
    // or none, pins nothing.
    const QString appearance = qEnvironmentVariable("QVN_PERF_APPEARANCE");
    if (appearance == QStringLiteral("dark"))
        platform::PortalColorScheme::shared().pin(1);
    else if (appearance == QStringLiteral("light"))
        platform::PortalColorScheme::shared().pin(2);
    g_current = new PerfScroll(parsed->out, parsed->sections, parsed->liquid, parsed->energy);
    // The page of Layouts works on the measured window's own stores.
    LayoutProfilesPane::setLiveStores([]() -> LayoutsPaneStores {
        // Looked up at each call, since every section has stores of its own. Between sections, and
        // while one is being destroyed, m_section is already null and the page gets empty stores;
        // the pointers handed out last no longer than the section.
        const PerfSection* s = g_current ? g_current->m_section.get() : nullptr;
        if (!s || !s->stores)
            return {};
        return {s->profiles.get(), s->rules.get(), s->coordinator.get(), s->stores->grid.get()};
    });
    // Queued so that the first section starts inside the running event loop. finish() ends the run
    // with QCoreApplication::exit(), which has no effect before exec() has begun.
    QTimer::singleShot(0, g_current, [] { g_current->next(); });
    const int status = QCoreApplication::exec();
    std::fflush(stderr);
    std::_Exit(status);
}

// Takes the first name off the list, builds its window and leaves it time to come to rest before
// the measurements begin.
void PerfScroll::next()
{
    if (m_sections.isEmpty()) {
        finish();
        return;
    }
    // The baseline is read before the first window exists. 0 stands for "not read yet", so a
    // reading that failed and gave 0 is tried again before the next section.
    if (measuresMemory() && m_startFootprint == 0)
        m_startFootprint = footprintMB();
    const QString name = m_sections.takeFirst();
    const double ms = build(name);
    m_lines << PerfScript::resultLine(name, QStringLiteral("open_ms"), ms);
    // Seconds from the first display to settled(). With a demo of 5 the notice is posted after 1 s
    // and the wait becomes 6 s, which leaves the demo its 5 s.
    double wait = 2.5;
    if (const auto demo = PerfScript::demoSeconds(perfValue("QVN_PERF_DEMO"))) {
        after(1, [] { NoticeHub::shared().post(Notices::demoPlayForPictures); });
        wait = *demo + 1;
    }
    after(wait, [this, name] { settled(name); });
}

// Returns the milliseconds from before the stores are made to the end of the first paint, so
// open_ms includes the cost of the stores and not just that of the widgets.
double PerfScroll::build(const QString& name)
{
    const double start = perfNowMs();
    m_section = std::make_unique<PerfSection>();
    PerfSection& s = *m_section;
    QString why;
    s.stores = CaptureStores::make({std::nullopt, CaptureStores::Glass::capture, true}, &why);
    // Without stores the section stays without a window. The later stages then pass control along,
    // and the run goes on with the next name after the idle wait.
    if (!s.stores) {
        perfWrite(QStringLiteral("perf-scroll: %1: %2\n").arg(name, why));
        return perfNowMs() - start;
    }
    CaptureStores& stores = *s.stores;
    stores.theme->setGlassStyle(m_liquid ? GlassStyle::liquid : GlassStyle::frosted);
    if (const auto size = widgetSizeFromRaw(qEnvironmentVariable("QVN_PERF_SIZE"))) {
        // A copy of the list, because updateInstance() changes the grid's layout while the loop is
        // still walking over it. Instances whose kind does not allow the requested size, or has no
        // definition, keep theirs.
        const QList<WidgetInstance> instances = stores.grid->layout().instances;
        for (const WidgetInstance& instance : instances) {
            const WidgetDefinitionPtr definition = WidgetRegistry::definition(instance.kind);
            if (definition && definition->metadata.allowedSizes.contains(*size))
                stores.grid->updateInstance(instance.id, [&](WidgetInstance& i) { i.size = *size; });
        }
    }
    // The settings write to the preferences' volatile overlay: the user's keep their guide and mode.
    s.settings = std::make_unique<AppSettings>();
    s.settings->setHasSeenGuide(true);
    // An energy name that is not recognised leaves the mode as it was.
    if (const auto mode = EnergyModes::fromRaw(m_energy))
        s.settings->setEnergyMode(*mode);
    // Asked for after the mode has been set, so the clock follows the mode in force: an interval
    // of 2 for the saver, 1 for the others.
    stores.clock->setInterval(s.settings->effectiveEnergyMode() == EnergyMode::saver ? 2 : 1);
    const QDir folder(stores.folder->path());
    // A new random name on each call, inside the section's own folder, so the two stores below
    // never open the same file.
    const auto file = [&folder](const char* prefix) {
        return folder.filePath(QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces)
                               + QStringLiteral(".json"));
    };
    // Made after the size change above, so the profiles start from the layout the window will
    // show.
    s.profiles = std::make_unique<LayoutProfileStore>(file("qvn-perf-p-"), stores.grid->layout(), QList<LayoutDisplay>{});
    s.rules = std::make_unique<SmartLayoutRuleStore>(file("qvn-perf-r-"));
    s.coordinator = std::make_unique<SmartLayoutCoordinator>(*s.profiles, *s.rules, *stores.grid);

    // Set before the root widget is made. It carries plain pointers into this section, so the
    // section has to outlive its use; the destructor of PerfSection empties it again.
    ConfigWindowRoot::Environment environment;
    environment.grid = stores.grid.get();
    environment.theme = stores.theme.get();
    environment.settings = s.settings.get();
    environment.ticker = stores.clock.get();
    environment.pendingUpdate = [] { return UpdateService::shared().pendingVersion(); };
    ConfigWindowRoot::setEnvironment(std::move(environment));

    // A frameless window far off every screen, marked as the settings window,
    // whose previews hold still while the harness scrolls or resizes it.
    s.window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QWidget& window = *s.window;
    window.setObjectName(QStringLiteral("PerfScrollWindow"));
    window.setProperty(PreviewMotionHold::windowMark, true);
    auto* hold = new PreviewMotionHold({}, &window);
    // scroll() and resize() emit this object's started and ended signals around their frame runs,
    // and the hold follows them.
    s.source = new MotionHoldSource(hold);
    hold->follow(s.source);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    s.content = new TaggedView(&window);
    outer->addWidget(s.content);
    auto* inner = new QVBoxLayout(s.content);
    inner->setContentsMargins(0, 0, 0, 0);
    s.root = new ConfigWindowRoot({}, PerfScript::section(name), s.content);
    inner->addWidget(s.root);
    window.setGeometry(QRect(kPerfOrigin, kPerfWindow));
    window.show();
    // The window is exposed, then laid out and painted: the first display.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    frame();
    return perfNowMs() - start;
}

// Sheets and notices are closed first, so that neither the widget census nor the pictures include
// what a demo left open.
void PerfScroll::settled(const QString& name)
{
    endSheets();
    recordLayers(name);
    shoot(name);
    // Pictures alone were asked for: the section closes here and none of the timed stages run.
    if (perfSwitchOn("QVN_PERF_SHOT_ONLY")) {
        closeWindow();
        after(0.2, [this] { next(); });
        return;
    }
    idle(name);
}

void PerfScroll::endSheets()
{
    if (!m_section || !m_section->root)
        return;
    ConfigWindowState& state = m_section->root->state();
    for (int i = 0; i < ConfigWindowState::sheetCount; ++i)
        if (state.isShown(ConfigWindowState::Sheet(i)))
            state.closeSheet(ConfigWindowState::Sheet(i));
    if (state.noticeShown())
        state.closeNotice();
}

void PerfScroll::recordLayers(const QString& name)
{
    if (!m_section || !m_section->content)
        return;
    const PerfCensus census = PerfCensus::of(m_section->content);
    m_lines << PerfScript::resultLine(name, QStringLiteral("layers"), census.layers, census.detail());
    // The listing goes to standard error and not into m_lines, which keeps the results file to its
    // columns.
    if (perfSwitchOn("QVN_PERF_DUMP")) {
        const QStringList listing = PerfCensus::listing(name, m_section->content);
        perfWrite(listing.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
}

// Takes one picture of the content for each requested size, then puts the window back. An empty
// folder name counts as switched off, and a picture that fails is reported without stopping the
// others.
void PerfScroll::shoot(const QString& name)
{
    const auto folder = perfValue("QVN_PERF_SHOT");
    if (!folder || folder->isEmpty() || !m_section || !m_section->window || !m_section->content)
        return;
    QWidget& window = *m_section->window;
    // Restored at the end, because the resize run takes the geometry it finds as its starting
    // size.
    const QRect noted = window.geometry();
    const auto sizesValue = perfValue("QVN_PERF_SHOT_SIZES");
    const QList<QSizeF> sizes = PerfScript::shotSizes(sizesValue, perfValue("QVN_PERF_SHOT_WIDTHS"), QSizeF(noted.size()));
    QDir().mkpath(*folder);
    for (const QSizeF& size : sizes) {
        if (!m_section || !m_section->content)
            break;
        window.setGeometry(QRect(noted.topLeft(), QSize(qRound(size.width()), qRound(size.height()))));
        // One activation may post further layout requests from nested layouts, so requests are
        // delivered and the event loop is run six times, 50 ms each: about 0.3 s per size.
        for (int pass = 0; pass < 6; ++pass) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (QLayout* layout = window.layout())
                layout->activate();
            settle(1, 50);
        }
        // settle() runs the event loop, in which the section may have gone, so it is looked up
        // again before the grab.
        if (!m_section || !m_section->content)
            break;
        // For the section "stacks" at 1180 by 800 this gives "stacks-1180x800.png" when the sizes
        // variable is set and "stacks-1180.png" when it is not.
        const QString path = QDir(*folder).filePath(PerfScript::pictureName(name) + QLatin1Char('-')
                                                    + PerfScript::shotLabel(size, sizesValue.has_value())
                                                    + QStringLiteral(".png"));
        const QPixmap picture = m_section->content->grab();
        // This text stands when the grab gave no picture, as writeImage() is then not called and
        // cannot supply a reason.
        QString why = QStringLiteral("the window could not be read back");
        if (picture.isNull() || !PictureWriter::writeImage(picture.toImage(), path, true, &why))
            perfWrite(QStringLiteral("perf-scroll: picture %1 not written: %2\n").arg(path, why));
    }
    if (m_section && m_section->window) {
        window.setGeometry(noted);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QLayout* layout = window.layout())
            layout->activate();
    }
}

// Leaves the window alone for the given time and reports the processor time used as a percentage:
// 0.06 s used over 3 s gives 2.00. The divisor cannot be 0, since idleSeconds() returns a value
// above it.
void PerfScroll::idle(const QString& name)
{
    const double seconds = PerfScript::idleSeconds(perfValue("QVN_PERF_IDLE"));
    const double before = platform::ProcessUsage::threadCpuSeconds();
    after(seconds, [this, name, seconds, before] {
        const double used = platform::ProcessUsage::threadCpuSeconds() - before;
        m_lines << PerfScript::resultLine(name, QStringLiteral("idle_main_cpu_pct"), used / seconds * 100);
        // Guarded pointers, because the areas are scrolled one after the other and a later one may
        // be destroyed before its turn; scroll() drops those that are.
        QList<QPointer<QAbstractScrollArea>> list;
        if (m_section && m_section->content)
            for (QAbstractScrollArea* area : scrollers(m_section->content))
                list << area;
        scroll(name, list);
    });
}

// Walks the widget tree, parents before children, and goes on below a match, so nested areas are
// found too. A range of exactly tallerBy, 40, is not enough.
QList<QAbstractScrollArea*> PerfScroll::scrollers(QWidget* root)
{
    QList<QAbstractScrollArea*> found;
    const std::function<void(QWidget*)> visit = [&](QWidget* w) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->isVisible()
                                                                 && scrollRange(area) > PerfScript::tallerBy)
            found << area;
        for (QObject* child : w->children())
            if (child->isWidgetType())
                visit(static_cast<QWidget*>(child));
    };
    if (root)
        visit(root);
    // Widest first; the stable sort leaves areas of equal width in tree order, so the order of the
    // result lines does not shift between runs of the same page.
    std::stable_sort(found.begin(), found.end(),
                     [](const QAbstractScrollArea* a, const QAbstractScrollArea* b) { return a->width() > b->width(); });
    return found;
}

// The distance that can be scrolled, never below 0: a document 1000 high in a viewport of 760
// gives 240, and a scroll area without a document gives 0. Other kinds of area are read from their
// scroll bar.
double PerfScroll::scrollRange(const QAbstractScrollArea* area)
{
    if (const auto* scrollArea = qobject_cast<const QScrollArea*>(area)) {
        const QWidget* document = scrollArea->widget();
        return document ? std::max(0, document->height() - scrollArea->viewport()->height()) : 0;
    }
    const QScrollBar* bar = area->verticalScrollBar();
    return std::max(0, bar->maximum() - bar->minimum());
}

// Handles one area and calls itself with the rest of the list when that run is done; an empty list
// leads on to resize().
void PerfScroll::scroll(const QString& name, QList<QPointer<QAbstractScrollArea>> list)
{
    while (!list.isEmpty() && !list.first())
        list.removeFirst(); // gone since it was found
    if (list.isEmpty() || !m_section || !m_section->source) {
        resize(name);
        return;
    }
    const QPointer<QAbstractScrollArea> area = list.takeFirst();
    const auto* scrollArea = qobject_cast<const QScrollArea*>(area.data());
    if (scrollArea && !scrollArea->widget()) {
        resize(name);
        return;
    }
    // Noted before the run because the area may be gone at its end, when the width still has to
    // choose the metric. An area exactly 400 wide counts as the sidebar.
    const double width = area->width();
    const double range = scrollRange(area);
    emit m_section->source->scrollStarted(area);
    // Shared, because the position and direction have to live on from frame to frame, after this
    // method has returned.
    auto sweep = std::make_shared<PerfScript::ScrollSweep>();
    frames(
        PerfScript::scrollFrames,
        [area, sweep, range](int) {
            const double position = sweep->step(range);
            if (area)
                area->verticalScrollBar()->setValue(qRound(position));
        },
        [this, name, list, area, width](QList<double> samples) {
            if (m_section && m_section->source)
                emit m_section->source->scrollEnded(area);
            const QString metric =
                width > PerfScript::detailWidth ? QStringLiteral("scroll_detail") : QStringLiteral("scroll_sidebar");
            m_lines << PerfScript::frameSummary(name, metric, samples);
            scroll(name, list);
        });
}

// Swings the window's size with its top left corner held still. Two loops make 240 steps, reported
// together in one line; step 30 is the widest point and step 60 is back at the noted size.
void PerfScroll::resize(const QString& name)
{
    if (!m_section || !m_section->window) {
        switchChrome(name);
        return;
    }
    QWidget* window = m_section->window.get();
    const QRect noted = window->geometry();
    emit m_section->source->resizeStarted(window);
    const int loops = PerfScript::resizeLoops(perfValue("QVN_PERF_RESIZELOOP"));
    frames(
        loops * PerfScript::resizeFrames,
        [this, noted](int i) {
            if (!m_section || !m_section->window)
                return;
            const double swing = PerfScript::resizeSwing(i);
            m_section->window->setGeometry(QRect(noted.topLeft(),
                                                 QSize(noted.width() + qRound(PerfScript::resizeGrowth.width() * swing),
                                                       noted.height() + qRound(PerfScript::resizeGrowth.height() * swing))));
        },
        [this, name, noted](QList<double> samples) {
            if (m_section && m_section->window) {
                emit m_section->source->resizeEnded(m_section->window.get());
                m_section->window->setGeometry(noted);
            }
            m_lines << PerfScript::frameSummary(name, QStringLiteral("resize"), samples);
            switchChrome(name);
        });
}

// The desktop turning dark and light again, with and without more contrast,
// while the window is open: each change until the window is painted in it,
// the views made again in the new chrome included.
void PerfScroll::switchChrome(const QString& name)
{
    if (!m_section || !m_section->root) {
        switchPanes(name, m_switchKinds);
        return;
    }
    const Theme start = m_section->root->chrome();
    // frameSummary() drops the first five samples as warm-up, so 21 changes leave 16: four full
    // rounds of the four-step pattern below.
    frames(
        PerfScript::warmUpFrames + 16,
        [this, start](int i) {
            if (!m_section || !m_section->root)
                return;
            // Odd steps show the opposite of the starting chrome, even steps the starting one.
            // From a light start, steps 1 to 4 are dark, light with more contrast, dark with more
            // contrast, and light.
            const bool dark = UI::WindowChrome::isDark(start) != (i % 2 == 1);
            m_section->root->takeChrome(Theme::windowChrome(dark, i % 4 >= 2));
            // Delivers what the change has posted within the measured step. frame() sends layout
            // requests alone, so other posted work would otherwise fall between two samples.
            QCoreApplication::sendPostedEvents();
        },
        [this, name, start](QList<double> samples) {
            // The pane switches that follow are measured in the chrome the window opened with.
            if (m_section && m_section->root)
                m_section->root->takeChrome(start);
            m_lines << PerfScript::frameSummary(name, QStringLiteral("chrome_switch"), samples);
            switchPanes(name, m_switchKinds);
        });
}

// Handles the first entry and comes back with the rest after a pause. The list is passed by value,
// so m_switchKinds stays whole until sectionDone() clears it; later sections arrive with an empty
// list and go straight there.
void PerfScroll::switchPanes(const QString& name, QStringList kinds)
{
    if (kinds.isEmpty() || !m_section || !m_section->window) {
        sectionDone();
        return;
    }
    const QString entry = kinds.takeFirst();
    const double start = perfNowMs();
    // The prefix is five characters long: "pane:about" opens the pane "about", while an entry
    // without it is taken as a widget kind to select.
    if (entry.startsWith(QStringLiteral("pane:")))
        NoticeHub::shared().post(Notices::openPane, {{QStringLiteral("pane"), entry.mid(5)}});
    else
        NoticeHub::shared().post(Notices::selectWidget, {{QStringLiteral("kind"), entry}});
    frame();
    // Counted from before the notice is posted, so it covers the posting as well as the first
    // paint.
    const double first = perfNowMs() - start;
    // The frames of the following 0.6 s at 60 Hz, while the pane animates in.
    auto samples = std::make_shared<QList<double>>();
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(PerfScript::pacedIntervalMs);
    auto count = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, this, [this, timer, samples, count, name, entry, first, kinds] {
        // 36 ticks of 17 ms make 612 ms, and the tick after them closes the run. The count rises
        // even when the window is gone, so the timer comes to an end either way.
        if (*count < PerfScript::pacedFrames) {
            ++*count;
            if (m_section && m_section->window)
                *samples << frame();
            return;
        }
        timer->stop();
        // Deleted later, not here, as the timer is still in the middle of its own signal.
        timer->deleteLater();
        m_lines << PerfScript::resultLine(name, PerfScript::clickMetric(entry), first, PerfScript::clickDetail(*samples));
        // after() takes seconds. The divisor has to be 1000.0, as whole-number division would turn
        // 400 into 0.
        after(PerfScript::nextEntryMs / 1000.0, [this, name, kinds] { switchPanes(name, kinds); });
    });
    timer->start();
}

void PerfScroll::sectionDone()
{
    m_switchKinds.clear(); // only the first section switches panes
    // Must come before the window closes, since it records what the process uses with the window
    // open.
    noteOpenFootprint();
    closeWindow();
    after(0.3, [this] { next(); });
}

void PerfScroll::closeWindow()
{
    if (m_section && m_section->window)
        m_section->window->hide();
    m_section.reset();
}

// The state of one frame run, shared by its queued ticks and freed after the last of them. The
// number of samples doubles as the step counter.
struct PerfFrameRun {
    int count = 0;
    std::function<void(int)> step;
    std::function<void(QList<double>)> done;
    QList<double> samples;
};

// The first frame runs before this returns, the others from the event loop. With a count of 0 or
// no window, done is called right away with an empty list.
void PerfScroll::frames(int count, std::function<void(int)> step, std::function<void(QList<double>)> done)
{
    tick(std::make_shared<PerfFrameRun>(PerfFrameRun{count, std::move(step), std::move(done), {}}));
}

// Runs one step and queues the next; steps are numbered from 1. A sample covers the step and its
// paint, but not the event loop's work in between. If the window goes, the run ends early and done
// still receives the samples so far, which keeps the chain of stages going.
void PerfScroll::tick(const std::shared_ptr<PerfFrameRun>& run)
{
    if (run->samples.size() < run->count && m_section && m_section->window) {
        const double start = perfNowMs();
        run->step(int(run->samples.size()) + 1);
        frame();
        run->samples << perfNowMs() - start;
        QTimer::singleShot(0, this, [this, run] { tick(run); });
        return;
    }
    run->done(run->samples);
}

// Lays out and paints the window before it returns, and gives the time that took. Pending layout
// requests go first, so that the paint shows the final geometry; without a window the result is
// close to 0.
double PerfScroll::frame()
{
    const double start = perfNowMs();
    if (m_section && m_section->window) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (m_section->content && m_section->content->layout())
            m_section->content->layout()->activate();
        // Paints every dirty widget of the window now, then flushes: its display.
        m_section->window->repaint();
    }
    return perfNowMs() - start;
}

// Rounds to the nearest millisecond and treats a negative time as 0. The harness is the timer's
// context object, so the body would not run after its destruction.
void PerfScroll::after(double seconds, std::function<void()> body)
{
    QTimer::singleShot(std::max(0, int(seconds * 1000 + 0.5)), Qt::PreciseTimer, this, std::move(body));
}

// Waits in nested event loops, so timers and paints go on meanwhile. Callers must expect the
// section to have changed when this returns.
void PerfScroll::settle(int passes, int ms)
{
    for (int pass = 0; pass < passes; ++pass) {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool PerfScroll::measuresMemory() const { return perfSwitchOn("QVN_PERF_MEMORY"); }

// In units of 1048576 bytes. A reading that is not available becomes 0, which next() takes as not
// read yet.
double PerfScroll::footprintMB()
{
    return double(platform::ProcessUsage::footprintBytes().value_or(0)) / 1048576.0;
}

// Keeps the largest reading over the sections, so the reported figure belongs to the heaviest one.
void PerfScroll::noteOpenFootprint()
{
    if (measuresMemory())
        m_openFootprint = std::max(m_openFootprint, footprintMB());
}

// Runs after the window has closed and adds its lines to m_lines. The order matters: the closed
// footprint and the cache sizes are read first, then the caches are emptied, then the footprint is
// read again. Each settle(30, 50) gives the event loop about 1.5 s.
void PerfScroll::reportMemory()
{
    if (!measuresMemory())
        return;
    const auto line = [](const char* key, double mb) { return QString::asprintf("memory\t%s\t%.1f", key, mb); };
    settle(30, 50);
    m_lines << line("start_footprint_mb", m_startFootprint) << line("open_footprint_mb", m_openFootprint)
            << line("closed_footprint_mb", footprintMB())
            << line("glass_cache_mb", double(LiquidCache::shared().totalBytes()) / 1048576.0)
                   + QStringLiteral("\tcount=%1").arg(LiquidCache::shared().count())
            << line("preview_backdrops_mb", double(WidgetWallpaper::previewPictureBytes()) / 1048576.0);
    LiquidCache::shared().clear();
    WidgetWallpaper::clearCaches();
    ::malloc_trim(0); // as the application does when it releases the window: the freed pages go back
    settle(30, 50);
    m_lines << line("released_footprint_mb", footprintMB());
    if (const auto hold = PerfScript::holdSeconds(perfValue("QVN_PERF_MEMORY_HOLD"))) {
        // The process id is written next to the results before the wait starts, so the process can
        // be found while it holds.
        StoredFile::writeAtomic(m_out + QStringLiteral(".pid"), QByteArray::number(qint64(::getpid())) + '\n', nullptr,
                                StoredFile::Access::Shared);
        settle(1, int(*hold * 1000 + 0.5));
        m_lines << line("held_footprint_mb", footprintMB()) + QStringLiteral("\tafter %1 s").arg(qint64(*hold));
    }
}

// The memory lines have to be added before the text is joined. The same text goes to standard
// error whether or not the file was written, and the status passed to exit() comes back from
// exec() in run().
void PerfScroll::finish()
{
    closeWindow();
    reportMemory();
    const QString text = m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QString why;
    const bool written = StoredFile::writeAtomic(m_out, text.toUtf8(), &why, StoredFile::Access::Shared);
    perfWrite(text);
    if (!written)
        perfWrite(QStringLiteral("perf-scroll: the results were not written to %1: %2\n").arg(m_out, why));
    QCoreApplication::exit(written ? 0 : 1);
}

} // namespace qv
