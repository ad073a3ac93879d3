/*
 * Builds the Customize dialog and turns its fields back into LookChanges. fill applies the given
 * changes to the chosen look, or falls back to the look without changes when ApplyLook refuses
 * them. It writes the result into every field and records that state as m_first. changes compares
 * each field's current value with m_first and with the unchanged look's values from shownOf. An
 * untouched field keeps the change it was filled with, one set to the look's own value is cleared,
 * and any other value becomes a new change. accept checks the result through ApplyLook and keeps
 * the dialog open with the reason when it is refused.
 */
#include "app/look_dialog.h"

#include "convert/run/converter_options.h"
#include "convert/run/look_settings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {
namespace {

// 72 points per inch divided by 25.4 mm per inch gives about 2.8346 points per millimetre.
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kCalibreMarginPt = 72;  // a side the look leaves to calibre
// The data of the "Of my own size" entry. Named papers carry their calibre name, and the first
// entry carries empty data.
const QString kCustomPaper = QStringLiteral("custom");

// What a spin box keeps of a value: its own rounding to its decimals.
double Rounded(double value, int decimals) { return QString::number(value, 'f', decimals).toDouble(); }

// A field left as it was shown keeps what it was filled with; one set to the
// look's own value is no change; any other value is the change.
template <typename T, typename V, typename F>
std::optional<T> Edited(const std::optional<T>& filled, V first, V now, V own, F value) {
    // The shown first value is tested before the look's own value, so a field left alone keeps
    // m_filled even when that holds an explicit change equal to the look's own value.
    if (now == first) return filled;
    // The value matches the unchanged look, so no change is kept for it.
    if (now == own) return std::nullopt;
    return value(now);
}

int JustificationIndex(Justification j) {
    // Combo order: 0 is "As in the book" (any value other than Justify or Left), 1 is Justified, 2
    // is Left-aligned. changes maps the index back using the same order.
    return j == Justification::Justify ? 1 : j == Justification::Left ? 2 : 0;
}

QDoubleSpinBox* NewAmount(QWidget* parent, double most, int decimals, const QString& unit) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(decimals);
    box->setRange(0, most);
    // Two decimals (inches) step by 0.05, and one decimal (millimetres) steps by whole units.
    // addTypeRows sets the text size's step to 0.5 afterwards.
    box->setSingleStep(decimals > 1 ? 0.05 : 1);
    box->setSuffix(QLatin1Char(' ') + unit);
    box->setAccelerated(true);
    return box;
}

// A row of the form: the label names its field, for the keyboard and for screen readers.
void AddRow(QFormLayout* form, const QString& label, QWidget* field) {
    auto* l = new QLabel(label, field->parentWidget());
    // The buddy makes the label's & mnemonic move focus to the field.
    l->setBuddy(field);
    form->addRow(l, field);
}

}  // namespace

// One snapshot of the fields in display units, so two states can be compared field by field.
// paper, font and justification hold combo indexes.
struct LookDialog::Shown {
    int paper;
    double width, height, top, bottom, left, right, text;
    int font, justification;
    bool numbers, contents, hyphenate;
};

LookDialog::LookDialog(const LookQuestion& question, QWidget* parent)
    : QDialog(parent),
      m_question(question),
      m_own(UsableLook({question.choice.id, {}}, question.context)),
      m_unit(UnitForPaper(question.context.defaultPaper)) {
    setWindowTitle(tr("Customize the look: %1").arg(QCoreApplication::translate("qv::Looks", LookFor(question.choice.id).title)));
    build();
    // fill must come after build, because it writes into every field that build creates.
    fill(question.choice.changes);
}

LookDialog::~LookDialog() = default;

void LookDialog::build() {
    auto* form = new QFormLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    addPaperRows(form);
    const QString unit = m_unit == LengthUnit::Inch ? tr("in") : tr("mm");
    const int decimals = m_unit == LengthUnit::Inch ? 2 : 1;
    // Inches take two decimals up to 40, and millimetres one decimal up to 1000, so both units
    // reach about the same largest margin (40 in is 1016 mm).
    const double most = m_unit == LengthUnit::Inch ? 40 : 1000;
    for (auto [field, label] : {std::pair{&top, tr("&Top margin:")}, std::pair{&bottom, tr("&Bottom margin:")},
                                std::pair{&left, tr("&Left margin:")}, std::pair{&right, tr("&Right margin:")}}) {
        *field = NewAmount(this, most, decimals, unit);
        AddRow(form, label, *field);
    }
    addTypeRows(form);
    problemLabel = new QLabel(this);
    problemLabel->setWordWrap(true);
    problemLabel->setTextFormat(Qt::PlainText);
    problemLabel->setAccessibleName(tr("Why the values cannot be used"));
    // The label stays hidden until an OK is refused, and problem() reads a hidden label as no
    // problem.
    problemLabel->hide();
    layout->addWidget(problemLabel);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LookDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LookDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, &LookDialog::restoreLook);
    layout->addWidget(buttons);
}

void LookDialog::addPaperRows(QFormLayout* form) {
    paper = new QComboBox(this);
    // The first entry, with empty data, stands for the look's own paper. fill selects it when the
    // changes carry no paper.
    paper->addItem(tr("As the look has it (%1)").arg(PaperTitle(m_own.paper, LengthUnit::Millimetre)), QString());
    for (const QString& name : CalibrePaperNames())
        paper->addItem(PaperTitle({PaperChoice::Named, name}, LengthUnit::Millimetre), name);
    paper->addItem(tr("Of my own size"), kCustomPaper);
    AddRow(form, tr("&Paper:"), paper);
    // The paper size fields are always in millimetres, whatever unit the margins use.
    paperWidth = NewAmount(this, 2000, 1, tr("mm"));
    paperHeight = NewAmount(this, 2000, 1, tr("mm"));
    paperWidth->setAccessibleName(tr("Paper width"));
    paperHeight->setAccessibleName(tr("Paper height"));
    auto* size = new QHBoxLayout;
    size->addWidget(paperWidth);
    size->addWidget(new QLabel(QStringLiteral("×"), this));
    size->addWidget(paperHeight);
    auto* sizeLabel = new QLabel(tr("Si&ze of my own:"), this);
    sizeLabel->setBuddy(paperWidth);
    form->addRow(sizeLabel, size);
    // The signal is connected only after every entry is added, so filling the combo does not call
    // followPaper.
    connect(paper, &QComboBox::currentIndexChanged, this, &LookDialog::followPaper);
}

void LookDialog::addTypeRows(QFormLayout* form) {
    textSize = NewAmount(this, kMaximumTextPt, 1, tr("pt"));
    // This raises the lower bound that NewAmount set to 0.
    textSize->setMinimum(kMinimumTextPt);
    textSize->setSingleStep(0.5);
    AddRow(form, tr("Te&xt size:"), textSize);
    font = new QComboBox(this);
    font->addItems({tr("Serif"), tr("Sans-serif")});
    AddRow(form, tr("Type&face:"), font);
    justification = new QComboBox(this);
    justification->addItems({tr("As in the book"), tr("Justified"), tr("Left-aligned")});
    AddRow(form, tr("&Alignment:"), justification);
    pageNumbers = new QCheckBox(tr("Page &numbers"), this);
    contents = new QCheckBox(tr("Printed table of contents at the &end"), this);
    form->addRow(pageNumbers);
    form->addRow(contents);
    // Offered only where calibre has its dictionaries.
    hyphenation = m_question.context.hyphenationAvailable ? new QCheckBox(tr("&Hyphenation"), this) : nullptr;
    if (hyphenation) form->addRow(hyphenation);
}

// The size's fields are for a paper of one's own only.
void LookDialog::followPaper() {
    const bool own = paper->currentData().toString() == kCustomPaper;
    paperWidth->setEnabled(own);
    paperHeight->setEnabled(own);
}

void LookDialog::fill(const LookChanges& changes) {
    m_filled = changes;
    const auto applied = ApplyLook(m_question.choice.id, changes, m_question.context);
    const PageLook& look = std::holds_alternative<PageLook>(applied) ? std::get<PageLook>(applied) : m_own;
    int index = 0;
    // A named paper that is not listed makes findData return -1. std::max below turns that into
    // entry 0, the look's own paper.
    if (changes.paper && changes.paper->kind == PaperChoice::Named) index = paper->findData(changes.paper->name);
    if (changes.paper && changes.paper->kind == PaperChoice::Custom) index = paper->findData(kCustomPaper);
    paper->setCurrentIndex(std::max(index, 0));
    // followPaper is called directly because setCurrentIndex sends no signal when the index does
    // not change.
    followPaper();
    PaperChoice sized = look.paper;
    // A named paper's size is written into the own-size fields, so switching to "Of my own size"
    // starts from it. For example, a named paper of 210 × 297 mm fills in 210 and 297.
    if (const std::optional<PaperMm> named = CalibrePaperSize(sized.name); sized.kind == PaperChoice::Named && named)
        sized = {PaperChoice::Custom, {}, double(named->width), double(named->height)};
    paperWidth->setValue(sized.widthMm);
    paperHeight->setValue(sized.heightMm);
    const double perUnit = m_unit == LengthUnit::Inch ? 25.4 : 1;
    // Converts points to the display unit. A missing margin counts as calibre's 72 pt: 72 / 2.8346
    // = 25.4 mm, or 1.00 in.
    const auto length = [&](const std::optional<double>& pt) { return pt.value_or(kCalibreMarginPt) / kPointsPerMm / perUnit; };
    top->setValue(length(look.topPt));
    bottom->setValue(length(look.bottomPt));
    left->setValue(length(look.leftPt));
    right->setValue(length(look.rightPt));
    // An explicit text size is shown as it was given. Otherwise pixels become points at 0.75 each,
    // and 0 px is read as 20 px, which gives 15 pt.
    textSize->setValue(changes.textPt.value_or((look.textPx ? look.textPx : 20) * 0.75));
    font->setCurrentIndex(look.font == BodyFont::Sans ? 1 : 0);
    justification->setCurrentIndex(JustificationIndex(look.justification));
    pageNumbers->setChecked(look.pageNumbers);
    contents->setChecked(look.contents);
    if (hyphenation) hyphenation->setChecked(look.hyphenate);
    // The snapshot is taken after every setValue, so m_first holds the spin boxes' own rounding,
    // the same rounding that shownOf applies.
    m_first = std::make_unique<Shown>(shownNow());
}

LookDialog::Shown LookDialog::shownNow() const {
    return {paper->currentIndex(), paperWidth->value(), paperHeight->value(), top->value(), bottom->value(),
            left->value(), right->value(), textSize->value(), font->currentIndex(), justification->currentIndex(),
            pageNumbers->isChecked(), contents->isChecked(), hyphenation && hyphenation->isChecked()};
}

LookDialog::Shown LookDialog::shownOf(const PageLook& look) const {
    const double perUnit = m_unit == LengthUnit::Inch ? 25.4 : 1;
    const int decimals = top->decimals();
    const auto length = [&](const std::optional<double>& pt) {
        // Rounding to the spin box's decimals lets "own" compare equal to a field holding the same
        // value; unrounded, 25.4 mm shown as 25.4 could differ from 25.4000…1.
        return Rounded(pt.value_or(kCalibreMarginPt) / kPointsPerMm / perUnit, decimals);
    };
    // Paper, width and height are 0 here and go unused, because changes handles the paper without
    // Edited.
    return {0, 0, 0, length(look.topPt), length(look.bottomPt), length(look.leftPt), length(look.rightPt),
            Rounded((look.textPx ? look.textPx : 20) * 0.75, 1), look.font == BodyFont::Sans ? 1 : 0,
            JustificationIndex(look.justification), look.pageNumbers, look.contents, look.hyphenate};
}

LookChanges LookDialog::changes() const {
    const Shown now = shownNow(), own = shownOf(m_own), &first = *m_first;
    LookChanges c;
    const QString paperName = paper->currentData().toString();
    const bool ownSize = paperName == kCustomPaper;
    // The paper is unchanged when the same entry is selected and, for a size of one's own, the
    // width and height also match. It then keeps whatever it was filled with, named or custom.
    if (now.paper == first.paper && (!ownSize || (now.width == first.width && now.height == first.height)))
        c.paper = m_filled.paper;
    else if (ownSize)
        c.paper = PaperChoice{PaperChoice::Custom, {}, now.width, now.height};
    else if (!paperName.isEmpty())
        c.paper = PaperChoice{PaperChoice::Named, paperName};
    const double mmPerUnit = m_unit == LengthUnit::Inch ? 25.4 : 1;
    // Margins shown in inches are stored in millimetres: 1.00 in becomes 25.4 mm.
    const auto mm = [mmPerUnit](double v) { return v * mmPerUnit; };
    c.topMm = Edited(m_filled.topMm, first.top, now.top, own.top, mm);
    c.bottomMm = Edited(m_filled.bottomMm, first.bottom, now.bottom, own.bottom, mm);
    c.leftMm = Edited(m_filled.leftMm, first.left, now.left, own.left, mm);
    c.rightMm = Edited(m_filled.rightMm, first.right, now.right, own.right, mm);
    c.textPt = Edited(m_filled.textPt, first.text, now.text, own.text, [](double pt) { return pt; });
    c.font = Edited(m_filled.font, first.font, now.font, own.font,
                    [](int i) { return i == 1 ? BodyFont::Sans : BodyFont::Serif; });
    c.justification = Edited(m_filled.justification, first.justification, now.justification, own.justification, [](int i) {
        return i == 1 ? Justification::Justify : i == 2 ? Justification::Left : Justification::Original;
    });
    const auto same = [](bool on) { return on; };
    c.pageNumbers = Edited(m_filled.pageNumbers, first.numbers, now.numbers, own.numbers, same);
    c.contents = Edited(m_filled.contents, first.contents, now.contents, own.contents, same);
    // Without a hyphenation box, no hyphenation change is set here.
    if (hyphenation) c.hyphenate = Edited(m_filled.hyphenate, first.hyphenate, now.hyphenate, own.hyphenate, same);
    return c;
}

QString LookDialog::problem() const { return problemLabel->isHidden() ? QString() : problemLabel->text(); }

void LookDialog::accept() {
    // This checks the same changes() that customize later returns.
    const auto applied = ApplyLook(m_question.choice.id, changes(), m_question.context);
    const LookProblem* p = std::get_if<LookProblem>(&applied);
    if (!p) {
        problemLabel->hide();
        QDialog::accept();
        return;
    }
    problemLabel->setText(LookProblemText(*p, m_unit));
    problemLabel->show();
    // Focus goes to the field behind the problem. That is a margin by default, the bottom margin
    // when page numbers lack room, the text size, or the paper.
    QWidget* field = top;
    if (p->code == LookProblem::NoRoomForPageNumbers) field = bottom;
    if (p->code == LookProblem::TextSizeOutOfRange) field = textSize;
    if (p->code == LookProblem::UnknownPaper || p->code == LookProblem::PaperNotPositive) field = paper;
    field->setFocus();
    // An accessibility alert makes screen readers announce the newly shown reason.
    QAccessibleEvent said(problemLabel, QAccessible::Alert);
    QAccessible::updateAccessibility(&said);
}

// Empty changes make every field show m_own and reset m_filled and m_first, so OK then gives no
// changes unless a field is edited.
void LookDialog::restoreLook() { fill({}); }

std::optional<LookChanges> QtLookDialogs::customize(const LookQuestion& question) {
    LookDialog dialog(question, m_owner);
    // exec runs modally, and the dialog lives on the stack until changes() has been read.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.changes();
}

}  // namespace qv
