#pragma once

#include "custom/document/CustomSource.h"
#include "custom/values/CustomJSON.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace QCoro {
template <typename T>
class Task;
}

namespace qv {

// The one fetcher of custom widget sources: one GET (or one confirmed file
// read) and one parse per call, no state kept between calls.
class CustomSourceProbe {
public:
    using Failure = CustomSourceFailure;
    struct Answer {
        CustomJSON json;
        CustomFormat format = CustomFormat::json;
    };
    using Result = std::variant<Answer, Failure>;

    static constexpr qint64 largestAnswer = 2 * 1024 * 1024;
    static constexpr qint64 largestFeed = 3 * 1024 * 1024;
    static constexpr qint64 largestReasonBody = 20000;
    static constexpr int longestReason = 180;
    static constexpr int defaultTimeoutMs = 15000;
    static constexpr int maxRedirects = 5;

    // `timeoutMs` is the whole transfer's limit (tests shorten it).
    explicit CustomSourceProbe(int timeoutMs = defaultTimeoutMs);
    virtual ~CustomSourceProbe();
    CustomSourceProbe(const CustomSourceProbe&) = delete;
    CustomSourceProbe& operator=(const CustomSourceProbe&) = delete;

    // Asks the source once; `reader` is the widget a file may be read for.
    // Main thread; the file work runs off it.
    virtual QCoro::Task<Result> answer(CustomSource source, std::optional<QUuid> reader);

    static QString userAgent();
    static QByteArray acceptFor(std::optional<CustomFormat> format);
    static QString statusMessage(int status);
    static std::optional<QString> serverReason(const QByteArray& body);
    static QList<CustomFormat> detectionOrder(const QByteArray& body);
    static bool saysGone(int status);
    // A header holding CR, LF or NUL, or a name that is no field name: such a source is not asked.
    static bool hasUnsafeHeader(const CustomSource& source);
    // The body parsed by its stated format, then by what it looks like.
    static Result parse(const QByteArray& body, std::optional<CustomFormat> format);
    static qint64 limitFor(std::optional<CustomFormat> format);

    static QString addressMessage();
    static QString chooseFileMessage();
    static QString tooBigMessage();
    static QString timeoutMessage();
    static QString offlineMessage();
    static QString noHostMessage();
    static QString unreachableMessage();

private:
    int m_timeoutMs;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace qv
