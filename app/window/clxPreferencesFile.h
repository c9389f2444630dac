#ifndef CLXPREFERENCESFILE_H
#define CLXPREFERENCESFILE_H

#include <QString>
#include <QtGlobal>

class QDomDocument;

// Where the preferences file lives and how it is read and replaced. The
// user's own file lies below the settings directory; until it exists, the
// default file next to the program seeds the settings. Saving replaces the
// user's file in one step, so that a failed or interrupted save leaves the
// previous settings whole.
//
// A file that cannot be a preferences file in shape (no regular file, far
// too large, nested deeper than the root and its elements, or declaring a
// document type) is refused before it is parsed, so that no file can stall
// or crash the start; one that is not well-formed or has another root is
// refused after parsing. The user's refused file is set aside under a name
// ending in ".bad", where no save replaces it.
class clxPreferencesFile
{
public:
    // What read() made of the file.
    enum ReadResult {
        // The document holds the settings.
        Read,
        // Nothing to apply: no file, or one that cannot be opened.
        NotRead,
        // The file cannot hold preferences; see read().
        Refused
    };

    // Far more than the nine elements of a preferences file ever need.
    static constexpr qint64 maximumSize = 512 * 1024;

    // The user's file below the settings directory; empty when there is no
    // settings directory.
    static QString currentPath(const QString& settingsDirectory);
    // The seed file installed next to the program.
    static QString defaultPath();

    // Parses the user's file, or the default file when the user has none.
    // Unless the result is Read, the document is left empty. For a refused
    // file, refusedFile receives where it is now: the user's file is renamed
    // to the first free name of "current-preferences.xml.bad",
    // "current-preferences.xml.1.bad", ...; the default file, and a file
    // that cannot be renamed, stay where they are.
    static ReadResult read(const QString& settingsDirectory, QDomDocument* document, QString* refusedFile);
    // Writes the document as the user's file, creating its directory. The
    // previous file is replaced only when every byte has been written.
    static bool write(const QDomDocument& document, const QString& settingsDirectory);
};

#endif // CLXPREFERENCESFILE_H
