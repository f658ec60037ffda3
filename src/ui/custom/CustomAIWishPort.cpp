#include "CustomAIWishPort.h"

#include "custom/builder/CustomAIBuilder.h"
#include "custom/builder/CustomAIPrompt.h"
#include "custom/builder/ModelServerProbe.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QRandomGenerator>
#include <QVariantList>

namespace qv {

namespace {

using Availability = CustomAIWishPort::Availability;

Availability toPort(CustomAIBuilder::Availability a)
{
    switch (a) {
    case CustomAIBuilder::Availability::ready:
        return Availability::ready;
    case CustomAIBuilder::Availability::needsNewerSystem:
        return Availability::needsNewerSystem;
    case CustomAIBuilder::Availability::switchedOff:
        return Availability::switchedOff;
    case CustomAIBuilder::Availability::notSupported:
        return Availability::notSupported;
    case CustomAIBuilder::Availability::preparing:
        return Availability::preparing;
    case CustomAIBuilder::Availability::unavailable:
        break;
    }
    return Availability::unavailable;
}

CustomAIBuilder::Availability toBuilder(Availability a)
{
    switch (a) {
    case Availability::ready:
        return CustomAIBuilder::Availability::ready;
    case Availability::needsNewerSystem:
        return CustomAIBuilder::Availability::needsNewerSystem;
    case Availability::switchedOff:
        return CustomAIBuilder::Availability::switchedOff;
    case Availability::notSupported:
        return CustomAIBuilder::Availability::notSupported;
    case Availability::preparing:
        return CustomAIBuilder::Availability::preparing;
    case Availability::unavailable:
        break;
    }
    return CustomAIBuilder::Availability::unavailable;
}

// The AI builder on the model server, its probe and its prompts.
class BuilderWishPort : public CustomAIWishPort {
public:
    BuilderWishPort()
    {
        QObject::connect(&ModelServerProbe::shared(), &ModelServerProbe::availabilityChanged, this,
                         [this] { emit availabilityChanged(); });
    }

    Availability availability() const override { return toPort(CustomAIBuilder::availability()); }
    void watch(bool on) override
    {
        if (on)
            ModelServerProbe::shared().startWatching();
        else
            ModelServerProbe::shared().stopWatching();
    }
    QString modelName() const override
    {
        return Preferences::standard().stringValue(QStringLiteral("quorvane.ai.model"));
    }
    QString explanation(Availability availability) const override
    {
        return CustomAIBuilder::explanation(toBuilder(availability)).value_or(QString());
    }
    bool canConverse() const override { return CustomAIBuilder::systemConversation() != nullptr; }
    QCoro::Task<Result> build(QString wish, Progress progress) override
    {
        auto report = [progress](CustomAIBuilder::Step step) {
            if (!progress)
                return;
            switch (step.kind) {
            case CustomAIBuilder::Step::Kind::writing:
                progress(Step::writing, 0);
                break;
            case CustomAIBuilder::Step::Kind::checking:
                progress(Step::checking, 0);
                break;
            case CustomAIBuilder::Step::Kind::correcting:
                progress(Step::correcting, step.turn);
                break;
            }
        };
        const CustomAIBuilder::Result r
            = co_await CustomAIBuilder::build(std::move(wish), CustomAIBuilder::conversations(), 2, {}, report);
        if (const auto* f = std::get_if<CustomAIBuilder::Failure>(&r))
            co_return Failure{f->kind == CustomAIBuilder::Failure::Kind::noWidget ? Failure::Kind::noWidget : Failure::Kind::model,
                              f->message};
        const auto& o = std::get<CustomAIBuilder::Outcome>(r);
        co_return Outcome{o.widget, o.repairs, o.note};
    }
    QString promptTemplate(bool german) const override
    {
        const QString text = german ? CustomAIPrompt::de() : CustomAIPrompt::en();
        if (!text.isEmpty())
            return text;
        // Never an empty clipboard: the wish at least, in its placeholder.
        return QStringLiteral("Write one Quorvane custom widget as JSON in one code block for this wish: %1").arg(placeholder(german));
    }
    QString changePrompt(const CustomWidgetDefinition& widget, const QString& change) const override
    {
        return QStringLiteral("Change this widget: \"%1\". Keep everything else and answer with the complete JSON.\n\n```json\n%2\n```")
            .arg(change.trimmed(), widget.fileJSON(false));
    }
    QString changedWish(const QString& wish, const QString& change) const override
    {
        const QString w = wish.trimmed();
        const QString c = change.trimmed();
        if (w.isEmpty())
            return c;
        if (c.isEmpty())
            return w;
        return w + (w.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) + c;
    }
    void remember(const QString& wish) override
    {
        const QString trimmed = wish.trimmed();
        if (Graphemes::count(trimmed) < 3)
            return;
        const QString key = QStringLiteral("quorvane.custom.recentWishes");
        Preferences& prefs = Preferences::standard();
        QStringList list;
        for (const QVariant& v : prefs.object(key).toList()) {
            if (v.typeId() == QMetaType::QString && v.toString().compare(wish, Qt::CaseInsensitive) != 0)
                list << v.toString();
        }
        list.prepend(Graphemes::prefix(wish, 140));
        prefs.setValue(key, QStringList(list.mid(0, 5)));
    }
    QList<Idea> ideas() const override
    {
        auto idea = [](const char* id, const char* title, const char* symbol, const char* wish) {
            const QString i = QString::fromLatin1(id);
            return Idea{i, L(QStringLiteral("custom.idea.") + i, QString::fromUtf8(title)), QString::fromLatin1(symbol),
                        L(QStringLiteral("custom.idea.") + i + QStringLiteral(".wish"), QString::fromUtf8(wish))};
        };
        return {idea("mac", "This computer", "cpu", "Processor, memory, battery and disk as a dashboard"),
                idea("clocks", "World clocks", "globe", "The time in Tokyo, London and New York"),
                idea("crypto", "Crypto", "bitcoinsign.circle", "Bitcoin and Ethereum in euros with the change today"),
                idea("weather", "Weather", "cloud.sun", "The weather here and in Barcelona"),
                idea("countdown", "Countdown", "hourglass", "Days until Christmas and until New Year"),
                idea("focus", "Focus", "timer", "A pomodoro timer with 25 minutes in neon look"),
                idea("news", "News", "newspaper", "The top stories from Hacker News"),
                idea("water", "Habits", "drop", "Count my glasses of water, eight a day")};
    }
    QString surprise(const QString& avoiding) override
    {
        QStringList wishes;
        for (const Idea& i : ideas())
            wishes << i.wish;
        QStringList others;
        for (const QString& w : wishes) {
            if (w != avoiding)
                others << w;
        }
        if (others.isEmpty())
            return wishes.value(0);
        return others.at(QRandomGenerator::global()->bounded(int(others.size())));
    }
};

QPointer<CustomAIWishPort>& installed()
{
    static QPointer<CustomAIWishPort> port;
    return port;
}

} // namespace

CustomAIWishPort& CustomAIWishPort::current()
{
    if (CustomAIWishPort* p = installed().data())
        return *p;
    static BuilderWishPort* builder = new BuilderWishPort;
    return *builder;
}

void CustomAIWishPort::install(CustomAIWishPort* port)
{
    installed() = port;
}

} // namespace qv
