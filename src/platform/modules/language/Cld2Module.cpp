/*
 * Detects the main language of a text with CLD2 and reports its code, its share in percent and
 * whether CLD2 finds the result reliable. Empty text and an unknown language give no value.
 */
#include "platform/SmallLibraryModules.h"
#include "platform/ModuleEntry.h"

#include <cld2/public/compact_lang_det.h>

namespace qv::platform {

class Cld2Module final : public LanguageModule {
public:
    std::optional<Summary> summary(const QString& text) override
    {
        const QByteArray utf8 = text.toUtf8(); // lone surrogates become U+FFFD: always valid UTF-8
        if (utf8.isEmpty())
            return std::nullopt;
        // CLD2 fills three ranked guesses; only the first is used.
        CLD2::Language language3[3] = {CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE};
        int percent3[3] = {0, 0, 0};
        int textBytes = 0;
        bool reliable = false;
        // `true` marks the input as plain text, so markup is not skipped.
        CLD2::ExtDetectLanguageSummary(utf8.constData(), int(utf8.size()), true, language3, percent3, &textBytes,
                                       &reliable);
        if (language3[0] == CLD2::UNKNOWN_LANGUAGE)
            return std::nullopt;
        // An unreliable guess is still returned, flagged as such for the caller to judge.
        return Summary{QString::fromLatin1(CLD2::LanguageCode(language3[0])), percent3[0], reliable};
    }
};

} // namespace qv::platform

QV_MODULE(qv::platform::LanguageModule, qv::platform::Cld2Module)
