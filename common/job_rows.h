#pragma once
// The job list as the commands see it: rows of full paths, numbered from 1.
#include <QString>
#include <QStringList>

namespace qv {

class JobRows {
public:
    virtual ~JobRows() = default;
    virtual void appendRow(const QString& text) = 0;
    virtual void appendRows(const QStringList& texts) = 0;  // in bulk, same order
    virtual int rowCount() const = 0;
    virtual QString rowText(int row) const = 0;  // 1-based; empty when the row is gone
};

}  // namespace qv
