/*
 * Builds the findings about a widget, words them for the user and decides which of them stop it
 * from being shown. The named makers go through issueOf, which fills in just the fields their kind
 * needs, and message() later reads those same fields. A maker and its branch in message()
 * therefore have to agree on what the text field holds, for example a bare name or the start of a
 * sentence. isBlocking depends on the kind alone, not on the values.
 */
#include "CustomWidgetIssue.h"

#include "CustomWidgetDefinition.h"
#include "settings/Localization.h"

namespace qv {

namespace {

// Fields a kind doesn't use keep their defaults, so two findings of one kind with the same values
// compare equal. The number field has no parameter here and is set by the one maker that needs it.
CustomWidgetIssue issueOf(CustomWidgetIssue::Case kind, QString text = {}, int row = 0, int index = 0)
{
    CustomWidgetIssue i;
    i.kind = kind;
    i.text = std::move(text);
    i.row = row;
    i.index = index;
    return i;
}

using IssueCase = CustomWidgetIssue::Case;

} // namespace

// The schema is 64 bits wide and goes into number, not into the int fields for row and index.
CustomWidgetIssue CustomWidgetIssue::unsupportedSchema(qint64 schema)
{
    CustomWidgetIssue i = issueOf(IssueCase::unsupportedSchema);
    i.number = schema;
    return i;
}
CustomWidgetIssue CustomWidgetIssue::badURL(const QString& text) { return issueOf(IssueCase::badURL, text); }
CustomWidgetIssue CustomWidgetIssue::badScheme(const QString& scheme) { return issueOf(IssueCase::badScheme, scheme); }
CustomWidgetIssue CustomWidgetIssue::insecureURL(const QString& host) { return issueOf(IssueCase::insecureURL, host); }
CustomWidgetIssue CustomWidgetIssue::linkLocal(const QString& host) { return issueOf(IssueCase::linkLocal, host); }
CustomWidgetIssue CustomWidgetIssue::valueWithoutPath(int row, int index) { return issueOf(IssueCase::valueWithoutPath, {}, row, index); }
CustomWidgetIssue CustomWidgetIssue::emptyElement(int row, int index) { return issueOf(IssueCase::emptyElement, {}, row, index); }
CustomWidgetIssue CustomWidgetIssue::badRange(int row, int index) { return issueOf(IssueCase::badRange, {}, row, index); }
// The token is passed without braces, since message() puts them around it: "cpuu" is shown as
// "{cpuu}".
CustomWidgetIssue CustomWidgetIssue::unknownToken(const QString& token, int row, int index)
{
    return issueOf(IssueCase::unknownToken, token, row, index);
}
CustomWidgetIssue CustomWidgetIssue::badSourceName(const QString& name) { return issueOf(IssueCase::badSourceName, name); }
CustomWidgetIssue CustomWidgetIssue::duplicateSource(const QString& name) { return issueOf(IssueCase::duplicateSource, name); }
CustomWidgetIssue CustomWidgetIssue::unknownSource(const QString& name, int row, int index)
{
    return issueOf(IssueCase::unknownSource, name, row, index);
}
CustomWidgetIssue CustomWidgetIssue::badLink(const QString& text) { return issueOf(IssueCase::badLink, text); }
CustomWidgetIssue CustomWidgetIssue::buttonWithoutAction(int row, int index)
{
    return issueOf(IssueCase::buttonWithoutAction, {}, row, index);
}
CustomWidgetIssue CustomWidgetIssue::badCounterName(const QString& name, int row, int index)
{
    return issueOf(IssueCase::badCounterName, name, row, index);
}
// The problem is shown as it stands after "Row 1, element 2: ", so it should be finished,
// localised text.
CustomWidgetIssue CustomWidgetIssue::badAction(const QString& problem, int row, int index)
{
    return issueOf(IssueCase::badAction, problem, row, index);
}
// Takes the bare name; message() writes the "{choice:…}" around it.
CustomWidgetIssue CustomWidgetIssue::unknownChoice(const QString& name) { return issueOf(IssueCase::unknownChoice, name); }
CustomWidgetIssue CustomWidgetIssue::badFile(const QString& path) { return issueOf(IssueCase::badFile, path); }
// The place opens the sentence in message(), as in "The widget’s link uses values from a file on
// this computer", so callers pass localised text that can start a sentence.
CustomWidgetIssue CustomWidgetIssue::fileDataLeaves(const QString& place) { return issueOf(IssueCase::fileDataLeaves, place); }
// Meant for kinds whose message needs no stored value. A kind that does need one would be shown
// with an empty text and as row 1, element 1.
CustomWidgetIssue CustomWidgetIssue::plain(Case kind) { return issueOf(kind); }

// Words the finding in the current language. The zero-based row and index are raised by one for
// the reader. Patterns with several values number their arguments ("%1$d", "%3$@"), so a
// translation can put them in another order. id() returns this text, so findings with the same
// message share an id.
QString CustomWidgetIssue::message() const
{
    const int r = row + 1;
    const int i = index + 1;
    // There is no default branch, so a compiler with switch warnings on can point out a new kind
    // without a message. Such a kind would otherwise fall through to the empty text at the end.
    switch (kind) {
    case IssueCase::unsupportedSchema:
        return L(QStringLiteral("custom.issue.schema"),
                 QStringLiteral("This widget was made with a newer version (schema %d)."), number);
    case IssueCase::badURL:
        return L(QStringLiteral("custom.issue.url.bad"), QStringLiteral("“%@” isn’t a valid web address."), text);
    case IssueCase::badScheme:
        return L(QStringLiteral("custom.issue.url.scheme"), QStringLiteral("%@:// isn’t supported, use https."), text);
    case IssueCase::insecureURL:
        return L(QStringLiteral("custom.issue.url.insecure"),
                 QStringLiteral("%@ would be contacted over plain http. Use https, or an address on your own network."),
                 text);
    case IssueCase::linkLocal:
        return L(QStringLiteral("custom.issue.url.linkLocal"),
                 QStringLiteral("%@ is a link-local address, as a cloud’s metadata service has; no widget ever asks it."),
                 text);
    case IssueCase::valueWithoutPath:
        return L(QStringLiteral("custom.issue.path"), QStringLiteral("Row %1$d, element %2$d has nothing to show."), r, i);
    case IssueCase::emptyElement:
        return L(QStringLiteral("custom.issue.empty"), QStringLiteral("Row %1$d, element %2$d is empty."), r, i);
    case IssueCase::badRange:
        return L(QStringLiteral("custom.issue.range"),
                 QStringLiteral("Row %1$d, element %2$d has a range that goes backwards."), r, i);
    case IssueCase::unknownToken:
        return L(QStringLiteral("custom.issue.token"),
                 QStringLiteral("Row %1$d, element %2$d uses {%3$@}, which doesn’t exist."), r, i, text);
    case IssueCase::badSourceName:
        return L(QStringLiteral("custom.issue.sourceName"),
                 QStringLiteral("“%@” isn’t a usable source name. Use 1 to 16 lower-case letters, digits or _."), text);
    case IssueCase::duplicateSource:
        return L(QStringLiteral("custom.issue.sourceDuplicate"), QStringLiteral("Two sources are both called “%@”."),
                 text);
    case IssueCase::unknownSource:
        return L(QStringLiteral("custom.issue.sourceUnknown"),
                 QStringLiteral("Row %1$d, element %2$d reads the source “%3$@”, which doesn’t exist."), r, i, text);
    case IssueCase::badLink:
        return L(QStringLiteral("custom.issue.link"), QStringLiteral("“%@” isn’t a web link (https:// or http://)."),
                 text);
    case IssueCase::buttonWithoutAction:
        return L(QStringLiteral("custom.issue.button"),
                 QStringLiteral("Row %1$d, element %2$d is a button without an action."), r, i);
    case IssueCase::badCounterName:
        return L(QStringLiteral("custom.issue.counter"),
                 QStringLiteral("Row %1$d, element %2$d: “%3$@” isn’t a usable counter name. Use 1 to 16 lower-case "
                                "letters, digits or _."),
                 r, i, text);
    case IssueCase::badAction:
        return L(QStringLiteral("custom.issue.action"), QStringLiteral("Row %1$d, element %2$d: %3$@"), r, i, text);
    case IssueCase::unknownChoice:
        return L(QStringLiteral("custom.issue.choice"),
                 QStringLiteral("An address uses {choice:%@}, but the widget has no switch with that name."), text);
    case IssueCase::badFile:
        return L(QStringLiteral("custom.issue.file.bad"),
                 QStringLiteral("“%@” isn’t a file this widget can read. Choose a file on this computer."), text);
    case IssueCase::fileDataLeaves:
        return L(QStringLiteral("custom.issue.fileLeaves"),
                 QStringLiteral("%@ uses values from a file on this computer. They may be shown on the tile, but never "
                                "sent, opened or copied."),
                 text);
    case IssueCase::notJSON:
        return L(QStringLiteral("custom.issue.notJSON"), QStringLiteral("That isn’t valid JSON."));
    case IssueCase::missingName:
        return L(QStringLiteral("custom.issue.name"), QStringLiteral("The widget needs a name."));
    case IssueCase::noSizes:
        return L(QStringLiteral("custom.issue.sizes"), QStringLiteral("Pick at least one size."));
    case IssueCase::noElements:
        return L(QStringLiteral("custom.issue.elements"), QStringLiteral("The widget is empty. Add something to show."));
    case IssueCase::missingURL:
        return L(QStringLiteral("custom.issue.url.missing"), QStringLiteral("The data source has no address."));
    case IssueCase::dataWithoutSource:
        return L(QStringLiteral("custom.issue.noSource"),
                 QStringLiteral("This widget reads data, but no data source is set."));
    // The limit comes from the constant and not from the issue, which is why this kind can be made
    // by plain().
    case IssueCase::tooManySources:
        return L(QStringLiteral("custom.issue.manySources"), QStringLiteral("A widget can read at most %d extra sources."),
                 CustomWidgetDefinition::maximumExtraSources);
    // The two limits are written into the sentence itself, so changing them elsewhere means
    // changing this text and its translations as well.
    case IssueCase::layoutTooLarge:
        return L(QStringLiteral("custom.issue.layoutTooLarge"),
                 QStringLiteral("The layout is too large. A widget may nest rows six levels deep and hold 80 rows; the "
                                "rest is left out."));
    case IssueCase::missingFile:
        return L(QStringLiteral("custom.issue.file.missing"), QStringLiteral("Choose the file this widget reads."));
    }
    return {};
}

// Blocking kinds concern the widget as a whole or its sources, or data leaving the computer;
// isRenderable turns false on the first one. Faults in a single element, such as an unknown token
// or a backwards range, are reported but leave the widget drawable, as do a bad link and a layout
// that is too large.
bool CustomWidgetIssue::isBlocking() const
{
    switch (kind) {
    case IssueCase::unsupportedSchema:
    case IssueCase::badURL:
    case IssueCase::badScheme:
    case IssueCase::insecureURL:
    case IssueCase::linkLocal:
    case IssueCase::badSourceName:
    case IssueCase::duplicateSource:
    case IssueCase::badFile:
    case IssueCase::fileDataLeaves:
    case IssueCase::notJSON:
    case IssueCase::missingName:
    case IssueCase::noSizes:
    case IssueCase::noElements:
    case IssueCase::missingURL:
    case IssueCase::tooManySources:
    case IssueCase::missingFile:
        return true;
    // A kind added to the enum doesn't block until it is listed above.
    default:
        return false;
    }
}

} // namespace qv
