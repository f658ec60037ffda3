/*
 * Turns a typed wish into a widget in one of two ways: a build awaited on the port, or a prompt
 * put on the clipboard whose answer is pasted back. Both end in show(), which clears the history
 * and works out the design variants. Later edits pass through step(), which records undo, while
 * shown() decides what is displayed or added. A generation counter lets a stopped or replaced
 * build finish without touching the state. Views follow changed() for the state and
 * resultChanged() for a replaced result.
 */
#include "CustomAIWishBarModel.h"

#include "CustomEditorServices.h"
#include "custom/builder/CustomAIDressing.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/looks/CustomLooks.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "platform/PasteboardSource.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariantList>

Q_LOGGING_CATEGORY(lcWishBar, "quorvane.ui.wishbar")

namespace qv {

namespace {

const QString recentWishesKey = QStringLiteral("quorvane.custom.recentWishes");

// The wish with the phrase naming a look taken out, as the designer and the
// builder are given it: trimmed of spaces, commas, semicolons and full stops,
// and double spaces made single (one pass).
QString withoutLookPhrase(const QString& wish)
{
    // A wish with no look phrase comes back untouched, outer spaces included. A wish that is
    // nothing but the phrase comes back empty.
    const std::optional<CustomAIDressing::LookPhrase> phrase = CustomAIDressing::lookPhrase(wish);
    if (!phrase)
        return wish;
    QString out = wish;
    out.remove(phrase->start, phrase->length);
    auto strip = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('.');
    };
    // Only the ends are trimmed. Taking "in neon" out of "Clock, in neon, with date" leaves ", ,"
    // in the middle.
    qsizetype from = 0;
    qsizetype to = out.size();
    while (from < to && strip(out.at(from)))
        ++from;
    while (to > from && strip(out.at(to - 1)))
        --to;
    out = out.mid(from, to - from);
    out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return out;
}

// The plain layout designed() falls back on when the asked position has no variant.
CustomAIDesigner::Options directOptions(CustomDesignDetail detail)
{
    CustomAIDesigner::Options o;
    o.detail = detail;
    o.arrangement = CustomAIDesigner::Arrangement::cards;
    o.palette = CustomAIDesigner::Palette::normal;
    return o;
}

// What designSource() returns while there is no base widget; each call makes a new id.
CustomWidgetDefinition blankSource()
{
    CustomWidgetDefinition d;
    d.schema = 6;
    d.id = QUuid::createUuid();
    d.symbol = QStringLiteral("star");
    d.sizes = {WidgetSize::small};
    return d;
}

} // namespace

// Members are initialised in declaration order, so m_options must stay declared before m_port, and
// m_port before m_availability. The port is read from m_options because the parameter has been
// moved from.
CustomAIWishBarModel::CustomAIWishBarModel(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_port(m_options.port ? m_options.port : &CustomAIWishPort::current())
    , m_availability(m_port->availability())
{
    // The availability changes in place, so the field keeps its text and focus.
    QPointer<CustomAIWishPort> port(m_port);
    connect(m_port, &CustomAIWishPort::availabilityChanged, this, [this, port] {
        if (port)
            setAvailability(port->availability());
    });
}

CustomAIWishBarModel::~CustomAIWishBarModel() = default;

QColor CustomAIWishBarModel::violet() { return QColor::fromRgbF(0.55f, 0.42f, 1.0f); }
QColor CustomAIWishBarModel::teal() { return QColor::fromRgbF(0.31f, 0.82f, 0.77f); }
QColor CustomAIWishBarModel::pink() { return QColor::fromRgbF(0.96f, 0.45f, 0.71f); }
QColor CustomAIWishBarModel::green() { return QColor::fromRgbF(0.29f, 0.82f, 0.54f); }

// A pasteboard given in the options wins. Otherwise the system one is made on first use and kept
// by the model.
platform::PasteboardSource& CustomAIWishBarModel::pasteboard()
{
    if (m_options.pasteboard)
        return *m_options.pasteboard;
    if (!m_ownPasteboard)
        m_ownPasteboard = std::make_unique<platform::SystemPasteboard>();
    return *m_ownPasteboard;
}

// Can be null, so callers test it before noting an import.
CustomEditorCheckup* CustomAIWishBarModel::checkup() const
{
    return m_options.checkup ? m_options.checkup : CustomEditorServices::shared().checkup;
}

void CustomAIWishBarModel::setAvailability(Availability availability)
{
    if (availability == m_availability)
        return;
    m_availability = availability;
    emit changed();
}

void CustomAIWishBarModel::setWish(const QString& wish)
{
    // size() counts UTF-16 units and a grapheme takes at least one, so a text within the limit by
    // size() is within it in graphemes too and needs no cut. The cut text is what gets compared,
    // so typing on past the limit emits nothing.
    const QString held = wish.size() > longestWish ? Graphemes::atMost(wish, longestWish).text : wish;
    if (held == m_wish)
        return;
    m_wish = held;
    emit changed();
}

void CustomAIWishBarModel::setChange(const QString& change)
{
    const QString held = change.size() > longestWish ? Graphemes::atMost(change, longestWish).text : change;
    if (held == m_change)
        return;
    m_change = held;
    emit changed();
}

void CustomAIWishBarModel::setComparing(bool comparing)
{
    // Comparing shows the last undo entry, so it needs one. With no history even switching off is
    // refused here, which is why undo() clears the flag itself when it takes the last entry.
    if (m_undo.isEmpty() || comparing == m_comparing)
        return;
    m_comparing = comparing;
    emit changed();
}

// Outer spaces do not count: "  ab " is too short, "abc" is enough.
bool CustomAIWishBarModel::acts(const QString& text)
{
    return Graphemes::count(text.trimmed()) >= 3;
}

// --- Flows ---

void CustomAIWishBarModel::go()
{
    m_problem.reset();
    m_finished = false;
    if (ready())
        build();
    else
        copyPrompt();
    // build() may return without emitting, for instance on a two-letter wish, yet the problem and
    // the finished flag are already cleared above.
    emit changed();
}

void CustomAIWishBarModel::build(const std::optional<QString>& wish)
{
    // The length rule applies only to the field's text. again() and applyChange() pass a wish of
    // their own, which is used as it is, even when the field is empty.
    if (!wish && !acts(m_wish))
        return;
    if (m_building)
        return;
    if (!m_port->canConverse()) {
        m_problem = m_port->explanation(m_port->availability());
        emit changed();
        return;
    }
    m_building = Step::writing;
    // Gives this build its own number. stop() raises the counter as well, so a coroutine holding
    // an older number knows its outcome is no longer wanted.
    const int generation = ++m_generation;
    const QString asked = wish ? *wish : m_wish;
    emit changed();
    runBuild(generation, asked); // runs on by itself; its frame outlives the task object
}

// The wish is taken by value because the coroutine outlives the caller's string; a reference would
// dangle after the first suspension. The model may be gone by then too, hence the QPointer in
// place of this.
QCoro::Task<void> CustomAIWishBarModel::runBuild(int generation, QString wish)
{
    QPointer<CustomAIWishBarModel> self(this);
    QPointer<CustomAIWishPort> port(m_port);
    // Only the port gets the shortened wish. show() below gets the full one, so designWish() can
    // still hand the look phrase to the designer.
    const QString cleaned = withoutLookPhrase(wish);
    // Late steps of a stopped or older build are dropped, so they cannot mark the bar building again.
    auto progress = [self, generation](Step step, int) {
        if (!self || generation != self->m_generation || !self->m_building)
            return;
        // A step reported twice emits changed() once.
        if (self->m_building == step)
            return;
        self->m_building = step;
        emit self->changed();
    };
    const CustomAIWishPort::Result outcome = co_await m_port->build(cleaned, progress);
    // self has to be tested first, as the other two conditions read its members. Example: build 4
    // is stopped, the counter goes to 5, and the outcome of 4 ends here.
    if (!self || generation != self->m_generation || !self->m_building)
        co_return; // stopped, closed, or a newer build decides
    self->m_building.reset();
    if (const auto* failure = std::get_if<CustomAIWishPort::Failure>(&outcome)) {
        // Advice on rewording is added only when the build ran but gave no widget; other failures
        // show their message alone.
        if (failure->kind == CustomAIWishPort::Failure::Kind::noWidget)
            self->m_problem = failure->message + QLatin1Char(' ')
                + L(QStringLiteral("custom.build.tryWords"),
                    QStringLiteral("Try it in other words, or use the prompt below with a bigger assistant."));
        else
            self->m_problem = failure->message;
        qCInfo(lcWishBar, "A build on the model server gave no widget.");
        emit self->changed();
        co_return;
    }
    CustomAIWishPort::Outcome made = std::get<CustomAIWishPort::Outcome>(outcome);
    // The new id comes before noteImport(), which files the repairs under it. designed(), fix()
    // and refine() keep that id, so the note goes on matching the widget.
    made.widget.id = QUuid::createUuid();
    if (CustomEditorCheckup* c = self->checkup())
        c->noteImport(made.widget.id, made.repairs, made.note);
    // Set before show(), whose changed() then announces these two along with the result.
    self->m_finished = true;
    self->m_wish.clear();
    self->show(made.widget, wish, true);
}

void CustomAIWishBarModel::stop()
{
    if (!m_building)
        return;
    // Raised before the port is told to stop, so a build that resumes during that call already
    // finds itself outdated.
    ++m_generation;
    m_building.reset();
    m_port->stop();
    emit changed();
}

QString CustomAIWishBarModel::prompt(const QString& wish) const
{
    return prompt(*m_port, wish, m_options.localeName);
}

// An empty name means the app's own locale. The test is a prefix without regard to case, so "de",
// "de_AT" and "DE-ch" all count.
bool CustomAIWishBarModel::promptIsGerman(const QString& localeName)
{
    const QString name = localeName.isEmpty() ? Localization::localeName() : localeName;
    return name.toLower().startsWith(QLatin1String("de"));
}

QString CustomAIWishBarModel::prompt(const CustomAIWishPort& port, const QString& wish, const QString& localeName)
{
    const bool german = promptIsGerman(localeName);
    QString text = port.promptTemplate(german);
    const QString trimmed = wish.trimmed();
    // With no wish the template goes out with its placeholder still in it, so the prompt can be
    // copied from an empty field.
    if (trimmed.isEmpty())
        return text;
    text.replace(CustomAIWishPort::placeholder(german), trimmed);
    return text;
}

void CustomAIWishBarModel::copyPrompt()
{
    pasteboard().writeText(prompt(m_wish));
    // Makes note() explain the way back with Paste answer; a successful paste() clears it.
    m_copied = true;
    emit changed();
}

std::variant<CustomWidgetImporter::Outcome, QString> CustomAIWishBarModel::pastedAnswer(platform::PasteboardSource& pasteboard)
{
    // Read once: what is checked is what is imported.
    const std::optional<QString> text = pasteboard.text();
    if (!text || text->isEmpty())
        return L(QStringLiteral("custom.ai.empty"), QStringLiteral("The clipboard is empty. Copy the assistant's whole answer first."));
    CustomWidgetImporter::Options options;
    options.strict = false;
    options.clampSchema = true;
    CustomWidgetImporter::Outcome outcome = CustomWidgetImporter::read(*text, options);
    // An outcome is returned only when it holds a widget, so paste() may dereference it unchecked.
    // Otherwise the text for the message line is returned.
    if (!outcome.widget)
        return outcome.failure.value_or(QString()) + QLatin1Char(' ')
            + L(QStringLiteral("custom.ai.retry"),
                QStringLiteral("Ask the assistant for the widget as one JSON code block and copy all of it."));
    return outcome;
}

void CustomAIWishBarModel::paste()
{
    auto pasted = CustomAIWishBarModel::pastedAnswer(pasteboard());
    // A failed paste changes only the message; the wish, the result and its history stay.
    if (auto* problem = std::get_if<QString>(&pasted)) {
        m_problem = *problem;
        emit changed();
        return;
    }
    CustomWidgetImporter::Outcome outcome = std::move(std::get<CustomWidgetImporter::Outcome>(pasted));
    CustomWidgetDefinition widget = CustomAIDressing::dressed(*outcome.widget, m_wish);
    // Always a new id: no confirmation of the answer's own id carries over.
    widget.id = QUuid::createUuid();
    if (CustomEditorCheckup* c = checkup())
        c->noteImport(widget.id, outcome.repairs, outcome.note);
    m_problem.reset();
    m_finished = true;
    m_copied = false;
    // After applyChange() has copied a change prompt, m_resultWish already holds the changed wish,
    // and the answer is shown under that one.
    show(widget, m_resultWish.isEmpty() ? m_wish : m_resultWish, false);
    // Has to follow show(), whose wish parameter can refer to m_wish itself.
    m_wish.clear();
    emit changed();
}

// Starts a result afresh: the old history, look and variant choice go. With design set, variant 0
// becomes the result; without it the widget is shown as it came, though variants are still
// prepared for picking.
void CustomAIWishBarModel::show(const CustomWidgetDefinition& widget, const QString& wish, bool design)
{
    if (!m_options.snapshot)
        m_port->remember(wish);
    // The base, wish, look and detail must be in place before variants() below, since
    // designSource() and designWish() read them.
    m_base = widget;
    m_resultWish = wish;
    m_lookID.reset();
    m_change.clear();
    m_undo.clear();
    m_redo.clear();
    m_comparing = false;
    m_variantIndex = 0;
    m_detail = CustomAIDesigner::detailLevel(wish).value_or(CustomDesignDetail::detailed);
    m_appDesigned = design;
    m_designs = CustomAIDesigner::variants(designSource(), designWish(), m_detail);
    setResult(design ? designed(0) : std::optional<CustomWidgetDefinition>(widget), false);
    emit changed();
}

void CustomAIWishBarModel::runPicturePreset(const std::optional<QString>& value)
{
    if (!m_options.snapshot || m_result || !value)
        return;
    // The value is a template name with an optional look after a colon: "a:b" picks template a and
    // look b.
    const QStringList pieces = value->split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return;
    const std::optional<CustomWidgetTemplates::Template> found = CustomWidgetTemplates::find(pieces.first());
    if (!found)
        return;
    show(found->make(), found->title, true);
    // Set after show(), which clears the look. This marks the look without designing the result
    // again.
    if (pieces.size() > 1)
        m_lookID = pieces.at(1);
    else
        m_lookID.reset();
    emit changed();
}

// --- Design ---

QString CustomAIWishBarModel::designWish() const
{
    // A picked look replaces the one named in the wish, so the phrase is taken out to keep the two
    // from competing.
    if (m_lookID)
        return withoutLookPhrase(m_resultWish);
    return m_resultWish;
}

CustomWidgetDefinition CustomAIWishBarModel::designSource() const
{
    if (!m_base)
        return blankSource();
    if (m_lookID) {
        // An id that names no look falls through to the plain base.
        if (const std::optional<CustomLook> look = CustomLooks::named(*m_lookID))
            return CustomLooks::apply(*look, *m_base);
    }
    return *m_base;
}

std::optional<CustomWidgetDefinition> CustomAIWishBarModel::designed(int position) const
{
    if (!m_base)
        return std::nullopt;
    CustomWidgetDefinition out;
    // A position outside the variants, as with an empty list, is not an error: the widget is then
    // built directly from the source.
    if (position >= 0 && position < m_designs.size()) {
        out = m_designs.at(position).widget;
    } else {
        const CustomWidgetDefinition source = designSource();
        const QString wish = designWish();
        out = CustomAIDesigner::guarded(source, CustomAIDesigner::score(source),
                                        CustomAIDesigner::build(source, wish, directOptions(m_detail),
                                                                CustomAIDesigner::lookFor(source, wish)));
    }
    // Each design takes the base's id, so switching variants does not change which widget this is.
    out.id = m_base->id;
    return out;
}

std::optional<CustomWidgetDefinition> CustomAIWishBarModel::shown() const
{
    if (!m_result)
        return std::nullopt;
    // While comparing, the last undo entry stands in for the result, giving the state before the
    // latest edit.
    const CustomWidgetDefinition& from = (m_comparing && !m_undo.isEmpty()) ? m_undo.last() : *m_result;
    // The look is laid over only widgets shown as they came. Designed ones already carry it, since
    // pickLook() designs them again from a source with the look applied.
    if (!m_appDesigned && m_lookID) {
        if (const std::optional<CustomLook> look = CustomLooks::named(*m_lookID))
            return CustomLooks::apply(*look, from);
    }
    return from;
}

void CustomAIWishBarModel::setResult(std::optional<CustomWidgetDefinition> widget, bool animated)
{
    m_result = std::move(widget);
    emit resultChanged(animated && !m_options.reduceMotion);
}

// The path by which edits enter the history. A widget equal to the result is dropped, so it leaves
// no empty undo step and keeps the redo list.
void CustomAIWishBarModel::step(const std::optional<CustomWidgetDefinition>& widget)
{
    if (!widget || !m_result || *widget == *m_result)
        return;
    m_undo.append(*m_result);
    // At the limit the oldest state is given up. The redo list goes too, as it belongs to the
    // branch just left.
    while (m_undo.size() > historyLimit)
        m_undo.removeFirst();
    m_redo.clear();
    setResult(widget, true);
    emit changed();
}

void CustomAIWishBarModel::pickVariant(int position)
{
    m_variantIndex = position;
    step(designed(position));
    // step() stays silent when the variant equals the result, but the chosen index has changed all
    // the same.
    emit changed();
}

void CustomAIWishBarModel::pickLook(const std::optional<QString>& lookID)
{
    m_lookID = lookID;
    // For a widget shown as it came, the look is applied by shown() alone: the result stays as it
    // is and no undo entry is made.
    if (!m_appDesigned || !m_result) {
        emit changed();
        return;
    }
    m_designs = CustomAIDesigner::variants(designSource(), designWish(), m_detail);
    step(designed(m_variantIndex));
    emit changed();
}

void CustomAIWishBarModel::setDetail(CustomDesignDetail detail)
{
    if (detail == m_detail || !m_base)
        return;
    m_detail = detail;
    m_designs = CustomAIDesigner::variants(designSource(), designWish(), m_detail);
    // Keeps the chosen position, now taken from the newly made variants.
    step(designed(m_variantIndex));
    emit changed();
}

void CustomAIWishBarModel::fix()
{
    if (!m_result || !CustomAIDesigner::inspect(*m_result).fixable)
        return;
    CustomWidgetDefinition fixed = CustomAIDesigner::fixed(*m_result);
    fixed.id = m_result->id;
    step(fixed);
}

void CustomAIWishBarModel::refine(CustomRefinement refinement)
{
    if (!m_result || m_building)
        return;
    CustomWidgetDefinition refined = CustomAIDesigner::refine(*m_result, refinement, m_resultWish);
    refined.id = m_result->id;
    step(refined);
}

void CustomAIWishBarModel::undo()
{
    if (m_undo.isEmpty())
        return;
    // Example: with undo [A, B] and result C, this leaves undo [A], result B and redo [C].
    CustomWidgetDefinition entry = m_undo.takeLast();
    if (!m_result) {
        emit changed();
        return;
    }
    m_redo.append(*m_result);
    // Cleared before setResult(), so listeners calling shown() see the finished state.
    if (m_undo.isEmpty())
        m_comparing = false;
    setResult(std::move(entry), false);
    emit changed();
}

void CustomAIWishBarModel::redo()
{
    if (m_redo.isEmpty())
        return;
    CustomWidgetDefinition entry = m_redo.takeLast();
    if (!m_result) {
        emit changed();
        return;
    }
    // No trimming needed: redo entries come out of m_undo and step() empties m_redo, so moving
    // them back cannot pass historyLimit.
    m_undo.append(*m_result);
    setResult(std::move(entry), false);
    emit changed();
}

void CustomAIWishBarModel::discard()
{
    // Without a base, designed() gives nothing and setDetail() does nothing until the next show().
    m_base.reset();
    m_designs.clear();
    m_undo.clear();
    m_redo.clear();
    m_finished = false;
    m_change.clear();
    setResult(std::nullopt, false);
    emit changed();
}

void CustomAIWishBarModel::applyChange()
{
    if (!acts(m_change))
        return;
    const std::optional<CustomWidgetDefinition> widget = shown();
    if (!widget)
        return;
    const QString change = m_change.trimmed();
    m_problem.reset();
    // Without a ready port the change goes out as a prompt. The result's wish is updated now,
    // because the pasted answer will be shown under it.
    if (!ready()) {
        pasteboard().writeText(prompt(m_port->changePrompt(*widget, change)));
        m_copied = true;
        m_resultWish = m_port->changedWish(m_resultWish, change);
        emit changed();
        return;
    }
    const QString changed = m_port->changedWish(m_resultWish, change);
    m_change.clear();
    emit this->changed();
    build(changed);
}

void CustomAIWishBarModel::addWidget()
{
    if (m_building)
        return;
    const std::optional<CustomWidgetDefinition> widget = shown();
    if (!widget)
        return;
    // The import callback may close the bar and delete this model, so nothing of it is touched
    // afterwards without this check.
    QPointer<CustomAIWishBarModel> self(this);
    if (m_options.onImport)
        m_options.onImport(*widget);
    if (!self)
        return;
    m_finished = false;
    setResult(std::nullopt, false);
    emit changed();
}

void CustomAIWishBarModel::again()
{
    if (m_building || !m_result)
        return;
    build(m_resultWish);
}

// --- Ideas ---

void CustomAIWishBarModel::pickIdea(const Idea& idea)
{
    if (m_building)
        return;
    // Fills the field and asks for focus without building, so the idea can be edited first.
    setWish(idea.wish);
    emit focusWish();
}

void CustomAIWishBarModel::surpriseMe()
{
    if (m_building)
        return;
    setWish(m_port->surprise(m_wish));
    // Builds at once only when the port is ready; otherwise the wish just fills the field and the
    // clipboard is left alone.
    if (ready())
        go();
}

QList<CustomAIWishBarModel::Idea> CustomAIWishBarModel::recentIdeas() const
{
    if (m_options.snapshot)
        return {};
    return recentIdeas(m_options.preferences ? *m_options.preferences : Preferences::standard());
}

QList<CustomAIWishBarModel::Idea> CustomAIWishBarModel::recentIdeas(const Preferences& preferences)
{
    // Only texts count, the first three, each at most 140 characters.
    const QVariant stored = preferences.object(recentWishesKey);
    QList<Idea> out;
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return out;
    const QVariantList list = stored.toList();
    for (const QVariant& entry : list) {
        // Counts the ideas accepted, not the entries read, so skipped entries do not use up one of
        // the three places.
        if (out.size() == 3)
            break;
        if (entry.typeId() != QMetaType::QString)
            continue;
        const QString wish = Graphemes::atMost(entry.toString(), 140).text;
        if (wish.trimmed().isEmpty())
            continue;
        const Graphemes::Cut title = Graphemes::atMost(wish, 28);
        Idea idea;
        idea.id = QStringLiteral("recent") + QString::number(out.size());
        // 28 graphemes are shown whole; 29 become the first 26 and an ellipsis.
        idea.title = title.cut ? Graphemes::prefix(wish, 26) + QChar(0x2026) : wish;
        idea.symbol = QStringLiteral("clock.arrow.circlepath");
        idea.wish = wish;
        out << idea;
    }
    return out;
}

QList<QList<CustomAIWishBarModel::Idea>> CustomAIWishBarModel::chipRows(const QList<Idea>& recent, const QList<Idea>& ideas)
{
    // Ordered from fullest to shortest for fittingRow(). Three recent wishes and eight ideas give
    // rows of 11, 10, 8, 6, 4 and 2 chips; mid() copes with shorter lists.
    return {recent + ideas, recent.mid(0, 2) + ideas, ideas, ideas.mid(0, 6), ideas.mid(0, 4), ideas.mid(0, 2)};
}

// Picks the first row that fits. With spacing 8 and room 300, three chips of 100 need 316 and
// fail, while two need 208 and fit. If none fits the last row is used; no rows at all gives 0,
// which is then not a valid index.
int CustomAIWishBarModel::fittingRow(const QList<QList<qreal>>& rows, qreal spacing, qreal room)
{
    for (int i = 0; i < rows.size(); ++i) {
        qreal w = 0;
        for (qreal x : rows.at(i))
            w += x;
        const qreal gaps = rows.at(i).isEmpty() ? 0 : spacing * (rows.at(i).size() - 1);
        // The small allowance keeps rounding from rejecting a row that fits exactly.
        if (room + 0.01 >= gaps + w)
            return i;
    }
    return rows.isEmpty() ? 0 : int(rows.size()) - 1;
}

QString CustomAIWishBarModel::measureKey(const Idea& idea)
{
    // The title is part of the key because ids such as "recent0" go by position and pass to
    // another wish when the list changes. The control character keeps id and title apart.
    return idea.id + QChar(0x0001) + idea.title;
}

// --- Rules the views share ---

bool CustomAIWishBarModel::buildDimmed() const
{
    // Never dimmed while the port is not ready, as the button then copies the prompt, which works
    // with any wish.
    return !m_building && ready() && !acts(m_wish);
}

bool CustomAIWishBarModel::changeEnabled() const
{
    return !m_building && acts(m_change);
}

int CustomAIWishBarModel::stepPosition(const std::optional<Step>& building, bool finished)
{
    // A running build wins over the finished flag: writing is 0, any other step 1. Finished gives
    // 3, past the last of the three steps, and -1 means none has begun.
    if (building)
        return *building == Step::writing ? 0 : 1;
    return finished ? 3 : -1;
}

int CustomAIWishBarModel::stepPosition() const
{
    return stepPosition(m_building, m_finished);
}

CustomAIWishBarModel::ScoreTone CustomAIWishBarModel::scoreTone(int score)
{
    // Lower bounds are inclusive: 80 is green, 79 orange, 60 orange, 59 red.
    if (score >= 80)
        return ScoreTone::green;
    if (score >= 60)
        return ScoreTone::orange;
    return ScoreTone::red;
}

QColor CustomAIWishBarModel::toneColor(ScoreTone tone)
{
    switch (tone) {
    case ScoreTone::green:
        return green();
    case ScoreTone::orange:
        return QColor::fromRgbF(1.0f, 0.58f, 0.0f);
    case ScoreTone::red:
        break;
    }
    return QColor::fromRgbF(1.0f, 0.23f, 0.19f);
}

QStringList CustomAIWishBarModel::assistantNames() const
{
    QStringList names;
    if (ready()) {
        // The server's own word for its model: plain text on one line, cut.
        QString name = m_port->modelName();
        // Control and format characters become spaces, which simplified() then collapses, so a
        // name with a line break stays on one line. The cut at 24 can end on a space, hence the
        // second trim; a name left empty gets the general label.
        for (QChar& c : name) {
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                c = QLatin1Char(' ');
        }
        name = Graphemes::atMost(name.simplified(), 24).text.trimmed();
        names << (name.isEmpty() ? L(QStringLiteral("custom.wish.localModel"), QStringLiteral("Your model")) : name);
    }
    names << QStringLiteral("ChatGPT") << QStringLiteral("Claude") << QStringLiteral("Gemini");
    return names;
}

QString CustomAIWishBarModel::note() const
{
    // Readiness comes first: once the port is ready, the copied-prompt hint no longer shows.
    if (ready())
        return L(QStringLiteral("custom.wish.noteMac"),
                 QStringLiteral("Built by your model server. No account, and what you type goes only to that server."));
    if (m_copied)
        return L(QStringLiteral("custom.wish.noteCopied"),
                 QStringLiteral("The prompt with your wish is copied. Paste it into ChatGPT, Claude or Gemini, copy the "
                                "whole answer and press Paste answer."));
    return L(QStringLiteral("custom.wish.noteOther"),
             QStringLiteral("Press the button and paste the copied prompt into ChatGPT, Claude or Gemini. Bring the "
                            "answer back with Paste answer."));
}

} // namespace qv
