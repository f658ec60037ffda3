#pragma once

#include "custom/builder/CustomAIBuilder.h"
#include "custom/values/CustomJSON.h"
#include "platform/LanguageRecognizer.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <functional>
#include <memory>

namespace qv::builderTest {

// Answers each turn with the next scripted answer (none: an error), and
// records what it was asked.
class FakeConversation final : public CustomAIConversation {
public:
    explicit FakeConversation(QList<std::optional<QString>> answers) : m_answers(std::move(answers)) {}
    QStringList asked;
    bool timesOut = false;          // a missing answer is a turn that ran out of time
    std::function<void()> whenAsked; // called as each turn is asked
    int stops = 0;
    QCoro::Task<Reply> reply(QString to) override
    {
        asked.append(to);
        if (whenAsked)
            whenAsked();
        const std::optional<QString> next = m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
        if (next)
            co_return Reply(*next);
        CustomAIConversationError e = scriptedError();
        e.timedOut = timesOut;
        co_return Reply(e);
    }
    void stop() override { ++stops; }
    static CustomAIConversationError scriptedError()
    {
        CustomAIConversationError e;
        e.message = QStringLiteral("scripted error");
        return e;
    }

private:
    QList<std::optional<QString>> m_answers;
};

class EnglishRecognizer final : public platform::LanguageRecognizer {
public:
    std::optional<QString> dominantLanguage(const QString&) const override { return QStringLiteral("en"); }
    QList<platform::LanguageHypothesis> hypotheses(const QString&, int) const override
    {
        return {{QStringLiteral("en"), 0.99}};
    }
};

// Answers sources by their path: a JSON text, or a failure with a status.
struct FakeSources {
    struct Entry {
        std::optional<QByteArray> json;
        std::optional<int> status;
    };
    QHash<QString, Entry> byPath;
    QStringList asked;

    CustomAIBuilder::Fetch fetch()
    {
        return [this](CustomSource source) -> QCoro::Task<CustomAIPlan::Fetched> {
            co_return answer(source);
        };
    }
    CustomAIPlan::Fetched answer(const CustomSource& source)
    {
        asked.append(source.url);
        const QString path = QUrl(source.url).path();
        const Entry e = byPath.value(path);
        if (e.json)
            if (auto json = CustomJSON::fromJSON(*e.json))
                return CustomAIPlan::Fetched(*json);
        CustomSourceProbe::Failure f;
        f.message = QStringLiteral("The service answered with an error.");
        f.status = e.json ? std::nullopt : std::optional<int>(e.status.value_or(404));
        return CustomAIPlan::Fetched(f);
    }
};

} // namespace qv::builderTest
