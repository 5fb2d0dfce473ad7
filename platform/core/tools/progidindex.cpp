// Writes the component index of one library: the ProgIDs whose classes the
// library's own code registers, one a line, found by loading it. The build
// runs it after linking each component library (qelm_index_components).
//
//     qelm_progidindex <library file> <index file>

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: qelm_progidindex <library file> <index file>\n");
        return 2;
    }
    const QString library = QFileInfo(args.at(1)).canonicalFilePath();
    QLibrary loader(library);
    if (library.isEmpty() || !loader.load()) {
        std::fprintf(stderr, "qelm_progidindex: %s cannot be loaded: %s\n", qPrintable(args.at(1)),
                     qPrintable(loader.errorString()));
        return 1;
    }
    qelm::ComponentRegistry &registry = qelm::ComponentRegistry::instance();
    QByteArray index;
    // Only the library's own classes: those of the libraries it links are
    // indexed beside those.
    for (const QString &progId : registry.progIds()) {
        if (registry.registeringFile(progId) == library)
            index += progId.toUtf8() + '\n';
    }
    try {
        qelm::writeWholeFile(args.at(2), index, QStringLiteral("qelm_progidindex"));
    } catch (const qelm::VbError &e) {
        std::fprintf(stderr, "qelm_progidindex: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
