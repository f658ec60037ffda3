#include "CustomAIWishPort.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace qv {

namespace {

// Until the builder is installed: no model server, the outside assistants only.
class UnservedWishPort : public CustomAIWishPort {
public:
    Availability availability() const override { return Availability::unavailable; }
    QString explanation(Availability) const override { return plainExplanation(Availability::unavailable); }
    QString plainExplanation(Availability) const override
    {
        return QStringLiteral("No model server answers right now. The prompt below works with any assistant.");
    }
    bool canConverse() const override { return false; }
    QCoro::Task<Result> build(QString, Progress) override
    {
        co_return Failure{Failure::Kind::model, plainExplanation(Availability::unavailable)};
    }
    QString promptTemplate(bool german) const override
    {
        return QStringLiteral("Write one Quorvane custom widget as JSON in one code block for this wish: %1")
            .arg(placeholder(german));
    }
    QString changePrompt(const CustomWidgetDefinition& widget, const QString& change) const override
    {
        return QStringLiteral("Change this widget: \"%1\". Keep everything else and answer with the complete JSON.\n\n```json\n%2\n```")
            .arg(change, widget.fileJSON(false));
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
    void remember(const QString&) override {}
    QList<Idea> ideas() const override { return {}; }
    QString surprise(const QString&) override { return QStringLiteral("The time in Tokyo and New York"); }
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
    static UnservedWishPort fallback;
    return fallback;
}

void CustomAIWishPort::install(CustomAIWishPort* port)
{
    installed() = port;
}

} // namespace qv
