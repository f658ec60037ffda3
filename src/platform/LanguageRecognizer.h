#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace qv::platform {

// One language a recogniser weighs, as an ISO 639-1 code ("en", "de").
struct LanguageHypothesis {
    QString language;
    double probability = 0;
    bool operator==(const LanguageHypothesis&) const = default;
};

// Which language a text is written in. Injected wherever a decision rests on
// it, so that tests give a fixed answer.
class LanguageRecognizer {
public:
    virtual ~LanguageRecognizer() = default;
    // The dominant language, or none when the recogniser cannot tell.
    virtual std::optional<QString> dominantLanguage(const QString& text) const = 0;
    // At most `maximum` hypotheses, most likely first.
    virtual QList<LanguageHypothesis> hypotheses(const QString& text, int maximum) const = 0;

    // The CLD2 recogniser: its top language when it calls the text reliable,
    // with the top percent ÷ 100 as probability.
    static std::unique_ptr<LanguageRecognizer> system();
};

} // namespace qv::platform
