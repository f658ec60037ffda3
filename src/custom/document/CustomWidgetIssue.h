#pragma once

#include <QString>

namespace qv {

// One finding about a custom widget: a localised one-line message and whether
// it keeps the widget from being drawn or added. Rows are flat indexes into
// `allRows`, elements indexes into their row; both are zero-based here and
// shown one-based in the message.
struct CustomWidgetIssue {
    enum class Case {
        unsupportedSchema, badURL, badScheme, insecureURL, valueWithoutPath, emptyElement, badRange, unknownToken,
        badSourceName, duplicateSource, unknownSource, badLink, buttonWithoutAction, badCounterName, badAction,
        unknownChoice, badFile, fileDataLeaves, notJSON, missingName, noSizes, noElements, missingURL,
        dataWithoutSource, tooManySources, layoutTooLarge, missingFile, linkLocal,
    };

    Case kind = Case::notJSON;
    QString text;    // the token, name, address, scheme, host, path, problem or place
    qint64 number = 0; // the schema number
    int row = 0;
    int index = 0;

    bool operator==(const CustomWidgetIssue&) const = default;

    QString message() const;
    bool isBlocking() const;
    QString id() const { return message(); }

    static CustomWidgetIssue unsupportedSchema(qint64 schema);
    static CustomWidgetIssue badURL(const QString& text);
    static CustomWidgetIssue badScheme(const QString& scheme);
    static CustomWidgetIssue insecureURL(const QString& host);
    // A host no widget ever asks, by any scheme (169.254/16, fe80::/10, …).
    static CustomWidgetIssue linkLocal(const QString& host);
    static CustomWidgetIssue valueWithoutPath(int row, int index);
    static CustomWidgetIssue emptyElement(int row, int index);
    static CustomWidgetIssue badRange(int row, int index);
    static CustomWidgetIssue unknownToken(const QString& token, int row, int index);
    static CustomWidgetIssue badSourceName(const QString& name);
    static CustomWidgetIssue duplicateSource(const QString& name);
    static CustomWidgetIssue unknownSource(const QString& name, int row, int index);
    static CustomWidgetIssue badLink(const QString& text);
    static CustomWidgetIssue buttonWithoutAction(int row, int index);
    static CustomWidgetIssue badCounterName(const QString& name, int row, int index);
    static CustomWidgetIssue badAction(const QString& problem, int row, int index);
    static CustomWidgetIssue unknownChoice(const QString& name);
    static CustomWidgetIssue badFile(const QString& path);
    static CustomWidgetIssue fileDataLeaves(const QString& place);
    static CustomWidgetIssue plain(Case kind); // the cases without values
};

} // namespace qv
