#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <nlohmann/json.hpp>

namespace qv::test {

// A recorded forecast answer moved to `now`: every date and local time in it
// shifted by whole days so that its current day is today in the answer's
// zone, and its current time set to the quarter hour of `now`. A recorded
// answer is otherwise months old and refused as out of date.
inline QByteArray freshForecast(const QByteArray& recorded, const QDateTime& now = QDateTime::currentDateTimeUtc())
{
    using Json = nlohmann::json;
    Json answer = Json::parse(recorded.constData(), recorded.constData() + recorded.size());
    const int offset = answer.value("utc_offset_seconds", 0);
    const QDateTime local = now.toTimeZone(QTimeZone(offset));
    const QDate recordedDay = QDate::fromString(
        QString::fromStdString(answer["current"].value("time", std::string()).substr(0, 10)), Qt::ISODate);
    const qint64 days = recordedDay.isValid() ? recordedDay.daysTo(local.date()) : 0;
    static const QRegularExpression dated(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(T\\d{2}:\\d{2})?$"));
    auto shift = [&](auto&& self, Json& value) -> void {
        if (value.is_string()) {
            const QString text = QString::fromStdString(value.get<std::string>());
            const QRegularExpressionMatch m = dated.match(text);
            if (m.hasMatch())
                value = (QDate::fromString(m.captured(1), Qt::ISODate).addDays(days).toString(Qt::ISODate)
                         + m.captured(2)).toStdString();
        } else if (value.is_structured()) {
            for (Json& element : value)
                self(self, element);
        }
    };
    shift(shift, answer);
    const QTime t = local.time();
    answer["current"]["time"] = QDateTime(local.date(), QTime(t.hour(), t.minute() / 15 * 15))
                                    .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm"))
                                    .toStdString();
    return QByteArray::fromStdString(answer.dump());
}

} // namespace qv::test
