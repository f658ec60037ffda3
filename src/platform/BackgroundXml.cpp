/*
 * Reads a GNOME background file in one forward pass and works out which still is shown at a given
 * moment. Each static element is reduced to one picture for the screen and placed on a timeline
 * that transitions lengthen too. Afterwards the start time and the timeline's length give the
 * current frame, with the show repeating end to end, and for a day-long show a table by time of
 * day.
 */
#include "platform/BackgroundXml.h"

#include <QXmlStreamReader>
#include <cmath>

namespace qv {

namespace {

struct Variant {
    QSize size; // empty: no size given
    QString file;
};

// For a 1920x1080 screen, variants of 1280x720, 2560x1440 and 3840x2160 give the 2560x1440 file;
// for 5120x2880 none covers it, so the 3840x2160 one is taken. Among equal areas the earlier
// variant stays, and an empty list gives an empty string.
QString pickVariant(const QList<Variant>& variants, QSize screen)
{
    const Variant* covering = nullptr;
    const Variant* largest = nullptr;
    for (const Variant& v : variants) {
        // Widened before multiplying, as sizes read from the file could overflow an int.
        const qint64 area = qint64(v.size.width()) * v.size.height();
        if (!largest || area > qint64(largest->size.width()) * largest->size.height())
            largest = &v;
        if (v.size.width() >= screen.width() && v.size.height() >= screen.height()
            && (!covering || area < qint64(covering->size.width()) * covering->size.height()))
            covering = &v;
    }
    const Variant* chosen = covering ? covering : largest;
    return chosen ? chosen->file : QString();
}

// Durations from the file: finite, not negative, at most a day.
double duration(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    // A bad duration counts as 0 and does not reject the file.
    return ok && std::isfinite(d) && d >= 0 && d <= 86400 ? d : 0;
}

} // namespace

std::optional<BackgroundXml::Choice> BackgroundXml::parse(const QByteArray& xml, QSize screen, const QDateTime& now)
{
    if (xml.size() > maxBytes)
        return std::nullopt;
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != u"background")
        return std::nullopt;

    struct Still {
        QString file;
        double start = 0;
        double length = 0;
    };
    QList<Still> stills;
    double total = 0;
    // Year, month, day, hour, minute, second. A start time without a year leaves year 0, which
    // QDate holds invalid, so the date falls back to 2000-01-01 below.
    int start[6] = {0, 1, 1, 0, 0, 0};
    bool hasStart = false;

    while (r.readNextStartElement()) {
        if (r.name() == u"starttime") {
            hasStart = true;
            while (r.readNextStartElement()) {
                static const char* const names[] = {"year", "month", "day", "hour", "minute", "second"};
                const QString name = r.name().toString();
                // Read even for an unknown name, because this moves the reader past the element.
                const int value = r.readElementText().trimmed().toInt();
                for (int i = 0; i < 6; ++i)
                    if (name == QLatin1String(names[i]))
                        start[i] = value;
            }
        } else if (r.name() == u"static") {
            Still still;
            QList<Variant> variants;
            while (r.readNextStartElement()) {
                if (r.name() == u"duration") {
                    still.length = duration(r.readElementText());
                } else if (r.name() == u"file") {
                    // Either a path, or <size width= height=> variants.
                    QString text;
                    while (!r.atEnd()) {
                        const auto token = r.readNext();
                        if (token == QXmlStreamReader::Characters) {
                            text += r.text();
                        } else if (token == QXmlStreamReader::StartElement && r.name() == u"size") {
                            const QSize size(r.attributes().value(QLatin1String("width")).toInt(),
                                             r.attributes().value(QLatin1String("height")).toInt());
                            variants.append({size, r.readElementText().trimmed()});
                        } else if (token == QXmlStreamReader::StartElement) {
                            r.skipCurrentElement();
                        } else if (token == QXmlStreamReader::EndElement) {
                            // The branches above consume their elements' end tags, so this one
                            // closes the file element itself.
                            break;
                        }
                    }
                    if (variants.isEmpty() && !text.trimmed().isEmpty())
                        variants.append({QSize(), text.trimmed()});
                } else {
                    r.skipCurrentElement();
                }
            }
            still.file = pickVariant(variants, screen);
            if (!still.file.isEmpty()) {
                still.start = total;
                stills.append(still);
            }
            // A still without a file is dropped, but its time counts, so later stills keep their
            // places.
            total += still.length;
        } else if (r.name() == u"transition") {
            while (r.readNextStartElement()) {
                if (r.name() == u"duration")
                    total += duration(r.readElementText());
                else
                    r.skipCurrentElement();
            }
        } else {
            r.skipCurrentElement();
        }
    }
    // An error ends the loops early, so stills read before it are discarded too.
    if (r.hasError() || stills.isEmpty())
        return std::nullopt;

    Choice choice;
    for (const Still& s : stills)
        choice.frames.append(s.file);
    // Also keeps the fmod below from dividing by zero.
    if (stills.size() == 1 || total <= 0)
        return choice;

    const QDate startDate(start[0], start[1], start[2]);
    const QTime startTime(start[3], start[4], start[5]);
    const QDateTime begin(startDate.isValid() ? startDate : QDate(2000, 1, 1),
                          startTime.isValid() ? startTime : QTime(0, 0));
    const double dayStart = hasStart && startTime.isValid() ? startTime.msecsSinceStartOfDay() / 1000.0 : 0;
    if (std::abs(total - 86400) < 1) {
        // A show that repeats each day: each still belongs to a time of day.
        for (int i = 0; i < stills.size(); ++i)
            choice.byTime.append({std::fmod(dayStart + stills[i].start, 86400) / 86400, i});
        // Wrapping past midnight breaks the order: in a show begun at 06:00 the first still has
        // 0.25, while one 64800 s in has 0 and moves ahead of it.
        std::stable_sort(choice.byTime.begin(), choice.byTime.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // fmod keeps the sign, so a begin after `now` gives a negative rest: 10 s before the begin of
    // a 205 s show is -10, which becomes 195.
    double into = std::fmod(double(begin.secsTo(now)), total);
    if (into < 0)
        into += total;
    // Starts never decrease, so the last match is the current still. With 100 s, a 5 s transition
    // and 100 s the starts are 0 and 105: at 103 s frame 0 still shows.
    for (int i = 0; i < stills.size(); ++i)
        if (stills[i].start <= into)
            choice.frame = i;
    return choice;
}

} // namespace qv
