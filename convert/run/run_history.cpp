/*
 * Asks the conversion history which rows of a plan were converted before, giving it each row's
 * absolute source and the absolute folder its PDF goes to.
 */
#include "convert/run/run_history.h"

#include "history/conversion_history.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

QString OutputFolderOf(const QString& absoluteSource, const OutputPlace& place) {
    // QDir::absolutePath resolves a relative chosen folder against the current folder.
    return place.besideSource ? QFileInfo(absoluteSource).path() : QDir(place.folder).absolutePath();
}

int MarkConvertedBefore(RunPlan& plan, ConversionHistory& history) {
    QStringList sources, folders;
    for (const RunRow& row : plan.rows) {
        sources << QFileInfo(row.source).absoluteFilePath();
        folders << OutputFolderOf(sources.back(), plan.place);
    }
    QStringList pdfs;
    // before and pdfs are read by row index, so both hold one entry per row in plan order.
    const std::vector<bool> before = history.convertedBefore(sources, HistoryOptions(plan.options, plan.naming), folders, &pdfs);
    int count = 0;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        plan.rows[i].convertedBefore = before[i];
        plan.rows[i].pdfBefore = pdfs[qsizetype(i)];
        // Adding a bool adds one per row converted before.
        count += before[i];
    }
    return count;
}

}  // namespace qv
