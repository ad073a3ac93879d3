// The deployment alone: the payload written and unpacked into a new run
// folder, then removed, N times; prints the median milliseconds.
// usage: bench_deploy [N]
#include "common/guard.h"
#include "common/location_tags.h"
#include "convert/run/deploy_run.h"
#include "convert/run/run_folder.h"
#include "resources/payload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
struct Reports : qv::ErrorReporter {
    void ShowErrorReport(const QString&, int line, const qv::Reason& reason) override {
        std::fprintf(stderr, "step %d failed: %s\n", line, qPrintable(reason.english()));
    }
};
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<double> ms;
    Reports reports;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        qv::RunFolder folder;
        qv::Guard g(reports, qv::tags::StartConverting);
        if (!qv::DeployConverter(g, folder, qv::PayloadBlock(), {})) return 1;
        ms.push_back(t.nsecsElapsed() / 1e6);
        folder.remove();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("deployment: median %.1f ms over %d\n", ms[ms.size() / 2], n);
    return 0;
}
