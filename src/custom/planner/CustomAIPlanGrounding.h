#pragma once

#include "CustomAIPlanReading.h"
#include "CustomAIPlanShared.h"

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The plan checked against the user's own words before anything is resolved.
namespace qv::CustomAIPlan {

// What grounding derives once from the wish.
struct Wording {
    QString english;                    // the English text the readers use
    QString search;                     // " " + lower(wish + " " + english) + " "
    std::optional<QString> wishAddress; // the first http(s) word of the wish
    QStringList looks;                  // the looks mentioned, in table order

    bool mentioned(const QString& word) const { return search.contains(word); }
    bool mentioned(const QStringList& words) const;
};

Wording wording(const Plan& plan, const QString& wish, const Surroundings& around);

// The catalogue kind and "what" a short kind word stands for ("moonphase" is
// the moon's phase); none for any other word.
std::optional<QPair<QString, QString>> shortKind(const QString& word);
// Kinds that read a value or a feed from a web address.
bool isDataKind(const QString& kind);

// The plan with its pieces grounded: the piece pass, then the plan pass.
Plan grounded(const Plan& plan, const QString& wish, const QDateTime& now, const Surroundings& around = {});

// The two passes on their own (for tests).
QList<Piece> piecePass(const QList<Piece>& pieces, const QString& wish, const QDateTime& now, const Wording& words,
                       const Surroundings& around);
QList<Piece> planPass(QList<Piece> pieces, const Wording& words);

} // namespace qv::CustomAIPlan
