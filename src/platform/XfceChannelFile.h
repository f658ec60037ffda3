#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>
#include <optional>

namespace qv {

// One xfconf channel file (xfce4-desktop.xml) as a tree of properties, for
// the rare case where no xfconf daemon runs to be asked. Every property and
// value it does not touch is written back as read.
class XfceChannelFile {
public:
    // None when the text is not a channel file.
    static std::optional<XfceChannelFile> parse(const QByteArray& xml);
    // A channel of the given name with no properties.
    static XfceChannelFile empty(const QString& channel);

    // Every property path that holds a value ("/backdrop/screen0/…/last-image").
    QStringList properties() const;
    // Sets (or makes) the property at `path` to `value` of xfconf type `type`.
    void set(const QString& path, const QString& type, const QString& value);
    QByteArray text() const;

private:
    struct Node {
        QString name; // element name: channel, property or value
        QXmlStreamAttributes attributes;
        QList<Node> children;
    };
    static void collect(const Node& node, const QString& prefix, QStringList& out);
    static void write(class QXmlStreamWriter& writer, const Node& node);
    Node m_root;
};

} // namespace qv
