#pragma once

#include "platform/SecretClipboard.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace qv {

namespace platform {
class PasteboardSource;
}

// One recorded text, as it was copied (at most `ClipboardHistory::maxCharacters`
// user-perceived characters).
struct ClipboardEntry {
    QUuid id;
    QString text;
    QDateTime copiedAt;
    friend bool operator==(const ClipboardEntry&, const ClipboardEntry&) = default;
};

// What keeps a copy out of the history: the marker types clipboard tools
// honour, and the hint password managers on this desktop set.
namespace ClipboardPolicy {
const QStringList& excludedTypes();
inline const QString passwordHintType = QString::fromLatin1(platform::SecretClipboard::concealedType);
bool mayRecord(const QStringList& types);
// The hint's value marks a secret.
bool isSecretHint(const QByteArray& value);
} // namespace ClipboardPolicy

// The last texts copied anywhere on the desktop, newest first, in memory
// only. It looks at the clipboard only when asked (poll) and only reads the
// clipboard's data when its change count moved. What is on the clipboard
// when the history is made is never recorded.
class ClipboardHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int maxEntries = 20;
    static constexpr qsizetype maxCharacters = 2000;

    explicit ClipboardHistory(platform::PasteboardSource& pasteboard, QObject* parent = nullptr);
    // Made on first use over the desktop's clipboard.
    static ClipboardHistory& shared();

    const QList<ClipboardEntry>& entries() const { return m_entries; }
    // Replacing the entries (an empty list clears the history) leaves the count.
    void setEntries(QList<ClipboardEntry> entries);
    qint64 lastChangeCount() const { return m_lastChangeCount; }
    void setLastChangeCount(qint64 count) { m_lastChangeCount = count; }
    platform::PasteboardSource& pasteboard() const { return m_pasteboard; }

    void poll(const QDateTime& now);
    // Puts an entry's whole text back on the clipboard; the write itself is
    // not recorded and the order stays.
    void copyBack(const ClipboardEntry& entry);

signals:
    void entriesChanged();

private:
    platform::PasteboardSource& m_pasteboard;
    qint64 m_lastChangeCount = 0;
    QList<ClipboardEntry> m_entries;
};

} // namespace qv
