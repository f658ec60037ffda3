#include "CustomWidgetView.h"
#include "platform/FileBytes.h"

#include "CustomActionRunner.h"

#include "CustomControls.h"
#include "CustomElementView.h"
#include "CustomMotion.h"
#include "CustomLists.h"
#include "CustomPalette.h"
#include "CustomTaps.h"
#include "CustomRowsView.h"
#include "custom/document/CustomFileSource.h"
#include "custom/document/CustomHostAccess.h"
#include "custom/runtime/CustomWidgetReads.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/runtime/CustomWidgetStore.h"
#include "custom/stores/CustomChoices.h"
#include "custom/stores/CustomCounters.h"
#include "custom/stores/CustomStores.h"
#include "custom/stores/CustomTimers.h"
#include "services/custom/CustomVariables.h"
#include "services/sound/WidgetSound.h"
#include "widgets/common/DrawnButton.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomFilters.h"
#include "kit/Kit.h"
#include "look/Metrics.h"
#include "look/ThemeStore.h"
#include "model/WidgetAction.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "services/images/RemoteImageCache.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTimer>
#include <QtConcurrent/QtConcurrent>
#include <QFutureWatcher>

#include <QScopeGuard>

#include <cmath>

namespace qv {

using namespace kit;

namespace {

// Where the controls lie, for the desktop test: the part and its centre, never a text.
Q_LOGGING_CATEGORY(lcCustomControls, "quorvane.custom.controls", QtWarningMsg)

QString knownSymbol(const QString& name)
{
    return SymbolLibrary::instance().contains(name) ? name : QStringLiteral("square.dashed");
}

} // namespace

CustomWidgetView::CustomWidgetView(QString kind, WidgetSize size, const ViewEnvironment& environment, Sources sources,
                                   RenderContext context, QWidget* parent)
    : LaidOutTileView(size, environment, parent), m_kind(std::move(kind)), m_sources(std::move(sources)),
      m_context(std::move(context))
{
    if (m_sources.store)
        m_storeChange = connect(m_sources.store, &CustomWidgetStore::widgetsChanged, this, [this] { relayout(); });
    if (m_sources.runtime)
        // Queued: the runtime tells of changes from inside refresh, which a layout calls.
        m_runtimeChange = connect(m_sources.runtime, &CustomWidgetRuntime::changed, this, [this] { refresh(); }, Qt::QueuedConnection);
    if (!m_sources.stores)
        m_sources.stores = environment.services.custom;
    if (CustomStores* st = m_sources.stores) {
        // Queued: a control's click changes a store from inside its own press.
        auto redraw = [this] { relayout(); };
        connect(&st->counters(), &CustomCounters::entriesChanged, this, redraw, Qt::QueuedConnection);
        connect(&st->choices(), &CustomChoices::pickedChanged, this, redraw, Qt::QueuedConnection);
        connect(&st->timers(), &CustomTimers::entriesChanged, this, redraw, Qt::QueuedConnection);
        connect(&st->variables(), &CustomVariables::valuesChanged, this, redraw, Qt::QueuedConnection);
    }
    m_areas = std::make_unique<DrawnButtonAreas>(this);
    setEnvironment(environment);
}

CustomWidgetView::~CustomWidgetView() = default;

QList<QWidget*> CustomWidgetView::scrollAreas() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : m_scrollAreas)
        if (w && !w->isHidden())
            out.append(w);
    return out;
}

QList<QWidget*> CustomWidgetView::clickAreas() const
{
    QList<QWidget*> out;
    for (QWidget* w : findChildren<DrawnButtonArea*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            out.append(w);
    return out;
}

void CustomWidgetView::advanceElements(const CustomWidgetDefinition& def, const QDateTime& at)
{
    CustomStores* st = m_sources.stores;
    if (!st)
        return;
    const auto facts = CustomWidgetReads::facts(def);
    // A carousel's turn is content, not motion: it turns at every pace but paused.
    if (!m_env.reduceMotion && m_env.animationPace.kind() != AnimationPace::Kind::paused)
        for (const CustomElement& e : facts->turningChoices) {
            const double slot = std::floor(double(at.toMSecsSinceEpoch()) / 1000.0 / *e.every);
            if (std::abs(slot) < 9e15)
                st->choices().advanceIfDue(CustomControls::choiceName(e), CustomControls::choiceOptions(e), qint64(slot));
        }
    for (const CustomElement& e : facts->timers) {
        const auto minutes = CustomControls::timerMinutes(e);
        if (!minutes)
            continue;
        const QString name = CustomControls::timerName(e);
        const bool ended = *minutes * 60 <= st->timers().elapsed(name, at);
        const auto was = m_timerEnded.constFind(name);
        const bool turned = was != m_timerEnded.constEnd() && !*was && ended;
        m_timerEnded.insert(name, ended);
        // Only the tile that sees it running stops it: the sound rings once.
        if (turned && st->timers().isRunning(name)) {
            st->timers().stopAtEnd(name, *minutes);
            if (!WidgetSound::silenced())
                WidgetSound(WidgetSound::glass).play();
        }
    }
}

void CustomWidgetView::placeClickAreas()
{
    QSet<QString> placed, scrolling;
    if (m_taps && m_state == State::rows) {
        // Lists first and lowest: the buttons of their lines lie above them.
        for (const kit::Layout::Frame& f : m_layout.frames()) {
            const auto step = m_taps->scrolls.constFind(f.id);
            if (step == m_taps->scrolls.constEnd() || scrolling.contains(f.id))
                continue;
            scrolling.insert(f.id);
            QPointer<QWidget>& area = m_scrollAreas[f.id];
            if (!area) {
                area = new QWidget(this);
                area->setObjectName(f.id);
            }
            ScrollStepReceiver::onScrollSteps(area, *step);
            area->setGeometry(f.rect.toAlignedRect());
            area->show();
            area->lower();
            if (lcCustomControls().isInfoEnabled()) {
                const QPoint c = mapTo(window(), f.rect.center().toPoint());
                qCInfo(lcCustomControls).noquote() << QStringLiteral("Custom list at %1,%2 of its window").arg(c.x()).arg(c.y());
            }
        }
        for (const kit::Layout::Frame& f : m_layout.frames()) {
            if (!f.id.startsWith(CustomTaps::prefix()) || placed.contains(f.id))
                continue;
            const auto tap = m_taps->taps.constFind(f.id);
            if (tap == m_taps->taps.constEnd() || !tap->action)
                continue;
            placed.insert(f.id);
            std::function<void()> action = tap->action;
            if (m_sources.stores && m_sources.stores == m_env.services.custom) {
                // The application's stores: a click's change is on disk at once, not only at quit.
                action = [action] {
                    action();
                    static bool queued = false;
                    if (!std::exchange(queued, true))
                        QTimer::singleShot(0, [] {
                            queued = false;
                            Preferences::standard().sync();
                        });
                };
            }
            DrawnButtonArea* a = m_areas->area(f.id, action);
            a->setToolTip(tap->tooltip);
            a->setAccessibleName(tap->label.isEmpty() ? tap->tooltip : tap->label);
            a->setAccessibleDescription(tap->value);
            a->setChosen(tap->chosen);
            // A list's line scrolls its list like the rest of it.
            if (tap->scroll)
                ScrollStepReceiver::onScrollSteps(a, tap->scroll);
            else
                delete a->findChild<ScrollStepReceiver*>(QString(), Qt::FindDirectChildrenOnly);
            a->place(f.rect);
            a->raise();
            if (lcCustomControls().isInfoEnabled()) {
                // The id is the prefix, the element's id and the part ("plus", "item1", "option.2").
                const QString part = f.id.mid(CustomTaps::prefix().size() + 37);
                const QPoint c = mapTo(window(), f.rect.center().toPoint());
                qCInfo(lcCustomControls).noquote() << QStringLiteral("Custom control %1 at %2,%3 of its window").arg(part).arg(c.x()).arg(c.y());
            }
        }
    }
    m_areas->hideOthers(placed);
    for (auto it = m_scrollAreas.begin(); it != m_scrollAreas.end(); ++it)
        if (*it && !scrolling.contains(it.key()))
            (*it)->hide();
}

void CustomWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    // Values move at the pace's frame rate where the gate is open; elsewhere they change at once.
    m_motion.setFrameRate(m_env.changeFrameRate());
    m_motion.setHeld(!allowsMotion());
    disconnect(m_tick);
    if (!picture() && m_env.tickerReference)
        m_tick = connect(m_env.tickerReference, &TickCoordinator::nowChanged, this, [this] { refresh(); });
    relayout();
}

bool CustomWidgetView::picture() const
{
    // Stills, and previews without live data, draw sample values; a live capture draws what the runtime holds.
    return (m_env.snapshotMode && !m_env.fetchesLiveData) || !m_sources.runtime;
}

bool CustomWidgetView::allowsMotion() const
{
    return !picture() && m_env.allowsMotion();
}

QDateTime CustomWidgetView::now() const
{
    if (m_env.pinnedTime)
        return *m_env.pinnedTime;
    if (m_env.tickerReference && m_env.tickerReference->now().isValid())
        return m_env.tickerReference->now();
    return QDateTime::currentDateTime();
}

void CustomWidgetView::setRenderContext(CustomRenderContext context)
{
    m_context = std::move(context);
    relayout();
}

QStringList CustomWidgetView::cutButtonLabels() const
{
    QStringList out;
    if (m_state != State::rows || !m_shown)
        return out;
    QHash<QString, kit::Layout::TextFrame> shown;
    for (const kit::Layout::TextFrame& t : m_layout.texts())
        if (t.id.startsWith(QLatin1String("custom.buttonLabel.")))
            shown.insert(t.id, t);
    // Cut: shortened to an ellipsis, or laid out past the tile's edge.
    const QRectF room = QRectF(rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const CustomElement& e : m_shown->allElements()) {
        if (e.type != CustomElementType::button || !e.text)
            continue;
        const auto it = shown.constFind(CustomControls::buttonLabelId(e));
        if (it == shown.constEnd())
            continue;
        const QString title = CustomTokens::render(*e.text, m_bag).left(CustomRowsView::maxTextDrawn);
        const bool whole = it->lines.join(QLatin1Char(' ')) == title && !it->rect.isEmpty() && room.contains(it->rect);
        if (!whole && !title.isEmpty() && !out.contains(title))
            out << title;
    }
    return out;
}

std::optional<CustomWidgetDefinition> CustomWidgetView::definition() const
{
    if (m_context.customWidgetDraft
        && CustomWidgetDefinition::kindPrefix() + CustomWidgetDefinition::uuidText(m_context.customWidgetDraft->id) == m_kind)
        return m_context.customWidgetDraft;
    if (m_sources.definition)
        return m_sources.definition(m_kind);
    return std::nullopt;
}

CustomValueBag CustomWidgetView::pictured(CustomValueBag bag, const CustomWidgetDefinition& definition)
{
    const auto facts = CustomWidgetReads::facts(definition);
    const QHash<QString, QStringList>& choices = facts->choiceOptions;
    for (auto it = choices.begin(); it != choices.end(); ++it)
        if (!bag.app.choices.contains(it.key()))
            bag.app.choices.insert(it.key(), it.value().isEmpty() ? QString() : it.value().first());
    for (const CustomElement& e : facts->timers) {
        if (!e.name || bag.app.timers.contains(*e.name))
            continue;
        CustomAppValues::Timer t;
        t.running = true;
        t.seconds = e.minutes && std::isfinite(*e.minutes) ? std::round(*e.minutes * 60 * 0.66) : 754;
        bag.app.timers.insert(*e.name, t);
    }
    return bag;
}

QColor CustomWidgetView::accentColor(const CustomWidgetDefinition& definition, const Theme& theme, bool uniformColors)
{
    const QColor themeAccent = theme.accent.toQColor();
    if (uniformColors)
        return themeAccent;
    return CustomPalette::color(definition.accent, themeAccent, theme, false).value_or(themeAccent);
}

std::optional<QImage> CustomWidgetView::readLocalPicture(const QString& raw)
{
    QString path = raw.trimmed();
    if (path.isEmpty())
        return std::nullopt;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return std::nullopt;
    const QFileInfo info(real);
    // Devices, pipes and sockets are never opened: they could block or never end.
    if (!info.isFile() || info.size() > maxPictureBytes)
        return std::nullopt;
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = platform::readUpTo(file, maxPictureBytes);
    if (bytes.size() > maxPictureBytes)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(256);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull())
        return std::nullopt;
    return img;
}

std::optional<QImage> CustomWidgetView::localImage(const QString& typed)
{
    if (auto it = m_images.constFind(typed); it != m_images.constEnd())
        return *it;
    // Only a file the user chose for this widget, or one in the picture
    // folder, is ever opened; any other path shows the "photo" symbol.
    const std::optional<QString> allowed = m_shown ? CustomFileSource::picturePath(m_shown->id, typed) : std::nullopt;
    if (!allowed)
        return std::nullopt;
    const QString path = *allowed;
    if (picture()) {
        // A still is taken once: the picture is read before it is drawn.
        const auto img = readLocalPicture(path);
        m_images.insert(typed, img);
        return img;
    }
    if (!m_loading.contains(typed) && m_images.size() < 32) {
        m_loading.insert(typed);
        auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, typed] {
            m_loading.remove(typed);
            m_images.insert(typed, watcher->result());
            watcher->deleteLater();
            relayout();
        });
        watcher->setFuture(QtConcurrent::run([path] { return readLocalPicture(path); }));
    }
    return std::nullopt;
}

// What a tile showed at its last layout: its definition's facts, the state
// of its sources, every text and number its elements show, the documents,
// the app values, the time at the unit it shows. A tick that leaves all of
// these as they were lays nothing out.
struct CustomWidgetView::Shown {
    std::shared_ptr<const CustomWidgetReads::Facts> facts;
    bool answered = false;
    std::optional<QString> error;
    bool needsFile = false;
    QStringList texts;
    QList<std::optional<double>> numbers;
    std::optional<CustomJSON> data;
    QHash<QString, CustomJSON> named;
    std::optional<QString> dataError;
    CustomAppValues app;
    qint64 second = 0, minute = 0;
    QDate day;
    quint64 history = 0;
    int pictures = 0;
    bool operator==(const Shown&) const = default;
};

std::shared_ptr<const CustomWidgetView::Shown> CustomWidgetView::shownNow(const CustomWidgetDefinition& def,
                                                                          bool answered,
                                                                          const std::optional<QString>& error,
                                                                          bool needsFile, const QDateTime& at) const
{
    auto k = std::make_shared<Shown>();
    // Only the rows a tile of this size can draw: a tick costs what it shows.
    k->facts = CustomWidgetReads::drawnFacts(def, m_size);
    const CustomWidgetReads::Facts& f = *k->facts;
    k->answered = answered;
    k->error = error;
    k->needsFile = needsFile;
    k->texts.reserve(f.templates.size());
    for (const QString& t : f.templates)
        k->texts.append(CustomTokens::render(t, m_bag));
    for (const CustomWidgetReads::Facts::Numbered& n : f.numbered)
        k->numbers.append(CustomTokens::number(n.path, n.text, m_bag));
    for (const QString& token : f.itemTokens)
        k->numbers.append(CustomTokens::number(token, m_bag));
    k->data = m_bag.data;
    k->named = m_bag.named;
    k->dataError = m_bag.dataError;
    k->app = m_bag.app;
    // Every bag holds every timer; a tile follows only those it shows (a
    // running timer elsewhere would lay it out each second), in whole seconds.
    const bool readsTimers = f.groups.contains(QStringLiteral("timer"));
    for (auto it = k->app.timers.begin(); it != k->app.timers.end();) {
        if (!readsTimers && !f.timerLengths.contains(it.key())) {
            it = k->app.timers.erase(it);
            continue;
        }
        it->seconds = std::floor(it->seconds);
        ++it;
    }
    const qint64 seconds = at.toSecsSinceEpoch();
    if (f.showsSeconds)
        k->second = seconds;
    if (f.listsEntries)
        k->minute = seconds / 60;
    k->day = at.toLocalTime().date();
    if (!f.sparklines.isEmpty() && m_sources.runtime)
        k->history = m_sources.runtime->historyRevision();
    if (f.showsPictures && m_env.services.remoteImages)
        k->pictures = m_env.services.remoteImages()->revision();
    return k;
}

// What a tile's values are worked out from, beside the definition: the
// runtime's count for what the tile reads, the preferences (the hosts and
// files allowed) and the time at the finest unit shown. The same inputs give
// the same values: a tick that changes none of them works nothing out.
struct CustomWidgetView::Inputs {
    std::shared_ptr<const CustomWidgetReads::Facts> facts;
    quint64 runtime = 0, preferences = 0;
    qint64 time = 0;
    int pictures = 0;
    bool operator==(const Inputs&) const = default;
};

std::optional<CustomWidgetView::Inputs> CustomWidgetView::inputsNow(const CustomWidgetDefinition& def,
                                                                    const QDateTime& at) const
{
    if (picture() || !m_sources.runtime)
        return std::nullopt;
    Inputs in;
    in.facts = CustomWidgetReads::drawnFacts(def, m_size);
    const CustomWidgetReads::Facts& f = *in.facts;
    in.preferences = Preferences::standard().revision();
    if (f.followsClock) {
        // Its values may change from one moment to the next, and with anything the runtime holds.
        in.runtime = m_sources.runtime->revision();
        in.time = at.toMSecsSinceEpoch();
    } else {
        in.runtime = m_sources.runtime->revision(def);
        in.time = f.listsEntries ? at.toSecsSinceEpoch() / 60 : at.toLocalTime().date().toJulianDay();
    }
    if (f.showsPictures && m_env.services.remoteImages)
        in.pictures = m_env.services.remoteImages()->revision();
    return in;
}

QHash<QUuid, QString> CustomWidgetView::timerClocks(const CustomWidgetReads::Facts& facts) const
{
    QHash<QUuid, QString> out;
    if (picture() || facts.timers.isEmpty())
        return out;
    CustomDrawContext c;
    c.values = m_bag;
    c.stores = m_sources.stores;
    for (const CustomElement& e : facts.timers)
        out.insert(e.id, CustomFilters::clock(CustomControls::timerState(e, c).seconds));
    return out;
}

bool CustomWidgetView::retimeInPlace(const Shown& shown, QRegion& changed)
{
    if (m_state != State::rows || !m_shownKey || shown.facts != m_shownKey->facts || shown.facts->showsClockFace
        || m_motion.isMoving())
        return false;
    // Only running timers' seconds moved, short of their end; a stopped one reads as it did.
    Shown same = shown;
    same.second = m_shownKey->second;
    for (auto it = same.app.timers.begin(); it != same.app.timers.end(); ++it) {
        const auto was = m_shownKey->app.timers.constFind(it.key());
        if (was != m_shownKey->app.timers.constEnd() && was->running && it->running && it->seconds > 0)
            it->seconds = was->seconds;
    }
    if (!(same == *m_shownKey))
        return false;
    const QHash<QUuid, QString> clocks = timerClocks(*shown.facts);
    if (clocks.size() != m_timerClocks.size())
        return false;
    // A second that moves no timer's figures (they round otherwise) changes nothing drawn.
    for (auto it = clocks.cbegin(); it != clocks.cend(); ++it) {
        const QString was = m_timerClocks.value(it.key());
        if (was == *it)
            continue;
        // A timer another row shows in its place (a choice's) lies nowhere: the tile is laid out.
        QRegion reach;
        if (!m_layout.retextOne(was, *it, &reach))
            return false;
        changed |= reach;
        // Its button tells the time it shows.
        if (m_taps)
            for (auto tap = m_taps->taps.begin(); tap != m_taps->taps.end(); ++tap)
                if (tap->value.endsWith(was)) {
                    tap->value = tap->value.left(tap->value.size() - was.size()) + *it;
                    if (DrawnButtonArea* a = m_areas->value(tap.key()))
                        a->setAccessibleDescription(tap->value);
                }
    }
    m_timerClocks = clocks;
    return true;
}

bool CustomWidgetView::showsInPlace(const CustomWidgetDefinition& def,
                                    const std::shared_ptr<const CustomWidgetReads::Facts>& facts)
{
    if (facts == m_inPlaceFacts)
        return m_inPlace;
    m_inPlaceFacts = facts;
    // Conditions, colour rules, filters, items and actions read values a
    // layout works out on its own; alerts show notices.
    bool ok = !facts->hasAlerts;
    for (const CustomRow& row : def.allRows()) {
        if (!ok)
            break;
        ok = !row.showIf;
        for (const CustomElement& e : row.elements) {
            if (!ok || e.showIf || (e.rules && !e.rules->isEmpty()) || e.filter || e.action || e.items) {
                ok = false;
                break;
            }
            switch (e.type) {
            case CustomElementType::text:
            case CustomElementType::value:
            case CustomElementType::gauge:
            case CustomElementType::bar:
            case CustomElementType::halfgauge:
            case CustomElementType::sparkline:
            case CustomElementType::spacer:
            case CustomElementType::divider: break;
            case CustomElementType::icon: ok = !e.symbol || !e.symbol->contains(QLatin1Char('{')); break;
            default: ok = false; break;
            }
        }
    }
    m_inPlace = ok;
    return ok;
}

bool CustomWidgetView::reshowInPlace(const Shown& shown, QRegion& changed)
{
    if (m_state != State::rows || !m_shownKey || !m_shown || !m_built || shown.facts != m_shownKey->facts
        || picture() || allowsMotion() || m_motion.isMoving() || !showsInPlace(*m_shown, shown.facts))
        return false;
    // Only the readings' texts, numbers and histories moved.
    Shown same = shown;
    same.texts = m_shownKey->texts;
    same.numbers = m_shownKey->numbers;
    same.history = m_shownKey->history;
    if (!(same == *m_shownKey))
        return false;
    CustomDrawContext c;
    c.values = m_bag;
    const auto cell = [this](const QString& place, const char* what) {
        return std::dynamic_pointer_cast<CustomValueMotion>(
            m_motion.existing(QStringLiteral("custom.move.") + place + QLatin1Char('.') + QLatin1String(what)));
    };
    // A text laid on one line takes a string of its width, spaced alike: a
    // fresh layout would lay it the same.
    const auto retext = [this](const QString& was, const QString& now, QRegion* reach) {
        if (was == now)
            return true;
        const QChar space(QLatin1Char(' ')), line(QLatin1Char('\n'));
        return was.size() == now.size() && was.contains(space) == now.contains(space) && !was.contains(line)
            && !now.contains(line) && m_layout.retextOne(was, now, reach);
    };
    // The figures given new values, with how far past their place they paint:
    // antialiasing; a dial's round caps half its arc's width (a tenth of its
    // side) below it; a sparkline's last dot its radius.
    std::vector<std::pair<const CustomValueMotion*, std::function<double(const QRectF&)>>> redrawn;
    for (auto it = m_built->cbegin(); it != m_built->cend(); ++it) {
        const CustomElement& e = it->element;
        switch (e.type) {
        case CustomElementType::text:
        case CustomElementType::value: {
            QString now = e.type == CustomElementType::text ? CustomTokens::render(e.text.value_or(QString()), m_bag)
                                                            : CustomElementView::formattedValue(e, c);
            now.truncate(CustomRowsView::maxTextDrawn);
            const auto move = cell(it.key(), "text");
            QRegion reach;
            if (!move || !retext(move->text(), now, &reach))
                return false;
            changed |= reach;
            move->setText(now);
            break;
        }
        case CustomElementType::gauge:
        case CustomElementType::bar:
        case CustomElementType::halfgauge: {
            const auto move = cell(it.key(), "fraction");
            if (!move)
                return false;
            const quint64 was = move->changes();
            if (e.type == CustomElementType::halfgauge) {
                // The label lies inside the dial's place, which repaints whole.
                const QString label = e.text ? CustomTokens::render(*e.text, m_bag) : QString();
                if (label.size() > 200 || !retext(move->label(), label, nullptr))
                    return false;
                move->setLabel(label);
            }
            move->setValues({CustomElementView::fraction(e, c)});
            if (move->changes() != was)
                redrawn.emplace_back(move.get(), [dial = e.type == CustomElementType::halfgauge](const QRectF& r) {
                    return dial ? 0.05 * r.width() + 2 : 2.0;
                });
            break;
        }
        case CustomElementType::sparkline: {
            const auto move = cell(it.key(), "history");
            if (!move || !m_sources.runtime)
                return false;
            const quint64 was = move->changes();
            move->keepValues(m_sources.runtime->history(CustomWidgetRuntime::historyKey(*m_shown, it->row, it->index), e.span));
            if (move->changes() != was)
                redrawn.emplace_back(move.get(), [](const QRectF&) { return 4.0; });
            break;
        }
        default: break;
        }
    }
    for (const auto& [move, reach] : redrawn)
        for (const QRectF& r : m_layout.placesOfParts(
                 [move](const kit::AnimatedPart& part) { return CustomMotion::draws(part, move); })) {
            const double m = reach(r);
            changed |= r.adjusted(-m, -m, m, m).toAlignedRect();
        }
    return true;
}

void CustomWidgetView::relayout() { layOut(true); }

void CustomWidgetView::refresh() { layOut(false); }

void CustomWidgetView::layOut(bool force)
{
    if (m_inRelayout)
        return;
    m_inRelayout = true;
    const auto done = qScopeGuard([this] { m_inRelayout = false; });
    const Theme theme = TileTheme::resolve(m_env);
    const bool uniformStore = m_env.themeStore && m_env.themeStore->uniformColors();
    const auto def = definition();
    m_shown = def;
    View body;
    bool waiting = false;
    bool allowing = false;
    WidgetNotice::Content notice;
    notice.theme = theme;
    notice.size = 22;
    if (!def) {
        if (!force && m_state == State::gone && m_shownKey)
            return;
        m_shownKey = std::make_shared<Shown>();
        m_state = State::gone;
        m_message = L(QStringLiteral("custom.gone"), QStringLiteral("This widget was deleted."));
        notice.symbol = knownSymbol(QStringLiteral("questionmark.square.dashed"));
        notice.message = m_message;
        body = WidgetNotice(notice).body();
    } else {
        const QDateTime at = now();
        if (!picture() && m_sources.runtime) {
            if (m_context.customHeldSourcesOnly) {
                // Local readings stay live; the sources are asked by the editor's check and test only.
                CustomWidgetDefinition local = *def;
                local.source.reset();
                local.extraSources.reset();
                m_sources.runtime->refresh(local, at);
            } else {
                m_sources.runtime->refresh(*def, at);
            }
        }
        if (!picture())
            advanceElements(*def, at);
        auto inputs = inputsNow(*def, at);
        if (!force && inputs && m_inputs && *inputs == *m_inputs && m_shownKey)
            return;
        m_inputs = inputs ? std::make_shared<const Inputs>(std::move(*inputs)) : nullptr;
        if (picture()) {
            m_bag = pictured(m_context.customLabValues ? *m_context.customLabValues : CustomValueBag::preview(at), *def);
        } else if (m_sources.runtime) {
            m_bag = m_sources.runtime->bag(*def, at);
        } else {
            m_bag = CustomValueBag::empty(at);
        }
        std::optional<CustomWidgetRuntime::SourceState> state;
        if (!picture() && m_sources.runtime)
            state = m_sources.runtime->sourceState(*def);
        // The editor's preview asks nothing itself: a host waiting for a yes is only not yet read there.
        if (state && state->needsHost && !state->json && m_context.customHeldSourcesOnly)
            state.reset();
        const bool choices = !CustomWidgetReads::facts(*def)->choiceOptions.isEmpty();
        auto shown = shownNow(*def, state && state->json, state ? state->error : std::nullopt,
                              state && state->needsFile, at);
        if (!force && m_shownKey && *shown == *m_shownKey)
            return;
        QRegion changed;
        bool inPlace = !force && retimeInPlace(*shown, changed);
        if (!force && !inPlace) {
            changed = QRegion();
            inPlace = reshowInPlace(*shown, changed);
        }
        if (inPlace) {
            m_shownKey = std::move(shown);
            // Only what was written in place paints otherwise.
            repaintInPlace(changed & rect());
            return;
        }
        m_shownKey = std::move(shown);
        // A tile drawn again each second (a clock face, a timer) is painted as
        // one picture on a pool thread, as the built-in clocks are: painted
        // here, each large fill of its face would hand its rows to the pool
        // and wait, dozens of wakes a second. Others paint in place. Its
        // rounded cells hand their layers to the pool from 32 lines each, one
        // hand-off a cell: a second's repaint that tall (three small faces
        // in a row) hands off once for them all.
        setPaintsInPool(m_shownKey->facts->showsSeconds, 32);
        if (def->rows.isEmpty()) {
            m_state = State::empty;
            m_message = L(QStringLiteral("custom.empty"), QStringLiteral("Nothing to show yet."));
            notice.symbol = knownSymbol(def->symbol);
            notice.message = m_message;
            body = WidgetNotice(notice).body();
        } else if (!picture() && state && !state->json && state->error && !choices) {
            m_state = State::failure;
            m_message = *state->error;
            notice.symbol = knownSymbol(state->needsFile ? QStringLiteral("doc.badge.ellipsis")
                                                         : QStringLiteral("antenna.radiowaves.left.and.right.slash"));
            notice.message = m_message;
            if (state->needsHost) {
                // The user's one yes for this widget and this host, on the tile itself.
                allowing = true;
                notice.symbol = knownSymbol(QStringLiteral("network"));
                notice.actionTitle = L(QStringLiteral("custom.host.allowButton"), QStringLiteral("Allow"));
                QPointer<CustomWidgetView> self(this);
                const CustomWidgetDefinition asked = *def;
                notice.action = [self, asked] {
                    if (!self)
                        return;
                    for (const CustomSource& s : asked.allSources())
                        if (!s.file && CustomHostAccess::homeHost(s.url))
                            CustomHostAccess::confirm(asked.id, s.url);
                    qCInfo(lcCustomControls, "A custom widget may now ask its host on this computer's network.");
                    if (self->m_sources.runtime)
                        self->m_sources.runtime->forceReload(asked);
                    QMetaObject::invokeMethod(self, [self] { if (self) self->relayout(); }, Qt::QueuedConnection);
                };
                const QString key = m_message + QLatin1Char('|') + theme.textPrimary.toQColor().name(QColor::HexArgb);
                if (!m_allow || m_allowKey != key) {
                    delete m_allow;
                    m_allow = new WidgetNotice(notice, this);
                    m_allow->setObjectName(QStringLiteral("customAllowHost"));
                    m_allow->setGeometry(rect());
                    m_allow->show();
                    m_allowKey = key;
                }
            } else {
                body = WidgetNotice(notice).body();
            }
        } else if (!picture() && (!state || !state->json) && !def->allSources().isEmpty() && !choices) {
            m_state = State::loading;
            m_message.clear();
            waiting = true;
            if (!m_waiting) {
                WidgetWaiting::Content w;
                w.symbol = knownSymbol(def->symbol);
                w.theme = theme;
                w.size = 22;
                m_waiting = new WidgetWaiting(w, m_env, this);
                m_waiting->setGeometry(rect());
                m_waiting->show();
            }
        } else {
            m_state = State::rows;
            m_message.clear();
            CustomDrawContext c;
            c.definition = *def;
            c.size = m_size;
            c.values = m_bag;
            // Accent texts and controls read on the pane the host measured.
            c.accent = CustomPalette::accentOn(accentColor(*def, theme, uniformStore), theme.surface.toQColor());
            c.theme = theme;
            c.uniformColors = uniformStore && (!def->background || def->background->isEmpty());
            c.stale = state && state->error;
            c.demo = picture();
            c.motion = allowsMotion();
            if (!picture())
                c.moves = &m_motion;
            c.filmRows = m_context.customFilmRows;
            c.editorCanvas = m_context.customEditorCanvas;
            if (!picture() && m_sources.runtime) {
                CustomWidgetRuntime* rt = m_sources.runtime;
                c.history = [rt](const QString& key, const std::optional<QString>& span) { return rt->history(key, span); };
            }
            c.localImage = [this](const QString& path) { return localImage(path); };
            if (!m_listMemo)
                m_listMemo = std::make_shared<CustomLists::Memo>();
            ++m_listMemo->layout;
            c.listMemo = m_listMemo;
            m_built.reset();
            if (!picture()) {
                m_built = std::make_shared<QHash<QString, CustomDrawContext::Built>>();
                c.built = m_built;
            }
            m_taps.reset();
            if (!picture()) {
                m_taps = std::make_shared<CustomTaps>();
                c.taps = m_taps;
                c.stores = m_sources.stores;
                c.runtime = m_sources.runtime;
                c.scrolled = [this](const QUuid& id) { return m_scrolled.value(id, 0); };
                c.scrollTo = [this](const QUuid& id, qsizetype first) {
                    if (m_scrolled.value(id, 0) == first)
                        return;
                    m_scrolled.insert(id, first);
                    qCInfo(lcCustomControls).noquote() << QStringLiteral("Custom list shows from entry %1").arg(first + 1);
                    // Queued: the step comes from inside a receiver this layout hands a new step function.
                    if (!std::exchange(m_scrollRelayoutQueued, true))
                        QMetaObject::invokeMethod(this, [this] {
                            m_scrollRelayoutQueued = false;
                            relayout();
                        }, Qt::QueuedConnection);
                };
            }
            if (!picture() && m_env.services.remoteImages) {
                RemoteImageCache* (*cache)() = m_env.services.remoteImages;
                c.webImage = [cache](const QString& address) { return cache()->image(address); };
            }
            // The host insets the content by 10 points: this view is given the tile room.
            body = CustomRowsView(std::move(c)).body();
            if (def->background && !def->background->isEmpty()) {
                // Entries are hex colours; anything unreadable gives black as the hex rule says.
                QList<QColor> fills;
                for (const QString& h : *def->background)
                    fills.append(ThemeColor::fromHex(h, 1).toQColor());
                Fill f = fills.size() == 1 ? Fill(fills.first()) : Fill();
                if (fills.size() >= 2) {
                    QGradientStops stops;
                    for (qsizetype i = 0; i < fills.size(); ++i)
                        stops.append({double(i) / double(fills.size() - 1), fills[i]});
                    f = Fill::linear(stops, Unit::TopLeading, Unit::BottomTrailing);
                }
                const double corner = m_env.themeStore ? m_env.themeStore->tileCorner() : 18;
                // A child view cannot paint past its bounds: the fill covers the tile room.
                body = body.background(View(Color(f)).clipShape(Shape::roundedRect(corner), true));
            }
        }
    }
    if (!waiting && m_waiting) {
        delete m_waiting;
        m_waiting = nullptr;
    }
    if (!allowing && m_allow) {
        delete m_allow;
        m_allow = nullptr;
        m_allowKey.clear();
    }
    if (m_allow && lcCustomControls().isInfoEnabled())
        if (const auto button = m_allow->actionFrame()) {
            const QPoint c = m_allow->mapTo(window(), button->center().toPoint());
            qCInfo(lcCustomControls).noquote() << QStringLiteral("Custom control allow at %1,%2 of its window").arg(c.x()).arg(c.y());
        }
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    m_layout.run(body.frame(w, h), size());
    ++m_layouts;
    m_timerClocks = m_state == State::rows && m_shownKey && m_shownKey->facts ? timerClocks(*m_shownKey->facts)
                                                                             : QHash<QUuid, QString>();
    if (m_context.customEditorCanvas && m_context.canvasReport && m_state == State::rows) {
        const QString prefix = QStringLiteral("custom.row.");
        const QString areas = QStringLiteral("custom.canvas.");
        for (const kit::Layout::Frame& f : m_layout.frames()) {
            if (f.id.startsWith(prefix))
                m_context.canvasReport(f.id.mid(prefix.size()).toInt(), f.rect);
            else if (f.id.startsWith(areas) && m_context.canvasAreaReport)
                m_context.canvasAreaReport(f.id.mid(areas.size()).toInt(), f.rect);
        }
    }
    placeClickAreas();
    // A linked tile says what a click does, even when its link is empty.
    const QString help = m_state == State::rows && m_shown && m_shown->link
        ? L(QStringLiteral("custom.link.help"), QStringLiteral("Click to open the linked page"))
        : QString();
    if (toolTip() != help)
        setToolTip(help);
    // A tick that moves nothing shown paints nothing.
    updateIfChanged();
}

void CustomWidgetView::resizeEvent(QResizeEvent* event)
{
    LaidOutTileView::resizeEvent(event);
    if (m_waiting)
        m_waiting->setGeometry(rect());
    if (m_allow)
        m_allow->setGeometry(rect());
    relayout();
}

void CustomWidgetView::openLink(const CustomWidgetDefinition& def, const CustomValueBag& values) const
{
    if (!def.link)
        return;
    const QString link = def.link->trimmed();
    if (link.isEmpty())
        return;
    CustomActionRunner::openAddress(link, values, def, m_sources.stores ? &m_sources.stores->variables() : nullptr);
}

void CustomWidgetView::mousePressEvent(QMouseEvent* event)
{
    // A control's press is the control's: its release, passed up here, is no tap on the tile.
    m_pressedHere = event->button() == Qt::LeftButton && !dynamic_cast<DrawnButtonArea*>(childAt(event->position().toPoint()));
    LaidOutTileView::mousePressEvent(event);
}

void CustomWidgetView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = std::exchange(m_pressedHere, false);
    if (tapped && !picture() && m_state == State::rows && m_shown && event->button() == Qt::LeftButton)
        openLink(*m_shown, m_bag);
    LaidOutTileView::mouseReleaseEvent(event);
}

} // namespace qv
