#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::platform {

// A private folder of small message files that one process writes and another
// reads and empties. The folder and its parents below `root` are made with mode
// 0700 and are refused when another user owns them or when one of them is a
// symbolic link. Files are read without following links, only when they are
// regular and no larger than the cap.
class MailboxFolder {
public:
    // `root` is an existing folder of the user (the data folder); `parts` the
    // folders below it, outermost first.
    MailboxFolder(QString root, QStringList parts);

    QString path() const;

    // Makes the folders when missing and checks them. Empty when the folder can
    // be used; otherwise why not, in a sentence without the path.
    QString prepare() const;

    // The entries ending in `suffix`. Those whose names are not plain text
    // (control characters, a leading dot, bytes that are no text) could never
    // be read by name: files among them are deleted on the way, unread.
    struct Listing {
        QStringList names;   // every other entry but folders, sorted by plain text comparison
        QStringList folders; // folders, left in place
        int deleted = 0;     // entries deleted for their names
    };
    // Empty when the folder cannot be listed.
    Listing list(const QString& suffix) const;

    enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };
    struct Read {
        ReadStatus status = ReadStatus::Failed;
        QByteArray bytes;
    };
    // Reads one entry by name; links are not followed, pipes never waited on.
    Read read(const QString& name, qint64 maxBytes) const;

    // Deletes one entry (a link itself, never its target). True when it is gone.
    bool remove(const QString& name) const;

    // Writes `bytes` under `name`, whole: a hidden temporary file that is then
    // renamed into place. False when the folder is refused or a write fails.
    bool write(const QString& name, const QByteArray& bytes) const;

private:
    QString m_root;
    QStringList m_parts;
};

} // namespace qv::platform
