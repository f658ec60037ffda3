#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace qv {
class Preferences;
}

namespace qv::CustomAIDressing {

// One idea chip under the wish field.
struct Idea {
    QString id;
    QString title;
    QString symbol;
    QString wish;
    bool operator==(const Idea&) const = default;
};
// The eight idea chips, localised now.
QList<Idea> ideas();
// The twelve surprise wishes, localised now.
QStringList surprises();
// A surprise at random that differs from `avoiding`.
QString surprise(const QString& avoiding);

// The recent wishes: at most 5, newest first, each at most 140 characters.
inline const QString recentWishesKey = QStringLiteral("quorvane.custom.recentWishes");
inline constexpr int recentWishesKept = 5;
inline constexpr qsizetype recentWishLength = 140;
// Keeps the trimmed wish (cut to 140 characters) at the front, once, whatever its case.
void remember(const QString& wish, Preferences& preferences);
QStringList recentWishes(const Preferences& preferences);

// The wish and a change of it as one wish.
QString changedWish(const QString& wish, const QString& change);
// The copy-paste prompt asking an assistant for the change: the widget's
// exchange JSON without headers, user info or key-like query values.
QString changePrompt(const CustomWidgetDefinition& definition, const QString& change);
// An address with its user info and key-like query values as "…".
QString maskedAddress(const QString& address);

// The look a phrase of the wish names ("in neon look", "im Aurora-Stil") and
// where it stands: the start and length in the wish.
struct LookPhrase {
    QString lookID;
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const LookPhrase&) const = default;
};
std::optional<LookPhrase> lookPhrase(const QString& wish);

// The id of the look a wish names, else none. Pure; the wish is only searched.
std::optional<QString> lookID(const QString& wish);

// The definition in the look the wish names, or unchanged.
CustomWidgetDefinition dressed(const CustomWidgetDefinition& definition, const QString& wish);

} // namespace qv::CustomAIDressing
