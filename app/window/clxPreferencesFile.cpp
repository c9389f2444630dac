#include "clxPreferencesFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>

namespace {

const char* const configDirectory = "/config";

// The root and its elements: the format has no deeper level.
const int maximumDepth = 2;

// The DOM parser descends once per level of nesting and runs out of stack on
// a file nested deeply enough; the stream reader does not recurse, and this
// check stops at the first level too many. A document type is refused as
// well: its entities could expand a small file without bound. Text that is
// not well-formed passes here and is left to the DOM parser to reject.
bool hasPreferencesShape(const QByteArray& text)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maximumDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            return false;
        default:
            break;
        }
    }
    return true;
}

// Renames the file to the first free name of path.bad, path.1.bad, ...:
// an earlier refused file is never replaced. Returns where the file is now.
QString setAside(const QString& path)
{
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? path + QStringLiteral(".bad") : QStringLiteral("%1.%2.bad").arg(path).arg(n);
        const QFileInfo taken(name);
        if (taken.exists() || taken.isSymLink())
            continue;
        // QFile::rename() does not replace a file that appeared meanwhile.
        return QFile::rename(path, name) ? name : path;
    }
    return path;
}

} // namespace

QString clxPreferencesFile::currentPath(const QString& settingsDirectory)
{
    // Without a settings directory the path would point at "/config" in the
    // file system's root.
    if (settingsDirectory.isEmpty())
        return QString();
    return settingsDirectory + QLatin1String(configDirectory) + QStringLiteral("/current-preferences.xml");
}

QString clxPreferencesFile::defaultPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1String(configDirectory)
           + QStringLiteral("/default-preferences.xml");
}

clxPreferencesFile::ReadResult clxPreferencesFile::read(const QString& settingsDirectory, QDomDocument* document,
                                                        QString* refusedFile)
{
    document->clear();
    const QString current = currentPath(settingsDirectory);
    const QFileInfo currentInfo(current);
    const bool usersOwn = !current.isEmpty() && (currentInfo.exists() || currentInfo.isSymLink());
    const QString path = usersOwn ? current : defaultPath();
    const auto refuse = [usersOwn, &path, document, refusedFile] {
        document->clear();
        *refusedFile = usersOwn ? setAside(path) : path;
        return Refused;
    };

    const QFileInfo info(path);
    if (!info.exists())
        return NotRead;
    // Opening a FIFO would wait for a writer for good, and a device or a
    // folder holds no preferences.
    if (!info.isFile())
        return refuse();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return NotRead;
    // One byte beyond the limit tells a file that is too large, without
    // reading the rest of it.
    const QByteArray text = file.read(maximumSize + 1);
    file.close();
    if (text.size() > maximumSize || !hasPreferencesShape(text))
        return refuse();
    // Saving would replace a file that is no preferences at all, which may
    // well be something the user wants back.
    if (!document->setContent(text, false) || document->documentElement().tagName() != QLatin1String("CHIROLUX"))
        return refuse();
    return Read;
}

bool clxPreferencesFile::write(const QDomDocument& document, const QString& settingsDirectory)
{
    const QString path = currentPath(settingsDirectory);
    if (path.isEmpty() || !QDir().mkpath(settingsDirectory + QLatin1String(configDirectory)))
        return false;

    // The text goes to a temporary file beside the old one, which takes the
    // old one's place only once it is complete: a full disk, an unwritable
    // directory or a run killed half-way never leaves a truncated file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    document.save(stream, 4);
    stream.flush();
    if (stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
