/*
 * Turns the XML of an xfconf channel into a tree of nodes, changes single properties in it and
 * writes the tree out as XML again. A tree starts from parse() or empty(), set() edits it in place
 * and text() serialises it. Nodes keep the element name, the attributes and the child order, so
 * elements that set() leaves alone come out with the same content; comments and character data are
 * not kept.
 */
#include "platform/XfceChannelFile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qv {

std::optional<XfceChannelFile> XfceChannelFile::parse(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    XfceChannelFile file;
    // The chain of open elements, root first. The pointers stay valid because only the innermost
    // node's child list grows, and at that moment none of its children is open.
    QList<Node*> open;
    bool rooted = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Node node{reader.name().toString(), reader.attributes(), {}};
            if (open.isEmpty()) {
                if (rooted || node.name != u"channel")
                    return std::nullopt;
                rooted = true;
                file.m_root = node;
                open.append(&file.m_root);
            } else {
                open.last()->children.append(node);
                open.append(&open.last()->children.last());
            }
        } else if (reader.isEndElement() && !open.isEmpty()) {
            open.removeLast();
        }
    }
    // Truncated XML also ends in a reader error, so a half-read tree is never returned.
    if (reader.hasError() || !rooted)
        return std::nullopt;
    return file;
}

XfceChannelFile XfceChannelFile::empty(const QString& channel)
{
    XfceChannelFile file;
    file.m_root.name = QStringLiteral("channel");
    file.m_root.attributes.append(QStringLiteral("name"), channel);
    file.m_root.attributes.append(QStringLiteral("version"), QStringLiteral("1.0"));
    return file;
}

void XfceChannelFile::collect(const Node& node, const QString& prefix, QStringList& out)
{
    for (const Node& child : node.children) {
        if (child.name != u"property")
            continue;
        const QString path = prefix + QLatin1Char('/') + child.attributes.value(QStringLiteral("name")).toString();
        // A property without a value is not listed, but the search still goes below it: for
        // "/backdrop/screen0/x" only the last part need hold a value.
        if (child.attributes.hasAttribute(QStringLiteral("value")))
            out << path;
        collect(child, path, out);
    }
}

QStringList XfceChannelFile::properties() const
{
    QStringList out;
    collect(m_root, QString(), out);
    return out;
}

void XfceChannelFile::set(const QString& path, const QString& type, const QString& value)
{
    Node* node = &m_root;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        Node* next = nullptr;
        for (Node& child : node->children)
            if (child.name == u"property" && child.attributes.value(QStringLiteral("name")) == parts[i])
                next = &child;
        // Missing levels are made on the way down as type "empty". Setting "/a/b" in an empty
        // channel makes a, then b, and b gets its real type and value after the loop.
        if (!next) {
            Node made{QStringLiteral("property"), {}, {}};
            made.attributes.append(QStringLiteral("name"), parts[i]);
            made.attributes.append(QStringLiteral("type"), QStringLiteral("empty"));
            node->children.append(made);
            next = &node->children.last();
        }
        node = next;
    }
    QXmlStreamAttributes attributes;
    attributes.append(QStringLiteral("name"), parts.value(parts.size() - 1));
    attributes.append(QStringLiteral("type"), type);
    attributes.append(QStringLiteral("value"), value);
    // The whole attribute set is replaced, so others the property had are dropped; its children
    // stay.
    node->attributes = attributes;
}

void XfceChannelFile::write(QXmlStreamWriter& writer, const Node& node)
{
    writer.writeStartElement(node.name);
    writer.writeAttributes(node.attributes);
    for (const Node& child : node.children)
        write(writer, child);
    writer.writeEndElement();
}

QByteArray XfceChannelFile::text() const
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    write(writer, m_root);
    writer.writeEndDocument();
    return out;
}

} // namespace qv
