#pragma once

#include "CustomWidgetIssue.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>
#include <variant>

namespace qv {

namespace WebAddress {
enum class Reach : int;
}

// How a source's answer is read; json is stored as absent.
enum class CustomFormat { json, rss, text, csv };
QString rawValue(CustomFormat format);
std::optional<CustomFormat> customFormatFromRaw(const QString& raw);
QString title(CustomFormat format);

// Why a source could not be read, as one line; every reader of a source
// (the web fetch and the file reader alike) answers with it.
struct CustomSourceFailure {
    QString message;
    std::optional<int> status; // the HTTP status when there was one
    bool operator==(const CustomSourceFailure&) const = default;
};

// One data source of a custom widget: a web address or a local file.
struct CustomSource {
    static constexpr qint64 defaultRefresh = 900;
    static constexpr qint64 minimumRefresh = 60;
    static constexpr qint64 maximumRefresh = 86400;
    // RFC 3986's unreserved characters: what a picked choice keeps unencoded.
    static const QByteArray& choiceCharacters();

    QString url;
    std::optional<QString> file;
    qint64 refreshSeconds = defaultRefresh;
    std::optional<CustomFormat> format;
    std::optional<QMap<QString, QString>> headers;
    std::optional<QString> name;

    CustomSource() = default;
    // A file source keeps no address and no headers; json is stored as absent.
    CustomSource(QString url, qint64 refreshSeconds = defaultRefresh,
                 std::optional<QMap<QString, QString>> headers = std::nullopt, std::optional<QString> name = std::nullopt,
                 std::optional<CustomFormat> format = std::nullopt, std::optional<QString> file = std::nullopt);
    static CustomSource fromFile(const QString& path, std::optional<CustomFormat> format = std::nullopt,
                                 std::optional<QString> name = std::nullopt);

    bool isFile() const { return file.has_value(); }
    QString address() const { return file ? *file : url; }
    double interval() const;
    QString cacheKey() const;

    CustomSource sanitized() const;
    QList<CustomWidgetIssue> issues() const;

    // The address checked and built as it will be fetched, or why not.
    static std::variant<QUrl, CustomWidgetIssue> resolve(const QString& address);
    // A host of this computer or its own network (loopback, 10/8, 172.16/12,
    // 192.168/16, fc00::/7, "localhost", "*.local"); never a link-local one.
    static bool isLocalHost(const QString& host);
    // Where a source's address leads once resolved: link-local, this
    // computer, its network or the internet; none for an address that is refused.
    static std::optional<WebAddress::Reach> reachOf(const QString& address);
    // 1 to 16 characters, each a to z, 0 to 9 or "_".
    static bool isValidName(QStringView name);
    // The request headers as they are sent: rendered with the address bag
    // (the time and nothing else), so that no answer or file value can reach
    // a header; a field that is unsafe after rendering is left out.
    QMap<QString, QString> renderedHeaders(const QDateTime& now) const;
    // An HTTP field name (RFC 9110 token) and a value without CR, LF or NUL.
    static bool isSafeHeader(const QString& name, const QString& value);

    bool operator==(const CustomSource& other) const;
};

// "name:path" addresses a named source's answer.
namespace CustomPath {
struct Split {
    std::optional<QString> source;
    QString path;
    bool operator==(const Split&) const = default;
};
Split split(const QString& text);
} // namespace CustomPath

} // namespace qv
