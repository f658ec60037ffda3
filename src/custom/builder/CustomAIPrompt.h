#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qv::CustomAIPrompt {

// ---- the source cookbook --------------------------------------------------

// The cookbook of checked public data services, built once from the service
// hosts as the preferences name them.
QString cookbook();
// One entry per service: "- Label: address" and its paths line, joined.
QStringList cookbookEntries();
// The same cut of any cookbook text.
QStringList entries(const QString& cookbookText);
// The entry whose address is on `host` ("www." ignored, whole labels only).
std::optional<QString> cookbookEntry(const QString& host);

// ---- copy-paste prompts ---------------------------------------------------

// The whole prompt for an outside assistant, with its wish placeholder.
QString en();
QString de();
// The placeholder of the interface language.
QString placeholder();
// The prompt of the interface language with the trimmed wish in place of
// every placeholder; the placeholder stays when the wish is empty.
QString filled(const QString& wish);
// The bench's prompt: German or English, placeholder of the interface language.
QString promptText(bool german);

// The example widget of the prompts (schema 6, the crypto address).
QString example();
// A text of the builder's resources ("writer.txt"), and a text with the
// service hosts' "${name}" markers filled in.
QString resourceText(const QString& name);
QString withHosts(const QString& text);

} // namespace qv::CustomAIPrompt
