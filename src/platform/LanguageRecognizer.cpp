/*
 * Answers language questions through a CLD2 module loaded on demand. Both queries go through
 * summary, which gives none for empty text or when the module cannot be loaded, so callers see a
 * missing library as an unknown language.
 */
#include "LanguageRecognizer.h"

#include "platform/Modules.h"
#include "platform/SmallLibraryModules.h"

namespace qv::platform {
namespace {

class Cld2Recognizer final : public LanguageRecognizer {
public:
    static std::optional<LanguageModule::Summary> summary(const QString& text)
    {
        if (text.isEmpty())
            return std::nullopt;
        LanguageModule* cld2 = Modules::load<LanguageModule>({"language", "libcld2-0"});
        return cld2 ? cld2->summary(text) : std::nullopt;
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
        // Unlike dominantLanguage, this also passes on an unreliable result; 83 percent becomes a
        // probability of 0.83.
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
