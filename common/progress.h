#pragma once
// A progress display: a value from 0 to 100 and a caption text.
#include <QString>

namespace qv {

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void setCaption(const QString& caption) = 0;
    virtual QString caption() const = 0;
    // Values above 100 are accepted and shown as 100.
    virtual void setValue(double value) = 0;
    virtual double value() const = 0;
    // The text, cut short with "…" where needed so that it and the whole
    // suffix fit the display.
    virtual QString fitted(const QString& text, const QString& suffix) const { return text + suffix; }
};

}  // namespace qv
