/*
 * Turns a wish in the user's words into the text a model server gets, opens the dialogues with
 * that server, and cuts a widget definition back to what the wish and its sources support.
 * Availability comes first: unless it is ready no conversation is made, and callers get an empty
 * pointer instead. request() picks cookbook entries by keyword, tidied() removes links, clicks and
 * sources that nothing backs, and salvaged() drops elements that the doctor faulted or whose
 * source is dead. Both work on copies; salvaged() finds elements by row number and index, so its
 * walk must count rows as the doctor does.
 */
#include "CustomAIBuilder.h"

#include "CustomAIPrompt.h"
#include "ModelServerProbe.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/planner/CustomAIPlanCompose.h"
#include "custom/planner/CustomAIPlanHosts.h"
#include "custom/planner/CustomAIPlanRequest.h"
#include "custom/values/CustomValueBag.h"
#include "platform/LanguageRecognizer.h"
#include "platform/ModelServer.h"
#include "services/custom/ServiceHosts.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QObject>
#include <QRegularExpression>
#include <QUrl>

namespace qv::CustomAIBuilder {

// ---- availability ----------------------------------------------------------

QString caseName(Availability a)
{
    switch (a) {
    case Availability::ready: return QStringLiteral("ready");
    case Availability::needsNewerSystem: return QStringLiteral("needsNewerSystem");
    case Availability::switchedOff: return QStringLiteral("switchedOff");
    case Availability::notSupported: return QStringLiteral("notSupported");
    case Availability::preparing: return QStringLiteral("preparing");
    case Availability::unavailable: return QStringLiteral("unavailable");
    }
    return QStringLiteral("unavailable");
}

std::optional<Availability> forcedAvailability()
{
    if (!qEnvironmentVariableIsSet("QVX_AI_AVAILABILITY"))
        return std::nullopt;
    const QString v = qEnvironmentVariable("QVX_AI_AVAILABILITY");
    if (v == QLatin1String("ready"))
        return Availability::ready;
    if (v == QLatin1String("old"))
        return Availability::needsNewerSystem;
    if (v == QLatin1String("off"))
        return Availability::switchedOff;
    if (v == QLatin1String("unsupported"))
        return Availability::notSupported;
    if (v == QLatin1String("preparing"))
        return Availability::preparing;
    return Availability::unavailable;
}

namespace builderTexts {

const QString anyAssistant = QStringLiteral(" The prompt below works with any assistant.");

std::optional<QString> plainExplanation(Availability a)
{
    switch (a) {
    case Availability::ready: return std::nullopt;
    case Availability::needsNewerSystem:
        return L(QStringLiteral("custom.build.needsSystem"), QStringLiteral("This model server cannot build widgets.") + anyAssistant);
    case Availability::notSupported:
        return L(QStringLiteral("custom.build.notSupported"), QStringLiteral("This model server cannot build widgets.") + anyAssistant);
    case Availability::switchedOff:
        return L(QStringLiteral("custom.build.switchedOff"),
                 QStringLiteral("Building with a model server is switched off.") + anyAssistant);
    case Availability::preparing:
        return L(QStringLiteral("custom.build.preparing"),
                 QStringLiteral("The model server is still loading its model. Try again in a while, or use the prompt "
                                "below with any assistant."));
    case Availability::unavailable:
        return L(QStringLiteral("custom.build.unavailable"), QStringLiteral("No model server answers.") + anyAssistant);
    }
    return std::nullopt;
}

} // namespace builderTexts

std::optional<QString> explanation(Availability a)
{
    auto text = builderTexts::plainExplanation(a);
    if (text && (a == Availability::switchedOff || a == Availability::notSupported || a == Availability::unavailable))
        *text += QLatin1Char(' ')
                 + L(QStringLiteral("custom.build.region"),
                     QString::fromUtf8("Quorvane asks the model server named in “quorvane.ai.server”."));
    return text;
}

Availability availability()
{
    if (const auto forced = forcedAvailability())
        return *forced;
    return ModelServerProbe::shared().availability();
}

// ---- conversations ----------------------------------------------------------

namespace builderConversation {

// The builder's side of a server dialogue: errors become the conversation's.
class ModelConversation : public CustomAIConversation {
public:
    ModelConversation(std::shared_ptr<platform::ModelServer> server, QString instructions)
        : m_inner(std::move(server), std::move(instructions))
    {
    }
    QCoro::Task<Reply> reply(QString to) override
    {
        // The answer holds either the text or an error. Both end as a normal reply: an error is
        // returned with its message and timeout mark, not thrown, so whoever awaits the reply has
        // to look which of the two it got.
        platform::ModelServer::Answer answer = co_await m_inner.reply(std::move(to));
        if (auto* text = std::get_if<QString>(&answer))
            co_return Reply(std::move(*text));
        const auto& failed = std::get<platform::ModelServer::Error>(answer);
        CustomAIConversationError error;
        error.message = failed.message;
        error.timedOut = failed.timedOut;
        co_return Reply(std::move(error));
    }
    void stop() override { m_inner.stop(); }

private:
    platform::ServerConversation m_inner;
};

Conversation make(const QString& instructions)
{
    if (availability() != Availability::ready)
        return {};
    auto server = ModelServerProbe::shared().server();
    // Ready does not prove there is a server: QVX_AI_AVAILABILITY=ready answers without asking the
    // probe, so the pointer is tested as well.
    if (!server)
        return {};
    return std::make_shared<ModelConversation>(std::move(server), instructions);
}

} // namespace builderConversation

QString writerInstructions() { return CustomAIPrompt::withHosts(CustomAIPrompt::resourceText(QStringLiteral("writer.txt"))).trimmed(); }
QString translatorInstructions() { return CustomAIPrompt::resourceText(QStringLiteral("translator.txt")).trimmed(); }
QString plannerInstructions() { return CustomAIPrompt::resourceText(QStringLiteral("planner.txt")).trimmed(); }

Conversation systemConversation() { return builderConversation::make(writerInstructions()); }
Conversation systemTranslator() { return builderConversation::make(translatorInstructions()); }
Conversation systemPlanner() { return builderConversation::make(plannerInstructions()); }

// The writer is the one that counts: without it the whole set comes back empty and the other two
// are not tried. A set with a writer can still lack a planner or translator, because each is made
// after its own check of availability and server.
Conversations conversations()
{
    Conversations c;
    c.writer = systemConversation();
    if (!c.writer)
        return {};
    c.planner = systemPlanner();
    c.translator = systemTranslator();
    return c;
}

// ---- steps and verdicts ------------------------------------------------------

QString Step::text() const
{
    switch (kind) {
    case Kind::writing: return QStringLiteral("writing");
    case Kind::checking: return QStringLiteral("checking");
    case Kind::correcting: return QStringLiteral("correcting(%1)").arg(turn);
    }
    return {};
}

QString Failure::caseName() const { return kind == Kind::model ? QStringLiteral("model") : QStringLiteral("noWidget"); }

// The order of the tests ranks the results: a result without an outcome is failed, anything
// missing makes it broken, and what was left out counts only after that. An outcome with one
// missing item and two left out is therefore broken, not partly.
Verdict verdict(const Result& result)
{
    const auto* outcome = std::get_if<Outcome>(&result);
    if (!outcome)
        return Verdict::failed;
    if (!outcome->missing.isEmpty())
        return Verdict::broken;
    return outcome->leftOut.isEmpty() ? Verdict::works : Verdict::partly;
}

QString verdictName(Verdict v)
{
    switch (v) {
    case Verdict::works: return QStringLiteral("WORKS");
    case Verdict::partly: return QStringLiteral("PARTLY");
    case Verdict::broken: return QStringLiteral("BROKEN");
    case Verdict::failed: return QStringLiteral("FAILED");
    }
    return {};
}

// The context is held through a QPointer, which turns null when the object is destroyed, so a step
// that arrives late is dropped instead of reaching a dead receiver. A null context drops every
// step from the start, and an empty progress function is allowed.
Progress guarded(QObject* context, std::function<void(Step)> progress)
{
    QPointer<QObject> guard(context);
    return [guard, progress = std::move(progress)](Step step) {
        if (guard && progress)
            progress(step);
    };
}

Fetch defaultFetch()
{
    // One probe for the fetch and every copy of it, kept alive by them.
    auto probe = std::make_shared<CustomSourceProbe>();
    return [probe](CustomSource source) -> QCoro::Task<CustomAIPlan::Fetched> {
        // A coroutine lambda reads its captures from the closure object, which may be destroyed
        // while the answer is awaited. This copy lives in the coroutine's own frame and keeps the
        // probe alive until the answer is in.
        auto held = probe;
        CustomSourceProbe::Result result = co_await held->answer(std::move(source), std::nullopt);
        if (auto* answer = std::get_if<CustomSourceProbe::Answer>(&result))
            co_return CustomAIPlan::Fetched(std::move(answer->json));
        co_return CustomAIPlan::Fetched(std::get<CustomSourceProbe::Failure>(result));
    };
}

// ---- the writer's request ----------------------------------------------------

namespace builderSources {

struct Topic {
    QStringList keywords;
    const char* marker; // the entry's label, which stands in that entry only
};

// Order decides which topics win when a wish matches more than sources() may return, as earlier
// ones fill the places first. Keywords must be lower case, since they are compared with a lowered
// wish, and a marker must match the cookbook text exactly or its topic yields nothing.
const QList<Topic>& topics()
{
    static const QList<Topic> t = [] {
        const auto w = [](std::initializer_list<const char*> words) {
            QStringList out;
            for (const char* word : words)
                out.append(QString::fromUtf8(word));
            return out;
        };
        return QList<Topic>{
            {w({"weather", "wetter", "temperature", "temperatur", "forecast", "vorhersage", "rain", "regen", "wind"}),
             "Weather (any place by latitude/longitude):"},
            {w({"air quality", "luftqualität", "pollen", "pm2", "aqi", "smog"}), "Air quality:"},
            {w({"bitcoin", "ethereum", "crypto", "krypto", "coin", "solana", "dogecoin"}), "Crypto prices:"},
            {w({"gold", "goldpreis", "goldkurs", "silver", "silber", "silberpreis"}), "Gold price in USD:"},
            {w({"exchange", "wechselkurs", "currency", "währung", "euro", "dollar", "pound", "yen"}), "Exchange rates:"},
            {w({"stock", "aktie", "share price", "kurs", "aapl", "tesla", "nasdaq", "dax"}),
             "Stock price (ticker in the address):"},
            {w({"release", "version", "veröffentlichung"}), "GitHub latest release:"},
            {w({"github", "repo", "stars", "sterne"}), "GitHub repository:"},
            {w({"npm", "package downloads"}), "npm downloads:"},
            {w({"hacker news", "hackernews"}), "Hacker News front page:"},
            {w({"news", "nachrichten", "headline", "schlagzeile", "rss", "tagesschau", "bbc"}), "News headlines"},
            {w({"iss", "space station", "raumstation"}), "ISS position:"},
            {w({"astronaut", "people in space", "menschen im all"}), "People in space:"},
            {w({"rocket", "rakete", "launch", "spacex"}), "Next rocket launches:"},
            {w({"formula 1", "formel 1", "f1", "grand prix"}), "Next Formula 1 race:"},
            {w({"quote", "zitat"}), "Random quote:"},
            {w({"stoic", "stoisch"}), "Stoic quote:"},
            {w({"advice", "ratschlag", "tipp"}), "Random advice:"},
            {w({"fact", "fakt"}), "Random fact:"},
            {w({"cat", "katze"}), "Cat fact:"},
            {w({"joke", "witz"}), "Programming joke:"},
            {w({"dog", "hund"}), "Random dog picture:"},
            {w({"wikipedia", "article", "artikel"}), "Random Wikipedia article:"},
            {w({"on this day", "history", "geschichte", "heute vor"}), "On this day in history:"},
            {w({"holiday", "feiertag"}), "Next public holidays:"},
            {w({"earthquake", "erdbeben"}), "Big earthquakes this week:"},
            {w({"steam", "players", "spieler"}), "Players in a Steam game now:"},
            {w({"fee", "mempool", "gebühr"}), "Bitcoin network fee:"},
            {w({"bored", "something to do", "langeweile", "aktivität"}), "Something to do:"},
            {w({"recipe", "rezept", "meal", "essen"}), "Random recipe:"},
            {w({"trivia", "quiz"}), "Trivia question:"},
        };
    }();
    return t;
}

// Short keywords as whole words; the pattern of each is made once, escaped.
const QRegularExpression& wholeWord(const QString& keyword)
{
    // Holds patterns just for keywords of fewer than five graphemes, the same bound matches()
    // tests before it calls here; both must change together. A keyword outside the table would get
    // a default pattern, which is empty and matches any text. The Unicode option makes \b count
    // letters such as ü as part of a word.
    static QHash<QString, QRegularExpression> cache = [] {
        QHash<QString, QRegularExpression> out;
        for (const Topic& topic : topics())
            for (const QString& k : topic.keywords)
                if (Graphemes::count(k) < 5)
                    out.insert(k, QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(k)
                                                         + QStringLiteral("\\b"),
                                                     QRegularExpression::UseUnicodePropertiesOption));
        return out;
    }();
    return cache[keyword];
}

// Short keywords would turn up inside other words, so they must stand alone: "rain" is found in
// "rain today" but not in "train". Longer ones match as plain substrings, which also catches
// endings and compounds, as "stock" does in "stocks" and "regen" in "regenschirm".
bool matches(const QString& padded, const QString& keyword)
{
    if (Graphemes::count(keyword) < 5)
        return wholeWord(keyword).match(padded).hasMatch();
    return padded.contains(keyword);
}

} // namespace builderSources

// Goes through the topics in table order and takes at most one cookbook entry from each, without
// repeats, until limit is reached. With a limit of 3, a wish for weather, bitcoin, gold and news
// gets the first three when each marker has its entry; the news topic is not looked at.
QStringList sources(const QString& wish, int limit)
{
    QStringList result;
    if (limit <= 0)
        return result;
    const QString padded = QLatin1Char(' ') + wish.toLower() + QLatin1Char(' ');
    const QStringList entries = CustomAIPrompt::cookbookEntries();
    for (const builderSources::Topic& topic : builderSources::topics()) {
        bool hit = false;
        for (const QString& keyword : topic.keywords)
            if (builderSources::matches(padded, keyword)) {
                hit = true;
                break;
            }
        if (!hit)
            continue;
        const QString marker = QString::fromUtf8(topic.marker);
        for (const QString& entry : entries)
            if (entry.contains(marker)) {
                if (!result.contains(entry))
                    result.append(entry);
                break;
            }
        if (result.size() >= limit)
            break;
    }
    return result;
}

QString request(const QString& wish)
{
    const QStringList chosen = sources(wish, 3);
    QString text = QStringLiteral("WISH\n") + wish.trimmed() + QStringLiteral("\n\n");
    if (!chosen.isEmpty()) {
        text += QStringLiteral("SOURCES (verified)\n");
        QStringList lines;
        for (const QString& entry : chosen)
            lines.append(QStringLiteral("- ") + entry);
        text += lines.join(QLatin1Char('\n'));
        text += QStringLiteral("\nThis wish needs data from the internet. The widget MUST have \"source\" with the \"url\" of "
                               "one line above, copied exactly (replace only words in capitals such as OWNER/REPO), and "
                               "read its values with \"path\".");
    } else {
        // Also reached when a keyword matched but no cookbook entry carried the marker, so the
        // writer is told to use tokens rather than left to make up an address.
        text += QStringLiteral("SOURCES\nNone. This wish is answered with TOKENS: the widget has NO \"source\" and no \"path\".");
    }
    return text;
}

QString describe(const CustomAIConversationError& error)
{
    if (!error.message.trimmed().isEmpty())
        return error.message;
    return L(QStringLiteral("custom.build.failed"), QStringLiteral("The model server did not answer."));
}

std::optional<QString> cleanedNote(const std::optional<QString>& note)
{
    if (!note || note->isEmpty())
        return std::nullopt;
    const QString lower = note->toLower();
    // These phrases describe what a note should be, so a note that holds one is taken as copied
    // instruction text and dropped whole. They are lower case because the note is lowered for the
    // comparison; a note that passes keeps its own case.
    for (const char* phrase : {"optional sentence", "one sentence that says what", "sentence for the user"})
        if (lower.contains(QLatin1String(phrase)))
            return std::nullopt;
    return note;
}

const QStringList& copiedNames()
{
    // Names that count as no name at all: tidied() replaces them with one made from the wish. It
    // lowers the name before the lookup, so entries must be lower case; "Widget" and "WIDGET" both
    // hit "widget".
    static const QStringList names{QStringLiteral("1 to 3 words"), QStringLiteral("one to three words"),
                                   QStringLiteral("name"),         QStringLiteral("widget"),
                                   QStringLiteral("widget name"),  QStringLiteral("tokyo time"),
                                   QStringLiteral("two cities")};
    return names;
}

// ---- tidying, reachability, salvage -------------------------------------------

namespace builderTidy {

// Trims blanks and tabs only; unlike QString::trimmed() it leaves line breaks at the ends. Text of
// blanks alone lets start run up to end, and the result is empty.
QString spaceTrimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// An unnamed source is keyed by the empty string, the same key the code uses for the widget's main
// source. Null and empty QStrings compare and hash alike, so either finds it.
QString sourceName(const std::optional<QString>& name) { return name.value_or(QString()); }

QSet<QString> usedNames(const CustomWidgetDefinition& widget)
{
    QSet<QString> used;
    for (const auto& use : CustomWidgetDoctor::dataUse(widget))
        used.insert(sourceName(use.source));
    return used;
}

bool isDecoration(CustomElementType type)
{
    return type == CustomElementType::icon || type == CustomElementType::divider || type == CustomElementType::spacer;
}

bool isPlainText(const CustomElement& e)
{
    return e.type == CustomElementType::text && !e.text.value_or(QString()).contains(QLatin1Char('{'));
}

bool isLive(const CustomElement& e) { return !isDecoration(e.type) && !isPlainText(e); }

// The dot keeps row and index apart: row 1, index 12 gives "1.12" and row 11, index 2 gives
// "11.2", which would be the same without it.
QString key(int row, int index) { return QString::number(row) + QLatin1Char('.') + QString::number(index); }

// Walks rows in the pre-order of `allRows`, so positions agree with the
// doctor's; broken elements go at every level, and containers left empty.
std::optional<CustomRow> cutRow(const CustomRow& row, int& position, const QSet<QString>& broken)
{
    // The row takes its number before its children and whether or not it survives, since skipping
    // one would shift all later keys. Two top rows, the first with two children, count 0, 1, 2 and
    // 3.
    const int mine = position++;
    CustomRow out = row;
    out.elements.clear();
    bool lost = false;
    for (int i = 0; i < row.elements.size(); ++i) {
        if (broken.contains(key(mine, i)))
            lost = true;
        else
            out.elements.append(row.elements.at(i));
    }
    bool keptChildren = false;
    if (row.rows) {
        QList<CustomRow> children;
        for (const CustomRow& child : *row.rows)
            if (auto kept = cutRow(child, position, broken))
                children.append(*kept);
        if (children.size() != row.rows->size())
            lost = true;
        keptChildren = !children.isEmpty();
        out.rows = children.isEmpty() ? std::nullopt : std::optional<QList<CustomRow>>(children);
    }
    // A row with a surviving child stays, whatever became of its own elements.
    if (keptChildren)
        return out;
    bool live = false;
    bool content = false;
    for (const CustomElement& e : out.elements) {
        live = live || isLive(e);
        content = content || !isDecoration(e.type);
    }
    // An untouched row needs just some content, but a row that lost something needs a live
    // element. Take a label "Price" beside a broken "{value}": the label alone is left, is not
    // live, and the row goes. An untouched row with the same label stays, while one of icons and
    // spacers alone goes either way.
    if (live || (!lost && content))
        return out;
    return std::nullopt;
}

// Lists each row before its nested ones. The pointers lead into the given list, so it must outlive
// them and stay unchanged while they are in use.
void collect(const QList<CustomRow>& rows, QList<const CustomRow*>& into)
{
    for (const CustomRow& r : rows) {
        into.append(&r);
        if (r.rows)
            collect(*r.rows, into);
    }
}


// A port that is not written counts as the scheme's usual one, so an https address with :443
// equals the same address without it. http and https differ even on the same host.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().toLower() == b.scheme().toLower() && a.host().toLower() == b.host().toLower()
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace builderTidy

namespace builderTidy {

bool mentions(const QString& wish, std::initializer_list<const char*> words)
{
    // The blanks at both ends let words with a blank of their own match at the edges: " app" fits
    // a wish that begins with "app" but not "whatsapp", and "run " fits a wish that ends in "run".
    const QString w = QLatin1Char(' ') + wish.toLower() + QLatin1Char(' ');
    for (const char* word : words)
        if (w.contains(QString::fromUtf8(word)))
            return true;
    return false;
}

// Clicks the model wrote that the wish did not ask for: a page of a host the
// wish never wrote, an app or a shortcut nobody asked to start. Buttons whose
// click goes are left out with it; other elements keep themselves.
void cutClicks(QList<CustomRow>& rows, const QString& wish, QStringList& left)
{
    for (CustomRow& row : rows) {
        QList<CustomElement> kept;
        for (const CustomElement& e : row.elements) {
            if (!e.action) {
                kept.append(e);
                continue;
            }
            const QString target = e.action->target.value_or(QString()).trimmed();
            bool cut = false;
            // A cut adds exactly one line to left, and tidied() counts on that to notice that
            // something changed. Kinds not listed here are kept as they are.
            switch (e.action->type) {
            case CustomAction::Kind::open:
                cut = !CustomAIPlan::Hosts::keepsAddress(wish, target);
                if (cut)
                    left.append(L(QStringLiteral("custom.build.tidy.link"),
                                  QStringLiteral("Left out a link to %@: the wish does not name that page."),
                                  QUrl(target).host().isEmpty() ? target.left(80) : QUrl(target).host()));
                break;
            case CustomAction::Kind::app:
                cut = !mentions(wish, {"open", "öffne", "launch", "start", " app", "run "});
                if (cut)
                    left.append(L(QStringLiteral("custom.build.tidy.app"),
                                  QStringLiteral("Left out a button that starts %@: the wish asks for no app."), target.left(80)));
                break;
            case CustomAction::Kind::shortcut:
                cut = !mentions(wish, {"shortcut", "kurzbefehl"});
                if (cut)
                    left.append(L(QStringLiteral("custom.build.tidy.shortcut"),
                                  QStringLiteral("Left out a button that runs the shortcut %@: the wish asks for none."),
                                  target.left(80)));
                break;
            default: break;
            }
            if (!cut) {
                kept.append(e);
            } else if (e.type != CustomElementType::button) {
                CustomElement plain = e;
                plain.action.reset();
                kept.append(plain);
            }
        }
        row.elements = kept;
        if (row.rows)
            cutClicks(*row.rows, wish, left);
    }
}

} // namespace builderTidy

// The order matters: links and clicks go first, so that the later count of used sources sees the
// widget without the cut buttons. When an original wish is given, it alone decides which links and
// clicks stay and what a missing name becomes; wish is used only without it. Removed sources share
// one line however many there are, and a replaced name adds none.
Tidied tidied(const CustomWidgetDefinition& widget, const QString& wish, const std::optional<QString>& originalWish)
{
    using namespace builderTidy;
    Tidied out{widget, {}};
    CustomWidgetDefinition& w = out.widget;
    // The model never chooses where a click sends the user.
    const QString asked = originalWish.value_or(wish);
    if (w.link && !CustomAIPlan::Hosts::keepsAddress(asked, *w.link)) {
        out.lines.append(L(QStringLiteral("custom.build.tidy.link"),
                           QStringLiteral("Left out a link to %@: the wish does not name that page."),
                           QUrl(*w.link).host().isEmpty() ? w.link->left(80) : QUrl(*w.link).host()));
        w.link.reset();
    }
    const qsizetype before = out.lines.size();
    cutClicks(w.rows, asked, out.lines);
    if (out.lines.size() > before)
        w = w.sanitized(); // rows a cut button emptied go
    const QString trimmedName = spaceTrimmed(w.name);
    if (trimmedName.isEmpty() || copiedNames().contains(trimmedName.toLower()))
        w.name = CustomAIPlan::wishName(originalWish.value_or(wish));
    const QSet<QString> used = usedNames(w);
    bool removed = false;
    if (w.source && !(used.contains(QString()) && CustomAIPlan::Hosts::isAskable(w.source->url))) {
        w.source.reset();
        removed = true;
    }
    if (w.extraSources) {
        QList<CustomSource> kept;
        for (const CustomSource& s : *w.extraSources) {
            if (!used.isEmpty() && used.contains(sourceName(s.name)) && CustomAIPlan::Hosts::isAskable(s.url))
                kept.append(s);
            else
                removed = true;
        }
        w.extraSources = kept.isEmpty() ? std::nullopt : std::optional<QList<CustomSource>>(kept);
    }
    if (removed)
        out.lines.append(L(QStringLiteral("custom.build.tidy.source"),
                           QStringLiteral("Left out a web address the widget does not need or that cannot be reached.")));
    return out;
}

// An address must pass each gate: it resolves, carries no user name or password, has a host, and
// uses http or https. After that, one with the same scheme, host and port as a known service host
// passes at once; another passes only when the wish itself writes its host.
bool mayAsk(const QString& url, const QString& wish)
{
    using namespace builderTidy;
    const auto resolved = CustomSource::resolve(url);
    if (!std::holds_alternative<QUrl>(resolved))
        return false;
    const QUrl target = std::get<QUrl>(resolved);
    if (!target.userInfo().isEmpty() || target.host().isEmpty())
        return false;
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    for (const ServiceHosts::Host host : ServiceHosts::all())
        if (sameOrigin(ServiceHosts::origin(host), target))
            return true;
    // Any other host the model wrote is never asked: a model-written address
    // could carry the wish to wherever the model chose.
    return CustomAIPlan::Hosts::wishWritesHost(wish, target.host());
}

bool isUnreachable(const QString& url, const QSet<QString>& badAddresses)
{
    if (badAddresses.contains(url))
        return true;
    // Read as it is fetched: date tokens in a cookbook path are no fault.
    const auto resolved = CustomSource::resolve(url);
    // When resolving fails, the raw text is parsed strictly, so a malformed address comes out
    // invalid and counts as unreachable instead of being repaired.
    const QUrl parsed = std::holds_alternative<QUrl>(resolved) ? std::get<QUrl>(resolved) : QUrl(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return true;
    if (parsed.host().isEmpty())
        return true;
    // A well-formed address still counts as unreachable unless the cookbook has an entry for its
    // host.
    return !CustomAIPrompt::cookbookEntry(parsed.host());
}

// Takes out elements the doctor faulted and those reading a source that is unreachable or not
// declared, then the dead sources themselves, and gives nothing when too little is left to show. A
// widget with a working clock row and a row that only reads a dead source keeps the clock and
// loses the other row and that source.
std::optional<CustomWidgetDefinition> salvaged(const CustomWidgetDefinition& widget,
                                               const QList<CustomWidgetDoctor::Problem>& problems,
                                               const QSet<QString>& unreachable)
{
    using namespace builderTidy;
    QSet<QString> broken;
    for (const auto& p : problems)
        broken.insert(key(p.row, p.index));
    QSet<QString> dead;
    QSet<QString> names;
    for (const CustomSource& s : widget.allSources()) {
        names.insert(sourceName(s.name));
        if (unreachable.contains(s.url))
            dead.insert(sourceName(s.name));
    }
    // The main source is known under the empty name whatever name it carries itself, so elements
    // that name no source find it.
    if (widget.source)
        names.insert(QString());
    for (const auto& use : CustomWidgetDoctor::dataUse(widget)) {
        const QString n = sourceName(use.source);
        if (dead.contains(n) || !names.contains(n))
            broken.insert(key(use.row, use.index));
    }
    // With nothing broken the widget goes back unchanged, including any source that is dead but
    // read by no element.
    if (broken.isEmpty())
        return widget;
    CustomWidgetDefinition out = widget;
    out.rows.clear();
    // One counter runs through all top rows; restarting it would make the keys of later rows point
    // at the wrong elements.
    int position = 0;
    for (const CustomRow& row : widget.rows)
        if (auto kept = cutRow(row, position, broken))
            out.rows.append(*kept);
    if (out.source && dead.contains(QString()))
        out.source.reset();
    if (out.extraSources) {
        QList<CustomSource> kept;
        for (const CustomSource& s : *out.extraSources)
            if (!dead.contains(sourceName(s.name)))
                kept.append(s);
        out.extraSources = kept.isEmpty() ? std::nullopt : std::optional<QList<CustomSource>>(kept);
    }
    QList<const CustomRow*> all;
    collect(out.rows, all);
    // One element worth showing is enough. Decoration does not count, and plain text counts only
    // when more than one row is left: a single row saying "Hello" yields nothing, while two rows
    // of plain text are kept.
    for (const CustomRow* row : all)
        for (const CustomElement& e : row->elements)
            if (!isDecoration(e.type) && (!isPlainText(e) || all.size() > 1))
                return out;
    return std::nullopt;
}

} // namespace qv::CustomAIBuilder
