#pragma once

#include "custom/conversation/CustomAIConversation.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// The bench's build run: one wish through the model server's builder, dressed
// and designed as the application does, reported line by line.
namespace qv::CustomWidgetLab {

// A conversation whose answered turns are appended to a trace file: only
// appended (never replaced), created 0600, never through a link; an entry
// that cannot be written is skipped.
class Traced : public CustomAIConversation {
public:
    Traced(std::shared_ptr<CustomAIConversation> inner, std::optional<QString> path);
    QCoro::Task<Reply> reply(QString to) override;
    // The entry of one answered turn.
    static QByteArray entry(const QString& asked, const QString& answered);
    // Appends the bytes in one write; false when nothing could be written.
    static bool append(const QString& path, const QByteArray& bytes);

private:
    std::shared_ptr<CustomAIConversation> m_inner;
    std::optional<QString> m_path;
};

struct BuildRun {
    QString text;   // lines joined by line feeds, none at the end
    int status = 1; // 0 for WORKS and PARTLY; 1 for BROKEN, FAILED and no model
};

// QVX_AI_TRACE, QVX_AI_FREE, QVX_NO_DESIGN and QVN_BUILD_JSON are read from
// the environment. Main thread.
QCoro::Task<BuildRun> build(QString wish, std::optional<QString> png = std::nullopt);

// The builder's wish: the look phrase cut out, the ends trimmed of blanks,
// commas, semicolons and full stops, double blanks made single.
QString wishWithoutLook(const QString& wish);
// Where the raw widget's JSON goes beside `path`: a final ".json" becomes
// ".raw.json", any other path gets ".raw.json" appended.
QString rawJSONPath(const QString& path);

} // namespace qv::CustomWidgetLab
