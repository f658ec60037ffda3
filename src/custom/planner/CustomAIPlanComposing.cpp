#include "CustomAIPlanCompose.h"

#include "CustomAIPlanResolution.h"

namespace qv::CustomAIPlan {

Fetch probeFetch(CustomSourceProbe& probe)
{
    return [&probe](CustomSource source) -> QCoro::Task<Fetched> {
        CustomSourceProbe::Result result = co_await probe.answer(std::move(source), std::nullopt);
        if (auto* answer = std::get_if<CustomSourceProbe::Answer>(&result))
            co_return Fetched(answer->json);
        co_return Fetched(std::get<CustomSourceProbe::Failure>(result));
    };
}

QCoro::Task<std::optional<Composed>> compose(Plan plan, QString wish, QDateTime now, Fetch fetch, Surroundings around)
{
    Q_UNUSED(plan);
    Q_UNUSED(wish);
    Q_UNUSED(now);
    Q_UNUSED(fetch);
    Q_UNUSED(around);
    co_return std::nullopt;
}

QString name(const std::optional<QString>& planName, const QString& wish)
{
    Q_UNUSED(wish);
    return planName.value_or(QString());
}

QCoro::Task<Resolution> resolve(Piece piece, Shared& shared, const Fetch& fetch)
{
    Q_UNUSED(shared);
    Q_UNUSED(fetch);
    co_return Resolution::missing(piece.field(QStringLiteral("label")).value_or(piece.kind));
}

bool isSafeName(const QString& text)
{
    return !text.isEmpty();
}

} // namespace qv::CustomAIPlan
