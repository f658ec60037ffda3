#pragma once

#include "services/textdiff/TextDiff.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class ClipboardHistory;
class GridStore;

// The two texts of one Text Compare tile and what its result area shows: a
// prompt for a missing side, a too-long warning, a running comparison or the
// result. Comparisons run on the thread pool; each edit cancels the one under
// way, and an outcome is applied only while its round is still the current
// one. Texts live in memory only and never reach a file, the settings or
// the log.
class TextDiffSession : public QObject {
    Q_OBJECT
public:
    using Side = TextDiff::Side;

    struct Phase {
        enum class Kind { empty, needs, tooLong, comparing, done };
        Kind kind = Kind::empty;
        Side side = Side::original;                  // needs, tooLong
        std::shared_ptr<const TextDiff::Result> result; // done

        static Phase needs(Side side) { return {Kind::needs, side, {}}; }
        static Phase tooLong(Side side) { return {Kind::tooLong, side, {}}; }
        static Phase done(TextDiff::Result result)
        {
            return {Kind::done, Side::original, std::make_shared<const TextDiff::Result>(std::move(result))};
        }
        friend bool operator==(const Phase& a, const Phase& b);
    };

    // Short messages about the last clipboard action.
    enum class Notice { clipboardHasNoText, historyOff, historyShort, historyCut };
    static QString text(Notice notice);

    using ReadClipboard = std::function<std::optional<QString>()>;
    using WriteClipboard = std::function<void(const QString&)>;
    using Comparer = std::function<std::optional<TextDiff::Outcome>(const QString&, const QString&, const TextDiff::Options&,
                                                                    const TextDiff::CancelCheck&)>;

    TextDiffSession(ClipboardHistory* history, ReadClipboard readClipboard, WriteClipboard writeClipboard,
                    QObject* parent = nullptr);
    ~TextDiffSession() override;
    // A session of no instance: no history, an empty clipboard, a writer that writes nothing.
    static std::unique_ptr<TextDiffSession> inert();

    const QString& text(Side side) const { return side == Side::original ? m_original : m_changed; }
    const Phase& phase() const { return m_phase; }
    std::optional<Notice> notice() const { return m_notice; }
    bool copied() const { return m_copied; }
    const TextDiff::Options& options() const { return m_options; }
    bool isOversized(Side side) const { return m_oversized[side == Side::original ? 0 : 1]; }
    qint64 round() const { return m_round; }

    // Set by the tile; neither compares by itself.
    void setOptions(const TextDiff::Options& options) { m_options = options; }
    void setNotice(std::optional<Notice> notice);

    // A text over the length limit empties its side and marks it; nothing is kept of it.
    void store(const QString& text, Side side);
    // Cancels the comparison under way and shows what the sides call for,
    // starting a comparison when both hold text.
    void compare();
    void paste(Side side);
    // The Clipboard widget's two newest copies, the older as the original.
    void compareLastTwoCopies(bool clipboardWidgetPlaced);
    // The result as unified text on the clipboard; nothing for identical texts.
    void copyResult();
    // Cancels and forgets both texts.
    void discard();

    // The comparison the task runs (tests gate it).
    void setComparer(Comparer comparer) { m_comparer = std::move(comparer); }

signals:
    // Any of the texts, the phase, the notice or the copied flag changed.
    void changed();

private:
    void cancelTask();
    void setPhase(const Phase& phase);

    QString m_original;
    QString m_changed;
    Phase m_phase;
    std::optional<Notice> m_notice;
    bool m_copied = false;
    TextDiff::Options m_options;
    bool m_oversized[2] = {false, false}; // original, changed
    std::shared_ptr<std::atomic_bool> m_cancel; // the task under way
    qint64 m_round = 0;
    ReadClipboard m_read;
    WriteClipboard m_write;
    ClipboardHistory* m_history = nullptr;
    Comparer m_comparer;
};

// The sessions of the placed Text Compare tiles, one per instance, dropped
// as soon as the followed layout no longer holds their instance.
class TextDiffSessions : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<TextDiffSession>()>;

    explicit TextDiffSessions(Factory factory, QObject* parent = nullptr);
    ~TextDiffSessions() override;
    // Made on first use over the desktop's clipboard and the clipboard history.
    static TextDiffSessions& shared();

    // The instance's session, made on first use.
    TextDiffSession* session(const QUuid& id);
    // Follows a store's layout (the current one at once); the same store again changes nothing.
    void follow(GridStore* grid);
    // Discards every session whose instance is not in `keeping`.
    void prune(const QSet<QUuid>& keeping);

    qsizetype count() const { return m_sessions.size(); }
    bool has(const QUuid& id) const { return m_sessions.contains(id); }
    const QObject* followed() const { return m_watched.data(); }

private:
    Factory m_factory;
    QHash<QUuid, TextDiffSession*> m_sessions;
    QPointer<QObject> m_watched; // the GridStore followed
    QMetaObject::Connection m_layoutWatch;
};

} // namespace qv
