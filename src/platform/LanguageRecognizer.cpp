#include "LanguageRecognizer.h"

#include <cld2/public/compact_lang_det.h>

namespace qv::platform {
namespace {

class Cld2Recognizer final : public LanguageRecognizer {
public:
    struct Summary {
        QString language;
        int percent = 0;
        bool reliable = false;
    };

    static std::optional<Summary> summary(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8(); // lone surrogates become U+FFFD: always valid UTF-8
        if (utf8.isEmpty())
            return std::nullopt;
        CLD2::Language language3[3] = {CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE};
        int percent3[3] = {0, 0, 0};
        int textBytes = 0;
        bool reliable = false;
        CLD2::ExtDetectLanguageSummary(utf8.constData(), int(utf8.size()), true, language3, percent3, &textBytes,
                                       &reliable);
        if (language3[0] == CLD2::UNKNOWN_LANGUAGE)
            return std::nullopt;
        return Summary{QString::fromLatin1(CLD2::LanguageCode(language3[0])), percent3[0], reliable};
    }

    std::optional<QString> dominantLanguage(const QString& text) const override
    {
        const auto s = summary(text);
        if (!s || !s->reliable)
            return std::nullopt;
        return s->language;
    }

    QList<LanguageHypothesis> hypotheses(const QString& text, int maximum) const override
    {
        const auto s = summary(text);
        if (!s || maximum < 1)
            return {};
        return {LanguageHypothesis{s->language, s->percent / 100.0}};
    }
};

} // namespace

std::unique_ptr<LanguageRecognizer> LanguageRecognizer::system()
{
    return std::make_unique<Cld2Recognizer>();
}

} // namespace qv::platform
