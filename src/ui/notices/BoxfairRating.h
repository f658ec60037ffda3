#pragma once

#include "look/Theme.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>

namespace qv {

class Preferences;

// The rating request of the partner-store edition: when its card is due, how
// "Maybe later" is counted, and how the store application is opened. A Linux
// build is the direct-sale edition, so the card is due only when forced with
// QVX_BOXFAIR_RATING=show.
namespace BoxfairRating {

inline constexpr const char* firstSeenKey = "quorvane.boxfair.firstSeen";
inline constexpr const char* laterUntilKey = "quorvane.boxfair.ratingLaterUntil";
inline constexpr const char* laterCountKey = "quorvane.boxfair.ratingLaterCount";
inline constexpr const char* answeredKey = "quorvane.boxfair.ratingAnswered";
// Days in use before the card is due in the partner-store edition.
inline constexpr qint64 dueAfterDays = 14;

// Whether a value of QVX_BOXFAIR_RATING forces the card: exactly "show".
bool forcesCard(const QByteArray& value);
// The process's switch, read once.
bool isForcedForRender();

// Whole days since the first evaluation (stored then); 0 when the clock was set back.
qint64 daysInUse(const QDateTime& now, Preferences& preferences);
// Whether an asking card is due; records the first-seen date in every edition.
bool isDueNow(const QDateTime& now, Preferences& preferences, bool partnerEdition, bool forced);
bool isDueNow();
// One "Maybe later": 30 days' rest the first time, settled the second.
void markLater(const QDateTime& now, Preferences& preferences);
// Starts the store application (a desktop-file id the build sets), without a
// shell; false when the build names none or it is not installed.
bool openBoxfair();

} // namespace BoxfairRating

// The rating request's card: a title, a paragraph, "Open Boxfair" and, when
// it asks, "Maybe later". `onAnswer` runs after an answer to an asking card.
class BoxfairRatingCard : public QWidget {
    Q_OBJECT
public:
    BoxfairRatingCard(bool asksOnce, const Theme& chrome, std::function<void()> onAnswer = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Theme m_chrome;
};

// The card's place on the settings and design page: it shows an asking card
// when due (judged once per prompt) and takes no room otherwise.
class BoxfairRatingPrompt : public QWidget {
    Q_OBJECT
public:
    explicit BoxfairRatingPrompt(const Theme& chrome, QWidget* parent = nullptr);
};

} // namespace qv
