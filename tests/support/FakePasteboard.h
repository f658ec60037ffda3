#pragma once

#include "platform/PasteboardSource.h"

#include <QStringList>
#include <optional>

namespace qv::test {

// A clipboard that holds plain text only: another program copies (`copy`),
// the code under test writes (`writeText`, kept in `written`).
class TextPasteboard : public platform::PasteboardSource {
public:
    qint64 changeCount() const override { return count; }
    QStringList types() const override { return plain ? QStringList{QStringLiteral("text/plain")} : QStringList{}; }
    QByteArray data(const QString&) const override { return {}; }
    std::optional<QString> text() const override { return plain; }
    void writeText(const QString& t) override
    {
        ++count;
        plain = t;
        written << t;
    }
    // Nothing: a copy without text, such as an image.
    void copy(const std::optional<QString>& t)
    {
        ++count;
        plain = t;
    }

    qint64 count = 0;
    std::optional<QString> plain;
    QStringList written;
};

} // namespace qv::test
