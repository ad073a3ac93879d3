#pragma once
// The job list as the commands see it: rows of full paths, numbered from 1.
#include <QString>
#include <QStringList>

namespace qv {

// Where a row stands in the last run; shown beside the row, never in its text.
enum class RowStatus { None, Waiting, Converting, Converted, Failed, NotStarted, ConvertedBefore };

class JobRows {
public:
    virtual ~JobRows() = default;
    virtual void appendRow(const QString& text) = 0;
    virtual void appendRows(const QStringList& texts) = 0;  // in bulk, same order
    virtual int rowCount() const = 0;
    virtual QString rowText(int row) const = 0;  // 1-based; empty when the row is gone
    // A row's identity: it moves with the row's text when rows are reordered
    // and is never given to another row. 0 for no row.
    virtual quint64 rowId(int row) const = 0;
    virtual bool hasRowId(quint64 id) const = 0;  // the row is still in the list
    // Marks a row (gone rows are ignored); a failed row's reason, or a converted row's note, is its tooltip.
    virtual void setRowStatus(quint64 id, RowStatus status, const QString& reason = {}) = 0;
    virtual void clearRowStatuses() = 0;
};

}  // namespace qv
