#include "CustomWidgetIssue.h"

#include "CustomWidgetDefinition.h"
#include "settings/Localization.h"

namespace qv {

namespace {

CustomWidgetIssue make(CustomWidgetIssue::Case kind, QString text = {}, int row = 0, int index = 0)
{
    CustomWidgetIssue i;
    i.kind = kind;
    i.text = std::move(text);
    i.row = row;
    i.index = index;
    return i;
}

} // namespace

using C = CustomWidgetIssue::Case;

CustomWidgetIssue CustomWidgetIssue::unsupportedSchema(qint64 schema)
{
    CustomWidgetIssue i = make(C::unsupportedSchema);
    i.number = schema;
    return i;
}
CustomWidgetIssue CustomWidgetIssue::badURL(const QString& text) { return make(C::badURL, text); }
CustomWidgetIssue CustomWidgetIssue::badScheme(const QString& scheme) { return make(C::badScheme, scheme); }
CustomWidgetIssue CustomWidgetIssue::insecureURL(const QString& host) { return make(C::insecureURL, host); }
CustomWidgetIssue CustomWidgetIssue::valueWithoutPath(int row, int index) { return make(C::valueWithoutPath, {}, row, index); }
CustomWidgetIssue CustomWidgetIssue::emptyElement(int row, int index) { return make(C::emptyElement, {}, row, index); }
CustomWidgetIssue CustomWidgetIssue::badRange(int row, int index) { return make(C::badRange, {}, row, index); }
CustomWidgetIssue CustomWidgetIssue::unknownToken(const QString& token, int row, int index)
{
    return make(C::unknownToken, token, row, index);
}
CustomWidgetIssue CustomWidgetIssue::badSourceName(const QString& name) { return make(C::badSourceName, name); }
CustomWidgetIssue CustomWidgetIssue::duplicateSource(const QString& name) { return make(C::duplicateSource, name); }
CustomWidgetIssue CustomWidgetIssue::unknownSource(const QString& name, int row, int index)
{
    return make(C::unknownSource, name, row, index);
}
CustomWidgetIssue CustomWidgetIssue::badLink(const QString& text) { return make(C::badLink, text); }
CustomWidgetIssue CustomWidgetIssue::buttonWithoutAction(int row, int index)
{
    return make(C::buttonWithoutAction, {}, row, index);
}
CustomWidgetIssue CustomWidgetIssue::badCounterName(const QString& name, int row, int index)
{
    return make(C::badCounterName, name, row, index);
}
CustomWidgetIssue CustomWidgetIssue::badAction(const QString& problem, int row, int index)
{
    return make(C::badAction, problem, row, index);
}
CustomWidgetIssue CustomWidgetIssue::unknownChoice(const QString& name) { return make(C::unknownChoice, name); }
CustomWidgetIssue CustomWidgetIssue::badFile(const QString& path) { return make(C::badFile, path); }
CustomWidgetIssue CustomWidgetIssue::fileDataLeaves(const QString& place) { return make(C::fileDataLeaves, place); }
CustomWidgetIssue CustomWidgetIssue::plain(Case kind) { return make(kind); }

QString CustomWidgetIssue::message() const
{
    const int r = row + 1;
    const int i = index + 1;
    switch (kind) {
    case C::unsupportedSchema:
        return L(QStringLiteral("custom.issue.schema"),
                 QStringLiteral("This widget was made with a newer version (schema %d)."), number);
    case C::badURL:
        return L(QStringLiteral("custom.issue.url.bad"), QStringLiteral("“%@” isn’t a valid web address."), text);
    case C::badScheme:
        return L(QStringLiteral("custom.issue.url.scheme"), QStringLiteral("%@:// isn’t supported, use https."), text);
    case C::insecureURL:
        return L(QStringLiteral("custom.issue.url.insecure"),
                 QStringLiteral("%@ would be contacted over plain http. Use https, or an address on your own network."),
                 text);
    case C::valueWithoutPath:
        return L(QStringLiteral("custom.issue.path"), QStringLiteral("Row %1$d, element %2$d has nothing to show."), r, i);
    case C::emptyElement:
        return L(QStringLiteral("custom.issue.empty"), QStringLiteral("Row %1$d, element %2$d is empty."), r, i);
    case C::badRange:
        return L(QStringLiteral("custom.issue.range"),
                 QStringLiteral("Row %1$d, element %2$d has a range that goes backwards."), r, i);
    case C::unknownToken:
        return L(QStringLiteral("custom.issue.token"),
                 QStringLiteral("Row %1$d, element %2$d uses {%3$@}, which doesn’t exist."), r, i, text);
    case C::badSourceName:
        return L(QStringLiteral("custom.issue.sourceName"),
                 QStringLiteral("“%@” isn’t a usable source name. Use 1 to 16 lower-case letters, digits or _."), text);
    case C::duplicateSource:
        return L(QStringLiteral("custom.issue.sourceDuplicate"), QStringLiteral("Two sources are both called “%@”."),
                 text);
    case C::unknownSource:
        return L(QStringLiteral("custom.issue.sourceUnknown"),
                 QStringLiteral("Row %1$d, element %2$d reads the source “%3$@”, which doesn’t exist."), r, i, text);
    case C::badLink:
        return L(QStringLiteral("custom.issue.link"), QStringLiteral("“%@” isn’t a web link (https:// or http://)."),
                 text);
    case C::buttonWithoutAction:
        return L(QStringLiteral("custom.issue.button"),
                 QStringLiteral("Row %1$d, element %2$d is a button without an action."), r, i);
    case C::badCounterName:
        return L(QStringLiteral("custom.issue.counter"),
                 QStringLiteral("Row %1$d, element %2$d: “%3$@” isn’t a usable counter name. Use 1 to 16 lower-case "
                                "letters, digits or _."),
                 r, i, text);
    case C::badAction:
        return L(QStringLiteral("custom.issue.action"), QStringLiteral("Row %1$d, element %2$d: %3$@"), r, i, text);
    case C::unknownChoice:
        return L(QStringLiteral("custom.issue.choice"),
                 QStringLiteral("An address uses {choice:%@}, but the widget has no switch with that name."), text);
    case C::badFile:
        return L(QStringLiteral("custom.issue.file.bad"),
                 QStringLiteral("“%@” isn’t a file this widget can read. Choose a file on this computer."), text);
    case C::fileDataLeaves:
        return L(QStringLiteral("custom.issue.fileLeaves"),
                 QStringLiteral("%@ uses values from a file on this computer. They may be shown on the tile, but never "
                                "sent, opened or copied."),
                 text);
    case C::notJSON:
        return L(QStringLiteral("custom.issue.notJSON"), QStringLiteral("That isn’t valid JSON."));
    case C::missingName:
        return L(QStringLiteral("custom.issue.name"), QStringLiteral("The widget needs a name."));
    case C::noSizes:
        return L(QStringLiteral("custom.issue.sizes"), QStringLiteral("Pick at least one size."));
    case C::noElements:
        return L(QStringLiteral("custom.issue.elements"), QStringLiteral("The widget is empty. Add something to show."));
    case C::missingURL:
        return L(QStringLiteral("custom.issue.url.missing"), QStringLiteral("The data source has no address."));
    case C::dataWithoutSource:
        return L(QStringLiteral("custom.issue.noSource"),
                 QStringLiteral("This widget reads data, but no data source is set."));
    case C::tooManySources:
        return L(QStringLiteral("custom.issue.manySources"), QStringLiteral("A widget can read at most %d extra sources."),
                 CustomWidgetDefinition::maximumExtraSources);
    case C::layoutTooLarge:
        return L(QStringLiteral("custom.issue.layoutTooLarge"),
                 QStringLiteral("The layout is too large. A widget may nest rows six levels deep and hold 80 rows; the "
                                "rest is left out."));
    case C::missingFile:
        return L(QStringLiteral("custom.issue.file.missing"), QStringLiteral("Choose the file this widget reads."));
    }
    return {};
}

bool CustomWidgetIssue::isBlocking() const
{
    switch (kind) {
    case C::unsupportedSchema:
    case C::badURL:
    case C::badScheme:
    case C::insecureURL:
    case C::badSourceName:
    case C::duplicateSource:
    case C::badFile:
    case C::fileDataLeaves:
    case C::notJSON:
    case C::missingName:
    case C::noSizes:
    case C::noElements:
    case C::missingURL:
    case C::tooManySources:
    case C::missingFile:
        return true;
    default:
        return false;
    }
}

} // namespace qv
