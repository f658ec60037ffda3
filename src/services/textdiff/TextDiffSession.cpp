/*
 * Holds the two texts of a comparison tile and turns each change of them into a phase to show,
 * with the heavy work done on the global thread pool. Text enters through paste(),
 * compareLastTwoCopies() or store(); compare() then picks the phase and may start a task. The task
 * works on copies and posts its outcome to the application's thread, where a round number decides
 * whether it still counts. store() does not refresh the phase, so a compare() has to follow it. A
 * registry keeps one session per widget instance and drops those that leave the followed layout.
 */
#include "services/textdiff/TextDiffSession.h"

#include "model/GridStore.h"
#include "platform/PasteboardSource.h"
#include "services/clipboard/ClipboardHistory.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThreadPool>

namespace qv {

namespace {

using Side = TextDiff::Side;

// Lone surrogates (a broken copy) become U+FFFD, so nothing downstream meets half a character.
QString wholeCharacters(QString text)
{
    const qsizetype n = text.size();
    QChar* d = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        // A proper pair is stepped over as a whole, otherwise its low half would be taken for a
        // lone one. D83D DE00 D83D keeps the first two units and only the last becomes U+FFFD; the
        // length stays the same.
        if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (d[i].isSurrogate())
            d[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

bool operator==(const TextDiffSession::Phase& a, const TextDiffSession::Phase& b)
{
    using K = TextDiffSession::Phase::Kind;
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case K::needs:
    case K::tooLong:
        return a.side == b.side;
    case K::done:
        // The pointer test comes first, so copies of one phase compare equal without walking their
        // lines. Two nulls are equal, one null is not.
        return a.result == b.result || (a.result && b.result && *a.result == *b.result);
    case K::empty:
    case K::comparing:
        return true;
    }
    return true;
}

QString TextDiffSession::text(Notice notice)
{
    switch (notice) {
    case Notice::clipboardHasNoText:
        return L(QStringLiteral("textdiff.notice.noText"), QStringLiteral("The clipboard holds no text right now."));
    case Notice::historyOff:
        return L(QStringLiteral("textdiff.notice.historyOff"),
                 QStringLiteral("Add the Clipboard widget to your desktop first. It keeps the history of your copies, "
                                "and this button reads the two newest."));
    case Notice::historyShort:
        return L(QStringLiteral("textdiff.notice.historyShort"),
                 QStringLiteral("The Clipboard widget has not seen two copies yet. Copy two texts, then try again."));
    case Notice::historyCut:
        return L(QStringLiteral("textdiff.notice.historyCut"),
                 QStringLiteral("The Clipboard widget keeps the first %d characters of a copy. For longer texts use Paste."),
                 int(ClipboardHistory::maxCharacters));
    }
    return {};
}

TextDiffSession::TextDiffSession(ClipboardHistory* history, ReadClipboard readClipboard, WriteClipboard writeClipboard,
                                 QObject* parent)
    : QObject(parent)
    , m_read(std::move(readClipboard))
    , m_write(std::move(writeClipboard))
    , m_history(history)
    , m_comparer([](const QString& a, const QString& b, const TextDiff::Options& o, const TextDiff::CancelCheck& c) {
        return TextDiff::compare(a, b, o, c);
    })
{
}

// Does not wait for the task: it shares ownership of the flag, and an outcome posted later finds
// its QPointer null.
TextDiffSession::~TextDiffSession() { cancelTask(); }

std::unique_ptr<TextDiffSession> TextDiffSession::inert()
{
    return std::make_unique<TextDiffSession>(nullptr, [] { return std::optional<QString>(); }, [](const QString&) {});
}

void TextDiffSession::setNotice(std::optional<Notice> notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    emit changed();
}

void TextDiffSession::setPhase(const Phase& phase)
{
    m_phase = phase;
}

void TextDiffSession::cancelTask()
{
    // The flag is raised before the pointer is dropped, since afterwards nothing here could reach
    // it. The task's own reference keeps it alive.
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
}

void TextDiffSession::store(const QString& text, Side side)
{
    const int at = side == Side::original ? 0 : 1;
    QString& held = side == Side::original ? m_original : m_changed;
    // Exactly 200000 code units are still accepted. The mark is what lets compare() tell an
    // emptied long side from a missing one.
    if (text.size() > TextDiff::maxUnits) {
        m_oversized[at] = true;
        held.clear();
    } else {
        m_oversized[at] = false;
        held = text;
    }
    emit changed();
}

void TextDiffSession::compare()
{
    cancelTask();
    // Cancelling cannot recall an outcome that is already queued. With the round moved from 4 to
    // 5, a result posted for 4 is dropped on arrival.
    ++m_round;
    m_copied = false;
    // Tested before the empty checks, because an oversized side holds no text and would otherwise
    // be prompted for. When both are over, the original is named.
    if (m_oversized[0] || m_oversized[1]) {
        setPhase(Phase::tooLong(m_oversized[0] ? Side::original : Side::changed));
    } else if (!m_original.isEmpty() && !m_changed.isEmpty()) {
        // A result on show stays while the next one is worked out: typing does not flicker.
        if (m_phase.kind != Phase::Kind::done)
            setPhase(Phase{Phase::Kind::comparing, Side::original, {}});
        // A new flag for each task; lowering a shared one could revive a task that was just
        // cancelled.
        auto cancel = std::make_shared<std::atomic_bool>(false);
        m_cancel = cancel;
        const QString original = m_original, changedText = m_changed;
        const TextDiff::Options options = m_options;
        const qint64 round = m_round;
        const Comparer comparer = m_comparer;
        const QPointer<TextDiffSession> self(this);
        // The worker gets values only and just hands `self` on, so it never touches the session's
        // members.
        QThreadPool::globalInstance()->start([cancel, original, changedText, options, round, comparer, self] {
            std::optional<TextDiff::Outcome> outcome =
                comparer(original, changedText, options, [cancel] { return cancel->load(std::memory_order_relaxed); });
            if (!outcome)
                return; // it noticed its cancellation
            // Back on the main thread, only while the session lives and this is still its round.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, round, outcome = std::move(*outcome)]() mutable {
                    // `self` has to be tested first, as the session may have been deleted while
                    // the call was queued.
                    if (!self || self->m_round != round)
                        return;
                    self->m_cancel.reset();
                    self->setPhase(outcome.tooLong ? Phase::tooLong(*outcome.tooLong) : Phase::done(std::move(outcome.result)));
                    emit self->changed();
                },
                Qt::QueuedConnection);
        });
    } else if (!m_original.isEmpty()) {
        setPhase(Phase::needs(Side::changed));
    } else if (m_changed.isEmpty()) {
        setPhase(Phase{});
    } else {
        setPhase(Phase::needs(Side::original));
    }
    emit changed();
}

void TextDiffSession::paste(Side side)
{
    const std::optional<QString> text = m_read ? m_read() : std::nullopt;
    // Returns before store(), so a failed paste leaves both texts and the shown result as they
    // were.
    if (!text || text->isEmpty()) {
        setNotice(Notice::clipboardHasNoText);
        return;
    }
    m_notice.reset();
    store(wholeCharacters(*text), side);
    compare();
}

void TextDiffSession::compareLastTwoCopies(bool clipboardWidgetPlaced)
{
    if (!clipboardWidgetPlaced || !m_history) {
        setNotice(Notice::historyOff);
        return;
    }
    // A copy made a moment ago counts too.
    m_history->poll(QDateTime::currentDateTime());
    const QList<ClipboardEntry>& entries = m_history->entries();
    if (entries.size() < 2) {
        setNotice(Notice::historyShort);
        return;
    }
    const QString newest = wholeCharacters(entries.at(0).text), older = wholeCharacters(entries.at(1).text);
    const auto mayBeCut = [](const QString& t) {
        // A character takes at least one code unit, so a smaller size rules out a cut without
        // counting. A copy of exactly the maximum length is reported too, as it looks the same as
        // a cut one.
        return t.size() >= ClipboardHistory::maxCharacters && Graphemes::count(t) >= ClipboardHistory::maxCharacters;
    };
    m_notice = mayBeCut(newest) || mayBeCut(older) ? std::optional(Notice::historyCut) : std::nullopt;
    store(older, Side::original);
    store(newest, Side::changed);
    // Compared once after both sides are stored, so no task runs on one new and one old text.
    compare();
}

void TextDiffSession::copyResult()
{
    if (m_phase.kind != Phase::Kind::done || !m_phase.result || !m_phase.result->hasChanges())
        return;
    const QString text = TextDiff::unified(*m_phase.result, L(QStringLiteral("textdiff.original"), QStringLiteral("Original")),
                                           L(QStringLiteral("textdiff.changed"), QStringLiteral("Changed")), 3);
    if (m_write)
        m_write(text);
    m_notice.reset();
    m_copied = true;
    emit changed();
}

void TextDiffSession::discard()
{
    cancelTask();
    // Keeps an outcome already queued from bringing a result back after the texts are forgotten.
    ++m_round;
    m_original.clear();
    m_changed.clear();
    m_oversized[0] = m_oversized[1] = false;
    m_notice.reset();
    setPhase(Phase{});
    emit changed();
}

TextDiffSessions::TextDiffSessions(Factory factory, QObject* parent)
    : QObject(parent)
    , m_factory(std::move(factory))
{
}

TextDiffSessions::~TextDiffSessions() = default;

TextDiffSessions& TextDiffSessions::shared()
{
    // Never deleted, so no destructor runs for it during static teardown at exit.
    static TextDiffSessions* sessions = new TextDiffSessions([] {
        ClipboardHistory& history = ClipboardHistory::shared();
        platform::PasteboardSource* board = &history.pasteboard();
        return std::make_unique<TextDiffSession>(
            &history, [board] { return board->text(); }, [board](const QString& text) { board->writeText(text); });
    });
    return *sessions;
}

TextDiffSession* TextDiffSessions::session(const QUuid& id)
{
    if (TextDiffSession* s = m_sessions.value(id))
        return s;
    std::unique_ptr<TextDiffSession> made = m_factory();
    TextDiffSession* s = made.release();
    // The parent takes over ownership from the released pointer; the hash only refers to the
    // session.
    s->setParent(this);
    m_sessions.insert(id, s);
    return s;
}

void TextDiffSessions::follow(GridStore* grid)
{
    if (!grid || m_watched == grid)
        return;
    // Without this the previous store's changes would go on pruning by a layout no longer
    // followed.
    QObject::disconnect(m_layoutWatch);
    m_watched = grid;
    const auto prunes = [this, grid] {
        QSet<QUuid> ids;
        for (const WidgetInstance& i : grid->layout().instances)
            ids.insert(i.id);
        prune(ids);
    };
    m_layoutWatch = connect(grid, &GridStore::layoutChanged, this, prunes);
    // The signal reports later changes only, so sessions already absent from the current layout
    // are dropped here.
    prunes();
}

void TextDiffSessions::prune(const QSet<QUuid>& keeping)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (keeping.contains(it.key())) {
            ++it;
            continue;
        }
        TextDiffSession* s = it.value();
        // The pointer is read before erase() invalidates the iterator, and the loop goes on from
        // the one returned.
        it = m_sessions.erase(it);
        // Cancels the task and clears the texts at once rather than when the deferred deletion
        // happens.
        s->discard();
        // A tile of the removed instance may still be drawing it: it goes once the event loop turns.
        s->deleteLater();
    }
}

} // namespace qv
