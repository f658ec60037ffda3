/*
 * Decides from a few stored preferences whether the rating card is due, and builds the card and
 * the prompt that act on the answer. The prompt calls isDueNow() without arguments, which gathers
 * the clock, the standard preferences, the edition and the render switch for the overload that
 * judges them. A click on an asking card writes answeredKey or goes through markLater, and the
 * next evaluation reads those keys back.
 */
#include "ui/notices/BoxfairRating.h"

#include "kit/Drawing.h"
#include "model/GridLayout.h"
#include "platform/DesktopEntries.h"
#include "settings/Distribution.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeBuild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QVBoxLayout>

namespace qv {

namespace BoxfairRating {

namespace {

std::optional<QDateTime> storedDate(Preferences& p, const char* key)
{
    const auto seconds = p.numberObject(QString::fromLatin1(key));
    // A number more than 1e11 seconds (about 3,170 years) from the reference date counts as no
    // date, so an absurd preference cannot distort the day count or the rest period.
    if (!seconds || std::fabs(*seconds) > 1e11)
        return std::nullopt;
    return dateFromReferenceSeconds(*seconds);
}

void storeDate(Preferences& p, const char* key, const QDateTime& at)
{
    p.setValue(QString::fromLatin1(key), referenceSeconds(at));
}

} // namespace

bool forcesCard(const QByteArray& value) { return value == "show"; }

bool isForcedForRender()
{
    static const bool forced = forcesCard(qgetenv("QVX_BOXFAIR_RATING"));
    return forced;
}

qint64 daysInUse(const QDateTime& now, Preferences& p)
{
    const auto first = storedDate(p, firstSeenKey);
    // The first evaluation is day 0, and its date is stored because later counts are measured from
    // it.
    if (!first) {
        storeDate(p, firstSeenKey, now);
        p.sync();
        return 0;
    }
    const qint64 ms = first->msecsTo(now);
    // Integer division drops the day in progress: 47 hours give 1.
    return ms > 0 ? ms / (86400LL * 1000) : 0;
}

bool isDueNow(const QDateTime& now, Preferences& p, bool partnerEdition, bool forced)
{
    // A forced card returns before the preferences are touched, so such a run stores no first-seen
    // date.
    if (forced)
        return true;
    const auto laterUntil = storedDate(p, laterUntilKey);
    // This must stay above the edition test, because the call also records the first-seen date.
    const qint64 days = daysInUse(now, p);
    const bool answered = p.holdsBool(QString::fromLatin1(answeredKey)) && p.boolValue(QString::fromLatin1(answeredKey));
    if (!partnerEdition)
        return false;
    // The rest period ends exactly at laterUntil, since only an earlier time holds the card back.
    // Without an answer or a rest, 13 days and 23 hours count as 13 and are too few; one hour
    // later the count is 14 and the card is due.
    return !answered && !(laterUntil && now < *laterUntil) && days >= dueAfterDays;
}

bool isDueNow()
{
    return isDueNow(QDateTime::currentDateTimeUtc(), Preferences::standard(),
                    Distribution::channel() == Distribution::Channel::boxfair, isForcedForRender());
}

void markLater(const QDateTime& now, Preferences& p)
{
    const QString countKey = QString::fromLatin1(laterCountKey);
    const auto stored = p.numberObject(countKey);
    // A missing, negative or huge count starts again from 0; testing the range first keeps the
    // conversion to qint64 defined. With nothing stored the first call gives 1 and sets a rest
    // date, and the second gives 2 and sets answeredKey for good.
    const qint64 count = (stored && *stored >= 0 && *stored < 1e9 ? qint64(*stored) : 0) + 1;
    p.setValue(countKey, count);
    if (count >= 2)
        p.setValue(QString::fromLatin1(answeredKey), true);
    else
        storeDate(p, laterUntilKey, now.addSecs(2592000));
    p.sync();
}

bool openBoxfair()
{
    const QString id = NoticeBuild::boxfairStoreApp();
    if (id.isEmpty())
        return false;
    const auto entry = platform::DesktopEntries().entry(id);
    if (!entry)
        return false;
    const auto arguments = platform::DesktopEntries::execArguments(*entry);
    if (!arguments || arguments->isEmpty())
        return false;
    QProcess process;
    // The first argument is the program and the others are passed on as a list, so spaces inside
    // an argument need no quoting.
    process.setProgram(arguments->first());
    process.setArguments(arguments->mid(1));
    if (!entry->workingDirectory.isEmpty())
        process.setWorkingDirectory(entry->workingDirectory);
    // The detached program outlives the local QProcess, which is destroyed on return.
    return process.startDetached();
}

} // namespace BoxfairRating

BoxfairRatingCard::BoxfairRatingCard(bool asksOnce, const Theme& chrome, std::function<void()> onAnswer, QWidget* parent)
    : QWidget(parent)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(UI::label(L(QStringLiteral("boxfair.rating.title"), QStringLiteral("A small favour")),
                                UI::font(14, QFont::DemiBold), UI::ink(chrome, &Theme::textPrimary), this));
    column->addWidget(UI::label(L(QStringLiteral("boxfair.rating.body"),
                                  QStringLiteral("If you like Quorvane, a thumbs up in Boxfair would make me very happy. It "
                                                 "only takes a moment: open the page of Quorvane in Boxfair, scroll down and "
                                                 "click Rate App. Thank you!")),
                                UI::font(12.5), UI::ink(chrome, &Theme::textSecondary), this, true));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(8);
    auto* open = new KitButton(L(QStringLiteral("boxfair.rating.open"), QStringLiteral("Open Boxfair")),
                               AccentButtonStyle{AccentButtonStyle::Kind::prominent}, chrome, this);
    connect(open, &QAbstractButton::clicked, this, [asksOnce, onAnswer] {
        BoxfairRating::openBoxfair();
        // A card that does not ask only opens the store and leaves the preferences alone.
        if (!asksOnce)
            return;
        Preferences::standard().setValue(QString::fromLatin1(BoxfairRating::answeredKey), true);
        Preferences::standard().sync();
        if (onAnswer)
            onAnswer();
    });
    row->addWidget(open);
    if (asksOnce) {
        auto* later = new KitButton(L(QStringLiteral("boxfair.rating.later"), QStringLiteral("Maybe later")),
                                    AccentButtonStyle{AccentButtonStyle::Kind::glass}, chrome, this);
        connect(later, &QAbstractButton::clicked, this, [onAnswer] {
            BoxfairRating::markLater(QDateTime::currentDateTimeUtc(), Preferences::standard());
            if (onAnswer)
                onAnswer();
        });
        row->addWidget(later);
    }
    row->addStretch(1);
    column->addLayout(row);
}

void BoxfairRatingCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::continuousRoundedRect(QRectF(rect()), 11), UI::color(m_chrome.surfaceElevated));
    p.setPen(QPen(UI::color(m_chrome.separator), 1));
    // Insetting by half a pixel centres the one-pixel pen inside the widget's edge, and the radius
    // shrinks by the same half, from 11 to 10.5.
    p.drawPath(kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10.5));
}

BoxfairRatingPrompt::BoxfairRatingPrompt(const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    const bool due = BoxfairRating::isDueNow();
    if (due) {
        // Hiding the prompt, rather than deleting it, keeps the card and its button alive while
        // their click handler is still running.
        column->addWidget(new BoxfairRatingCard(true, chrome, [this] { hide(); }, this));
    }
    setVisible(due);
}

} // namespace qv
