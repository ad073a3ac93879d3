// Writes the headless command's bash completion, made from its option table,
// to the file named by the one argument.
#include "cli/completion.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_completion FILE\n");
        return 2;
    }
    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(qv::BashCompletion().toUtf8()) < 0 ||
        !file.flush()) {
        std::fprintf(stderr, "write_completion: %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
