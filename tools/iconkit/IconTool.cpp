#include "IconTool.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace iconkit {

int run(int argc, char* argv[], const char* tool, const std::vector<Picture>& pictures) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", tool);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "%s: cannot create %s\n", tool, argv[1]);
        return 1;
    }
    for (const Picture& p : pictures) {
        const QString file = out.filePath(p.name + QStringLiteral(".png"));
        if (!p.draw().save(file)) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, qPrintable(file));
            return 1;
        }
    }
    return 0;
}

} // namespace iconkit
