#pragma once
// "Customize...": the user's changes on top of the look chosen in the window,
// asked through a seam so that tests answer it as they answer the other dialogs.
#include "convert/run/looks.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;

namespace qv {

// The look whose changes are asked for, what they start from, and what the
// look depends on here.
struct LookQuestion {
    LookChoice choice;
    LookContext context;
};

class LookDialogs {
public:
    virtual ~LookDialogs() = default;
    // The changes chosen, or nothing when cancelled.
    virtual std::optional<LookChanges> customize(const LookQuestion& question) = 0;
};

// The dialog: each field shows the look's value or the change made to it; a
// field left as it was shown keeps what it was, and a field set to the look's
// own value is no change. Values the look refuses keep it open and say why.
class LookDialog : public QDialog {
    Q_OBJECT
public:
    explicit LookDialog(const LookQuestion& question, QWidget* parent = nullptr);
    ~LookDialog() override;

    LookChanges changes() const;
    // Why the last OK was refused; empty when it was not.
    QString problem() const;
    void accept() override;
    // Every field back to the look's own value (the "Restore Defaults" button).
    void restoreLook();

    QComboBox* paper;
    QDoubleSpinBox* paperWidth;  // millimetres, for a paper of one's own
    QDoubleSpinBox* paperHeight;
    QDoubleSpinBox* top;  // margins in the unit of the default paper's country
    QDoubleSpinBox* bottom;
    QDoubleSpinBox* left;
    QDoubleSpinBox* right;
    QDoubleSpinBox* textSize;  // points
    QComboBox* font;
    QComboBox* justification;
    QCheckBox* pageNumbers;
    QCheckBox* contents;
    QCheckBox* hyphenation;  // none where calibre cannot hyphenate
    QLabel* problemLabel;
    QDialogButtonBox* buttons;

private:
    struct Shown;
    void build();
    void addPaperRows(QFormLayout* form);
    void addTypeRows(QFormLayout* form);
    void followPaper();
    void fill(const LookChanges& changes);
    Shown shownNow() const;
    Shown shownOf(const PageLook& look) const;

    LookQuestion m_question;
    PageLook m_own;           // the look without changes
    LengthUnit m_unit;        // of the margins
    LookChanges m_filled;     // what the fields were filled with
    std::unique_ptr<Shown> m_first;  // the fields as filled
};

class QtLookDialogs : public LookDialogs {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }
    std::optional<LookChanges> customize(const LookQuestion& question) override;

private:
    QPointer<QWidget> m_owner;
};

}  // namespace qv
