/*
 * Connects the wish interface to the AI builder: calls on the port go to the builder, its prompt
 * and dressing helpers and the model server probe, and their enums and results are translated into
 * the port's own types. A build runs as a coroutine that reports its steps through a callback and
 * leaves a weak link to its stopper, so that stop() can reach it. current() hands out the
 * installed port, or else a builder port made on first need.
 */
#include "CustomAIWishPort.h"

#include "custom/builder/CustomAIBuilder.h"
#include "custom/builder/CustomAIDressing.h"
#include "custom/builder/CustomAIPrompt.h"
#include "custom/builder/ModelServerProbe.h"
#include "settings/Preferences.h"

#include <QCoro/QCoroTask>
#include <QPointer>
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
    // Reached by unavailable and by a value outside the enum, so an unknown state reads as unable
    // to build.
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
        // The probe's change signal is passed on as the port's own; with this as context, Qt drops
        // the connection when the port is destroyed.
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
    QString modelName() const override { return ModelServerProbe::shared().modelName(); }
    QString explanation(Availability availability) const override
    {
        // An empty optional becomes an empty string, which is how the port says there is nothing
        // to explain.
        return CustomAIBuilder::explanation(toBuilder(availability)).value_or(QString());
    }
    bool canConverse() const override { return CustomAIBuilder::systemConversation() != nullptr; }
    QCoro::Task<Result> build(QString wish, Progress progress) override
    {
        // Holds its own copy of progress, since the request carries it into the builder; an empty
        // callback is tested because calling one would throw.
        auto report = [progress](CustomAIBuilder::Step step) {
            if (!progress)
                return;
            // Only a correction carries a round: a correcting step with turn 2 arrives as
            // (correcting, 2), the other steps send 0.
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
        CustomAIBuilder::Request request;
        request.wish = std::move(wish);
        request.conversations = CustomAIBuilder::conversations();
        request.maxCorrections = 2;
        request.progress = report;
        request.stopper = std::make_shared<CustomAIBuilder::Stopper>();
        // The request shares ownership of the stopper while the port keeps a weak pointer, taken
        // before the request is moved away below.
        m_stopper = request.stopper;
        const CustomAIBuilder::Result r = co_await CustomAIBuilder::build(std::move(request));
        // A failure kind other than noWidget is reported as model; the message is passed through
        // unchanged.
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
        return CustomAIDressing::changePrompt(widget, change);
    }
    QString changedWish(const QString& wish, const QString& change) const override
    {
        return CustomAIDressing::changedWish(wish, change);
    }
    void remember(const QString& wish) override { CustomAIDressing::remember(wish, Preferences::standard()); }
    QList<Idea> ideas() const override
    {
        QList<Idea> out;
        for (const CustomAIDressing::Idea& i : CustomAIDressing::ideas())
            out << Idea{i.id, i.title, i.symbol, i.wish};
        return out;
    }
    QString surprise(const QString& avoiding) override { return CustomAIDressing::surprise(avoiding); }
    void stop() override
    {
        // Does nothing once the stopper is gone. After a second build() it reaches the later one,
        // since m_stopper was replaced.
        if (const auto stopper = m_stopper.lock())
            stopper->stop();
    }

private:
    std::weak_ptr<CustomAIBuilder::Stopper> m_stopper; // the build running now
};

} // namespace

namespace {

QPointer<CustomAIWishPort>& installed()
{
    // QPointer clears itself when the installed port is deleted, so current() then falls back
    // instead of returning a dangling reference.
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
    // Swaps the pointer only: no signal is sent, and references taken from current() earlier still
    // point to the former port.
    installed() = port;
}

} // namespace qv
