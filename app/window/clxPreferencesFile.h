#ifndef CLXPREFERENCESFILE_H
#define CLXPREFERENCESFILE_H

#include <QString>

class QDomDocument;

// Where the preferences file lives and how it is read and replaced. The
// user's own file lies below the settings directory; until it exists, the
// default file next to the program seeds the settings. Saving replaces the
// user's file in one step, so that a failed or interrupted save leaves the
// previous settings whole.
class clxPreferencesFile
{
public:
    // The user's file below the settings directory; empty when there is no
    // settings directory.
    static QString currentPath(const QString& settingsDirectory);
    // The seed file installed next to the program.
    static QString defaultPath();

    // Parses the user's file, or the default file when the user has none.
    // False, leaving the document empty, when the file cannot be read, is
    // not well-formed or its root is not CHIROLUX.
    static bool read(const QString& settingsDirectory, QDomDocument* document);
    // Writes the document as the user's file, creating its directory. The
    // previous file is replaced only when every byte has been written.
    static bool write(const QDomDocument& document, const QString& settingsDirectory);
};

#endif // CLXPREFERENCESFILE_H
