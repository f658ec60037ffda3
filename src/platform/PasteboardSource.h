#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::platform {

// The clipboard as the clipboard history reads it: a change count that moves
// whenever the clipboard gets new contents, the types it offers, the data of
// one type and its plain text. Reading the count touches no clipboard data.
class PasteboardSource {
public:
    virtual ~PasteboardSource() = default;

    virtual qint64 changeCount() const = 0;
    virtual QStringList types() const = 0;
    virtual QByteArray data(const QString& type) const = 0;
    // None when the contents have no plain-text form (an image, files only).
    virtual std::optional<QString> text() const = 0;
    // Replaces the contents with `text` as plain text; the count moves.
    virtual void writeText(const QString& text) = 0;
};

// The desktop's clipboard (the CLIPBOARD selection, never PRIMARY), counting
// the change notices Qt passes on (XFixes on X11) and this program's own
// writes. While this program still owns the clipboard with what it wrote, a
// late notice of that write is not counted again.
class SystemPasteboard : public QObject, public PasteboardSource {
    Q_OBJECT
public:
    explicit SystemPasteboard(QObject* parent = nullptr);

    qint64 changeCount() const override { return m_count; }
    QStringList types() const override;
    QByteArray data(const QString& type) const override;
    std::optional<QString> text() const override;
    void writeText(const QString& text) override;

private:
    void changed();

    qint64 m_count = 0;
    bool m_ownWrite = false;
};

} // namespace qv::platform
