// Writes the document that lists the open-source software Chirolux uses and
// links against, with the licence of each, as a PDF:
//     osdpdf -platform offscreen <output.pdf>
// The offscreen platform lets it run during a build without a display.

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStringList>
#include <QTextDocument>

#include <cstdio>
#include <iterator>

namespace {

// One table row; the fields are UTF-8 text, and an empty version prints as an empty cell.
struct Component
{
    const char* name;
    const char* version;
    const char* licence;
    const char* use;
};

// What the program links against directly.
const Component directComponents[] = {
    {"Qt 5 (Core, Gui, Widgets, Xml, Network)", QT_VERSION_STR,
     "GNU Lesser General Public License v3 (LGPL-3.0)",
     "application framework, windows and dialogs, OpenGL widget, XML preferences"},
    {"Qwt", "6.1",
     "Qwt License 1.0 (GNU LGPL 2.1 with exceptions)",
     "wheel widgets of the number editors"},
    {"libGL (GL Vendor-Neutral Dispatch library) and Mesa", "",
     "MIT License", "OpenGL rendering of the 3D view"},
    {"GLU (OpenGL Utility library)", "",
     "SGI Free Software License B 2.0", "quadrics and perspective of the 3D view"},
    {"GNU C Library (glibc)", "",
     "GNU Lesser General Public License v2.1 or later", "C runtime, sockets, name resolution"},
    {"GNU C++ Library (libstdc++) and libgcc", "",
     "GNU General Public License v3 with the GCC Runtime Library Exception 3.1",
     "C++ runtime"},
};

// What those libraries bring with them at run time.
const Component indirectComponents[] = {
    {"zlib", "", "zlib License", "compression (Qt)"},
    {"libpng", "", "PNG Reference Library License", "images (Qt)"},
    {"FreeType", "", "FreeType License (FTL)", "font rendering (Qt)"},
    {"HarfBuzz", "", "MIT License (Old MIT)", "text shaping (Qt)"},
    {"Fontconfig", "", "MIT-style License", "font selection (Qt)"},
    {"ICU", "", "Unicode License", "text handling (Qt)"},
    {"PCRE2", "", "BSD 3-Clause License with PCRE2 exception", "regular expressions (Qt)"},
    {"double-conversion", "", "BSD 3-Clause License", "number formatting (Qt)"},
    {"libxcb and the X11 libraries", "", "MIT/X11 License", "connection to the X server (Qt)"},
    {"libxkbcommon", "", "MIT License", "keyboard handling (Qt)"},
};

// Builds an HTML table with a heading row and one row per component from begin up to end, escaping
// each field so that characters such as & and < print literally.
QString table(const Component* begin, const Component* end)
{
    QString html = QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
        "<tr><th>Component</th><th>Version</th><th>Licence</th><th>Used for</th></tr>");
    for (const Component* c = begin; c != end; ++c) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(QString::fromUtf8(c->name).toHtmlEscaped(),
                         QString::fromUtf8(c->version).toHtmlEscaped(),
                         QString::fromUtf8(c->licence).toHtmlEscaped(),
                         QString::fromUtf8(c->use).toHtmlEscaped());
    }
    return html + QStringLiteral("</table>");
}

// Fills in the version from the build's version macro and the two tables; the multi-argument arg
// replaces all three markers in one pass, so a % inside the table text is never taken for a
// marker.
QString disclosure()
{
    return QStringLiteral(
               "<h1>Chirolux %1</h1>"
               "<h2>Open-source software disclosure</h2>"
               "<p>Chirolux by Velmar uses the open-source software listed below. "
               "Each component is the copyright of its authors and is used under the "
               "licence named beside it. Chirolux links these libraries dynamically, as "
               "the operating system provides them; they can be replaced by modified "
               "versions of the same interface.</p>"
               "<h3>Libraries the program links against</h3>%2"
               "<h3>Libraries used through them</h3>%3"
               "<h3>Licence texts and source code</h3>"
               "<p>The full text of each licence comes with the component: on Debian "
               "and its derivatives in /usr/share/doc/&lt;package&gt;/copyright, and the "
               "GNU licences in /usr/share/common-licenses/. They are also published at "
               "https://www.gnu.org/licenses/ (GPL, LGPL), https://opensource.org/licenses/ "
               "(MIT, BSD, zlib) and with the sources of each component.</p>"
               "<p>The source code of the components under the GNU Lesser General Public "
               "License is available from the distribution that provides them, or from "
               "Velmar on request for at least three years after the last delivery of "
               "this version.</p>"
               "<p>THE OPEN-SOURCE COMPONENTS ARE PROVIDED \"AS IS\", WITHOUT WARRANTY OF "
               "ANY KIND, AS STATED IN THEIR LICENCES.</p>")
        .arg(QStringLiteral(CHIROLUX_VERSION),
             table(std::begin(directComponents), std::end(directComponents)),
             table(std::begin(indirectComponents), std::end(indirectComponents)));
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    // Qt removes the options it handles, such as -platform offscreen, so a valid call leaves only
    // the program name and the output path.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: osdpdf -platform offscreen <output.pdf>\n");
        // 2 marks a usage error; 1, below, marks a file that was not written.
        return 2;
    }

    const QString output = arguments.at(1);
    // Without this, an old file from an earlier run would let a failed run pass the size check
    // below.
    QFile::remove(output);
    {
        // The writer and document are destroyed at the end of this block, before the check below,
        // so the PDF is complete and closed when its size is read.
        QPdfWriter writer(output);
        writer.setTitle(QStringLiteral("Chirolux open-source software disclosure"));
        writer.setCreator(QStringLiteral("Velmar"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // 20 mm on every side of an A4 page.
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);

        QTextDocument document;
        QFont font = document.defaultFont();
        // 10-point type throughout the document.
        font.setPointSize(10);
        document.setDefaultFont(font);
        document.setHtml(disclosure());
        // print lays the HTML out across as many pages as it needs.
        document.print(&writer);
    }
    // The writer reports no failure; a file it could not create shows only
    // as a missing or empty output, which must fail the build.
    if (QFileInfo(output).size() == 0) {
        std::fprintf(stderr, "osdpdf: could not write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
