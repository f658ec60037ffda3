#pragma once

#include "CustomAIPlanResolution.h"
#include "services/custom/ServiceHosts.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The catalogue's tables and the small operations its recipes share.
namespace qv::CustomAIPlan {

struct MacWord {
    QString what;
    QStringList words; // some with spaces around them, as they are searched
};
// The eight readings of this machine, in their fixed order.
const QList<MacWord>& macWords();
// The row whose `what` or one of whose trimmed words equals the text.
std::optional<QString> macReading(const QString& text);

// The placeholder words of the planning request's examples.
const QSet<QString>& standIns();

struct Feed {
    QString key;
    QString name;
    ServiceHosts::Host host;
    QString path;
    bool rss = false;
    QString list;
    QString link;
    ServiceHosts::Host siteHost;
    QString sitePath;
};
// In the fixed order hackernews, bbc, verge, tagesschau.
const QList<Feed>& feeds();

struct Amusement {
    QString key;
    ServiceHosts::Host host;
    QString path;
    QString text;
    std::optional<QString> detail;
    QString label;
    QString symbol;
};
const QList<Amusement>& amusements();

struct Money {
    std::optional<QString> prefix;
    std::optional<QString> suffix;
};
Money money(const QString& code);

// Whether the wish writes the address's host: equal to the host of an
// address or domain-like word of the wish (ignoring case), or a dot-bounded
// sub- or superdomain of one.
bool written(const QString& address, const QString& wish);

// The day to count down to, "yyyy-MM-dd", moved to its next occurrence when
// it has passed (or lies over a year ahead in a year the wish does not name).
std::optional<QString> countdownDate(const QString& text, const QString& wish, const QDateTime& now,
                                     const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace qv::CustomAIPlan
