#include "CustomWidgetImporter.h"

#include "custom/builder/CustomAIPrompt.h"
#include "custom/document/CustomCoding.h"

namespace qv::CustomWidgetImporter {

Outcome read(const QString& text, const Options& options)
{
    // Until the lenient reader lands, every caller gets the strict reading.
    Q_UNUSED(options);
    return readStrict(text);
}

Outcome readStrict(const QString& text)
{
    Outcome out;
    const auto span = CustomAIPrompt::extractJSON(text);
    if (!span) {
        out.failure = QStringLiteral("no JSON found");
        return out;
    }
    out.foundJSON = true;
    auto read = CustomCoding::readDefinition(span->toUtf8());
    if (auto* widget = std::get_if<CustomWidgetDefinition>(&read))
        out.widget = std::move(*widget);
    else
        out.failure = describe(std::get<CustomDecodeError>(read));
    return out;
}

QString describe(const CustomDecodeError& error) { return error.describe(); }

} // namespace qv::CustomWidgetImporter
