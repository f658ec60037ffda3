#pragma once

// The recorded answers of the ready-made widgets' sources, served by a local
// server that every template host points at.

#include "custom/document/CustomWidgetDefinition.h"
#include "services/custom/ServiceHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <optional>

namespace qv::test {

inline QString templateAnswersDir()
{
    return QStringLiteral(QV_CUSTOM_TEMPLATES "/answers");
}

struct RecordedAnswer {
    QByteArray body;
    QByteArray contentType;
};

// The answer the index names for a request path (without its query); a key
// ending in "*" matches every path that begins with what comes before it.
inline std::optional<RecordedAnswer> templateAnswer(const QString& path)
{
    QFile indexFile(templateAnswersDir() + QStringLiteral("/index.json"));
    if (!indexFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject index = QJsonDocument::fromJson(indexFile.readAll()).object();
    QString file;
    for (auto it = index.begin(); it != index.end(); ++it) {
        const QString key = it.key();
        if (key == path || (key.endsWith(QLatin1Char('*')) && path.startsWith(key.chopped(1))))
            file = it.value().toString();
    }
    QFile f(templateAnswersDir() + QLatin1Char('/') + file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray type = file.endsWith(QLatin1String(".rss")) ? "application/rss+xml" : "application/json";
    return RecordedAnswer{f.readAll(), type};
}

// The path a source asks for once its tokens are filled in.
inline QString requestPath(const CustomSource& source)
{
    const auto resolved = CustomSource::resolve(source.url);
    const QUrl* url = std::get_if<QUrl>(&resolved);
    return url ? url->path() : QUrl(source.url).path();
}

// Serves the recorded answer of every source the definitions read; gives the
// paths that have none.
inline QStringList serveTemplateAnswers(LocalHttpServer& server, const QList<CustomWidgetDefinition>& definitions)
{
    QStringList missing;
    for (const CustomWidgetDefinition& d : definitions)
        for (const CustomSource& source : d.sources({})) {
            const QString path = requestPath(source);
            if (const auto answer = templateAnswer(path)) {
                LocalHttpServer::Answer a;
                a.body = answer->body;
                a.contentType = answer->contentType;
                server.serve(path, a);
            } else {
                missing << path;
            }
        }
    return missing;
}

// Every template host pointed at `origin` for the life of this object.
class TemplateHostsAt {
public:
    explicit TemplateHostsAt(const QUrl& origin)
    {
        for (ServiceHosts::Host h : ServiceHosts::all())
            Preferences::standard().setValue(ServiceHosts::preferenceKey(h), origin.toString());
    }
    ~TemplateHostsAt()
    {
        for (ServiceHosts::Host h : ServiceHosts::all())
            Preferences::standard().remove(ServiceHosts::preferenceKey(h));
    }
    TemplateHostsAt(const TemplateHostsAt&) = delete;
    TemplateHostsAt& operator=(const TemplateHostsAt&) = delete;
};

} // namespace qv::test
