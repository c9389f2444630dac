#ifndef HXSETTINGSXML_H
#define HXSETTINGSXML_H

#include <QDomDocument>
#include <QMap>
#include <QString>

// Helpers for tests of the components that read and write their part of the
// preferences file: an element from XML text, and what a writer produces as
// attribute texts by element and attribute name.
namespace hxSettingsXml {

inline QDomElement parse(QDomDocument& document, const QString& xml)
{
    const bool parsed = document.setContent(xml);
    Q_ASSERT(parsed);
    return document.documentElement();
}

using Attributes = QMap<QString, QMap<QString, QString>>;

template <typename Writer>
Attributes written(const Writer& writer)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("CHIROLUX"));
    document.appendChild(root);
    writer.writeXMLSettings(document, root);
    Attributes result;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i)
            result[e.tagName()][attributes.item(i).nodeName()] = attributes.item(i).nodeValue();
    }
    return result;
}

} // namespace hxSettingsXml

#endif // HXSETTINGSXML_H
