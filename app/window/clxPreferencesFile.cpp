#include "clxPreferencesFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

const char* const configDirectory = "/config";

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

bool clxPreferencesFile::read(const QString& settingsDirectory, QDomDocument* document)
{
    QString path = currentPath(settingsDirectory);
    if (path.isEmpty() || !QFileInfo::exists(path))
        path = defaultPath();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !document->setContent(&file, false)
        || document->documentElement().tagName() != QLatin1String("CHIROLUX")) {
        document->clear();
        return false;
    }
    return true;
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
