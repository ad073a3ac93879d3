/*
 * Holds the fixed table of looks and turns a look plus the user's changes into a PageLook, the
 * page calibre is asked for. ApplyLook checks each step in a fixed order and stops at the first
 * LookProblem. From a PageLook it writes calibre's options, and it reads such options back,
 * picking the look that needs the fewest changes to give the same page. The other functions put
 * looks, changes and problems into words, in the user's language or in English, with lengths in
 * millimetres or inches.
 */
#include "convert/run/looks.h"

#include "convert/run/converter_options.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cmath>
#include <tuple>

namespace qv {
namespace {

// Values from common practice for each purpose; sizes are calibre's units.
constexpr Look kLooks[] = {
    {LookId::Standard, "standard", QT_TRANSLATE_NOOP("qv::Looks", "Standard"), nullptr, 0, 0, -1, 0, BodyFont::Calibre,
     Justification::Original, 0, false, 0, false},
    {LookId::Screen, "screen", QT_TRANSLATE_NOOP("qv::Looks", "Reading on screen"), "a5", 0, 0, 36, 18,
     BodyFont::Calibre, Justification::Original, 0, false, 0, false},
    {LookId::Printing, "printing", QT_TRANSLATE_NOOP("qv::Looks", "Printing"), nullptr, 0, 0, -1, 16, BodyFont::Calibre,
     Justification::Justify, 0, true, 0, true},
    {LookId::LargePrint, "large-print", QT_TRANSLATE_NOOP("qv::Looks", "Large print"), nullptr, 0, 0, -1, 24,
     BodyFont::Sans, Justification::Left, 150, true, 18, false},
    {LookId::EReader, "e-reader", QT_TRANSLATE_NOOP("qv::Looks", "E-reader (6 inch)"), "", 90, 120, 10, 16,
     BodyFont::Calibre, Justification::Original, 0, false, 0, false},
};

// calibre's own margins: 72 pt of page, and its general margin of 5 pt that
// also indents the text at the sides, unless both are given.
constexpr double kCalibreMarginPt = 72, kCalibreIndentPt = 5;
// calibre's default text size in pixels, used to size page numbers when the look sets no text
// size.
constexpr int kCalibreTextPx = 20;
// The page numbers' box is exactly as tall as the bottom margin and cuts off
// what does not fit: a 12 pt number was cut in a 10 pt margin, whole in 11 pt.
// The margin must hold a line of the numbers' text with some room to spare.
constexpr double kPageNumberLine = 1.2;

// 72 points per inch over 25.4 mm per inch: 10 mm is about 28.35 pt.
constexpr double kPointsPerMm = 72 / 25.4;

QString Tr(const char* text) { return QCoreApplication::translate("qv::Looks", text); }

// A number as calibre reads it: at most two decimals, no trailing zeros.
QString Number(double value) { return QString::number(std::round(value * 100) / 100, 'g', 12); }

bool Finite(double v) { return std::isfinite(v); }

// The default paper is replaced by the context's, lower-cased, so the look always ends on a named
// or custom paper; a name calibre does not list is a problem, the context's default included.
std::optional<LookProblem> ApplyPaper(const PaperChoice& wanted, const LookContext& context, PageLook& look) {
    look.paper = wanted;
    if (wanted.kind == PaperChoice::Default) look.paper = {PaperChoice::Named, context.defaultPaper.toLower()};
    if (look.paper.kind == PaperChoice::Named && !CalibrePaperSize(look.paper.name))
        return LookProblem{LookProblem::UnknownPaper, look.paper.name};
    // Finite is tested first, so NaN or infinity is reported as not positive.
    if (look.paper.kind == PaperChoice::Custom &&
        !(Finite(wanted.widthMm) && Finite(wanted.heightMm) && wanted.widthMm > 0 && wanted.heightMm > 0))
        return LookProblem{LookProblem::PaperNotPositive, {}};
    return std::nullopt;
}

// Each side the user set, in points, over the look's own margins.
std::optional<LookProblem> ApplyMargins(const Look& row, const LookChanges& changes, PageLook& look) {
    // A negative row margin, as the standard row's -1, leaves the four sides unset, meaning
    // calibre's own margins.
    if (row.marginPt >= 0) look.topPt = look.bottomPt = look.leftPt = look.rightPt = row.marginPt;
    const struct {
        const std::optional<double>& mm;
        std::optional<double>& pt;
        const char* side;
    } sides[] = {{changes.topMm, look.topPt, "top"},
                 {changes.bottomMm, look.bottomPt, "bottom"},
                 {changes.leftMm, look.leftPt, "left"},
                 {changes.rightMm, look.rightPt, "right"}};
    for (const auto& s : sides) {
        // A side the user left unset keeps the row's margin or, with none, calibre's.
        if (!s.mm) continue;
        if (!Finite(*s.mm) || *s.mm < 0) return LookProblem{LookProblem::BadMargin, QString::fromLatin1(s.side)};
        // Example: 20 mm becomes 20 × 72 / 25.4, about 56.69 pt.
        s.pt = *s.mm * kPointsPerMm;
    }
    return std::nullopt;
}

std::optional<LookProblem> ApplyText(const Look& row, const LookChanges& changes, PageLook& look) {
    look.textPx = row.textPx;
    if (!changes.textPt) return std::nullopt;
    const double pt = *changes.textPt;
    // Sizes from kMinimumTextPt to kMaximumTextPt inclusive are accepted.
    if (!Finite(pt) || pt < kMinimumTextPt || pt > kMaximumTextPt)
        return LookProblem{LookProblem::TextSizeOutOfRange, {}};
    // calibre's renderer takes whole pixels and would drop the fraction.
    look.textPx = int(std::lround(pt * 4 / 3));
    return std::nullopt;
}

double NumbersNeedPt(const PageLook& look) {
    // The row's page number size comes first; else the text size at 0.75 pt per pixel, or
    // calibre's 20 px. Example: no sizes at all give 15 pt, times 1.2 is 18, rounded up to 18 pt.
    const double numberPt =
        look.pageNumberPt > 0 ? look.pageNumberPt : (look.textPx ? look.textPx : kCalibreTextPx) * 0.75;
    return std::ceil(numberPt * kPageNumberLine);
}

std::optional<LookProblem> FitPageNumbers(const LookChanges& changes, PageLook& look) {
    if (!look.pageNumbers) return std::nullopt;
    const double need = NumbersNeedPt(look);
    // An unset bottom margin is calibre's 72 pt, which is what the numbers must fit in.
    if (look.bottomPt.value_or(kCalibreMarginPt) >= need) return std::nullopt;
    // A bottom margin the user set is never raised: the problem carries the millimetres it needs
    // instead.
    if (changes.bottomMm) return LookProblem{LookProblem::NoRoomForPageNumbers, {}, need / kPointsPerMm};
    // Otherwise the bottom margin is raised to fit, and bottomEnlarged lets LookNotes tell the
    // user.
    look.bottomPt = need;
    look.bottomEnlarged = true;
    return std::nullopt;
}

std::optional<LookProblem> CheckRoom(const PageLook& look) {
    double widthMm = look.paper.widthMm, heightMm = look.paper.heightMm;
    if (look.paper.kind == PaperChoice::Named) {
        // ApplyLook runs ApplyPaper first, which has already returned a problem for any name
        // CalibrePaperSize does not know, so the lookup has a value here.
        const PaperMm size = *CalibrePaperSize(look.paper.name);
        widthMm = size.width;
        heightMm = size.height;
    }
    // An unset side costs calibre's 72 pt margin plus its 5 pt indent, 77 pt; top and bottom cost
    // only the margin.
    const double side = kCalibreMarginPt + kCalibreIndentPt;
    const double width = widthMm * kPointsPerMm - look.leftPt.value_or(side) - look.rightPt.value_or(side);
    const double height =
        heightMm * kPointsPerMm - look.topPt.value_or(kCalibreMarginPt) - look.bottomPt.value_or(kCalibreMarginPt);
    // The 1e-9 lets margins that leave exactly the least area pass despite floating-point loss in
    // the conversion.
    const double least = kMinimumTextAreaMm * kPointsPerMm - 1e-9;  // millimetres given exactly are enough
    if (width < least || height < least) return LookProblem{LookProblem::NoRoomForText, {}, kMinimumTextAreaMm};
    return std::nullopt;
}

// A null paper in the row means the default paper; an empty name means the row's own width and
// height, as the e-reader row's 90 by 120 mm.
PaperChoice PaperOf(const Look& row) {
    if (!row.paper) return {};
    if (!*row.paper) return {PaperChoice::Custom, {}, row.paperWidthMm, row.paperHeightMm};
    return {PaperChoice::Named, QString::fromLatin1(row.paper)};
}

// %1 takes the look's page number size, written through Number.
const char* kPageNumberTemplate = R"(<footer><div style="margin-left: auto; font-size: %1pt">_PAGENUM_</div></footer>)";

QStringList PageNumberOptions(const PageLook& look) {
    if (!look.pageNumbers) return {};
    // With no size of its own, calibre's standard page numbers are used; a set size needs the
    // footer template instead.
    if (look.pageNumberPt <= 0) return {QStringLiteral("--pdf-page-numbers")};
    return {QStringLiteral("--pdf-footer-template"),
            QString::fromLatin1(kPageNumberTemplate).arg(Number(look.pageNumberPt))};
}

QString Say(const char* text, Wording wording) {
    // English wording returns the source text untranslated.
    return wording == Wording::English ? QString::fromUtf8(text) : Tr(text);
}

// A length to a tenth of a millimetre or a hundredth of an inch; a least
// value is rounded up, so that giving what is said is enough.
QString Length(double mm, LengthUnit unit, bool least = false, Wording wording = Wording::UsersLanguage) {
    // Example: a least value of 25.01 mm becomes 25.1 mm, where ordinary rounding gives 25 mm; the
    // 1e-9 keeps a value a hair above a step from being pushed one step up.
    const auto rounded = [least](double v, double steps) {
        return (least ? std::ceil(v * steps - 1e-9) : std::round(v * steps)) / steps;
    };
    if (unit == LengthUnit::Inch)
        return Say(QT_TRANSLATE_NOOP("qv::Looks", "%1 in"), wording)
            .arg(QString::number(rounded(mm / 25.4, 100), 'g', 12));
    return Say(QT_TRANSLATE_NOOP("qv::Looks", "%1 mm"), wording).arg(QString::number(rounded(mm, 10), 'g', 12));
}

QString PaperText(const PaperChoice& paper, LengthUnit unit, Wording wording) {
    switch (paper.kind) {
        case PaperChoice::Default: return Say(QT_TRANSLATE_NOOP("qv::Looks", "default paper"), wording);
        case PaperChoice::Named:
            // Two-letter names such as a4 show as A4; longer ones are only capitalised, letter as
            // Letter.
            return paper.name.size() == 2 ? paper.name.toUpper() : paper.name.left(1).toUpper() + paper.name.mid(1);
        case PaperChoice::Custom: {
            const QString w = Length(paper.widthMm, unit, false, wording), h = Length(paper.heightMm, unit, false, wording);
            // Only the width's number is kept, giving "210 × 297 mm" rather than repeating the
            // unit.
            return w.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" × ") + h;
        }
    }
    return {};
}

QStringList MarginTexts(const LookChanges& c, LengthUnit unit, Wording w) {
    const auto length = [&](double mm) { return Length(mm, unit, false, w); };
    // Four equal sides are said once; the optionals are compared, so any side left unset breaks
    // the equality and each set side is listed.
    if (c.topMm && c.topMm == c.bottomMm && c.topMm == c.leftMm && c.topMm == c.rightMm)
        return {Say(QT_TRANSLATE_NOOP("qv::Looks", "margins %1"), w).arg(length(*c.topMm))};
    QStringList texts;
    if (c.topMm) texts << Say(QT_TRANSLATE_NOOP("qv::Looks", "top margin %1"), w).arg(length(*c.topMm));
    if (c.bottomMm) texts << Say(QT_TRANSLATE_NOOP("qv::Looks", "bottom margin %1"), w).arg(length(*c.bottomMm));
    if (c.leftMm) texts << Say(QT_TRANSLATE_NOOP("qv::Looks", "left margin %1"), w).arg(length(*c.leftMm));
    if (c.rightMm) texts << Say(QT_TRANSLATE_NOOP("qv::Looks", "right margin %1"), w).arg(length(*c.rightMm));
    return texts;
}

QString Either(const std::optional<bool>& on, const char* yes, const char* no, Wording wording) {
    // An unset switch gives empty text, which LookSummary removes before joining.
    return on ? Say(*on ? yes : no, wording) : QString();
}

QString JustificationText(Justification j, Wording wording) {
    switch (j) {
        case Justification::Justify: return Say(QT_TRANSLATE_NOOP("qv::Looks", "justified"), wording);
        case Justification::Left: return Say(QT_TRANSLATE_NOOP("qv::Looks", "left-aligned"), wording);
        case Justification::Original: return Say(QT_TRANSLATE_NOOP("qv::Looks", "aligned as in the book"), wording);
    }
    return {};
}

QString BadMarginText(const QString& side) {
    if (side == QLatin1String("top"))
        return Tr(QT_TRANSLATE_NOOP("qv::Looks", "the top margin must be a number, 0 or more"));
    if (side == QLatin1String("bottom"))
        return Tr(QT_TRANSLATE_NOOP("qv::Looks", "the bottom margin must be a number, 0 or more"));
    if (side == QLatin1String("left"))
        return Tr(QT_TRANSLATE_NOOP("qv::Looks", "the left margin must be a number, 0 or more"));
    if (side == QLatin1String("right"))
        return Tr(QT_TRANSLATE_NOOP("qv::Looks", "the right margin must be a number, 0 or more"));
    return Tr(QT_TRANSLATE_NOOP("qv::Looks", "the margins must be a number, 0 or more"));
}

// Arguments as a shell would take them back.
QString ShellWords(const QStringList& args) {
    // Words of only these characters stay bare; any other is single-quoted with each ' written as
    // '\'', so "font-size: 12pt" is quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+-]+$"));
    QStringList words;
    for (const QString& a : args)
        words << (plain.match(a).hasMatch()
                      ? a
                      : QLatin1Char('\'') + QString(a).replace(QLatin1String("'"), QLatin1String("'\\''")) +
                            QLatin1Char('\''));
    return words.join(QLatin1Char(' '));
}

}  // namespace

std::span<const Look> Looks() { return kLooks; }

const Look& LookFor(LookId id) {
    for (const Look& l : kLooks)
        if (l.id == id) return l;
    // An id not in the table gives the first row, the standard look.
    return kLooks[0];
}

const Look* FindLook(const QString& name) {
    // Names are trimmed and lower-cased first, so " Screen " finds the screen look.
    const QString wanted = name.trimmed().toLower();
    for (const Look& l : kLooks)
        if (wanted == QLatin1String(l.name)) return &l;
    return nullptr;
}

std::variant<PageLook, LookProblem> ApplyLook(LookId id, const LookChanges& changes, const LookContext& context) {
    // The order of the steps matters: the paper is resolved before CheckRoom looks up its size,
    // the text size is known before FitPageNumbers sizes the numbers, and an enlarged bottom
    // margin is in place before CheckRoom measures the room.
    const Look& row = LookFor(id);
    PageLook look;
    look.id = id;
    look.font = changes.font.value_or(row.font);
    look.justification = changes.justification.value_or(row.justification);
    look.minimumLineHeight = row.minimumLineHeight;
    look.pageNumbers = changes.pageNumbers.value_or(row.pageNumbers);
    look.pageNumberPt = row.pageNumberPt;
    look.contents = changes.contents.value_or(row.contents);
    // Rows carry no hyphenation; it is on only when the changes ask for it.
    look.hyphenate = changes.hyphenate.value_or(false);
    if (look.hyphenate && !context.hyphenationAvailable) return LookProblem{LookProblem::NoHyphenation, {}};
    if (auto problem = ApplyPaper(changes.paper.value_or(PaperOf(row)), context, look)) return *problem;
    if (auto problem = ApplyMargins(row, changes, look)) return *problem;
    if (auto problem = ApplyText(row, changes, look)) return *problem;
    if (auto problem = FitPageNumbers(changes, look)) return *problem;
    if (auto problem = CheckRoom(look)) return *problem;
    return look;
}

QStringList CalibreOptionsFor(const PageLook& look) {
    QStringList o;
    // A PageLook from ApplyLook always has a named or custom paper, so exactly one paper option is
    // written; custom sizes go in millimetres.
    if (look.paper.kind == PaperChoice::Custom)
        o << QStringLiteral("--custom-size")
          << Number(look.paper.widthMm) + QLatin1Char('x') + Number(look.paper.heightMm) << QStringLiteral("--unit")
          << QStringLiteral("millimeter");
    else
        o << QStringLiteral("--paper-size") << look.paper.name;
    o << QStringLiteral("--preserve-cover-aspect-ratio");
    // A PDF margin of 0 would fall back to the general margin, and the general
    // margin indents the text further: giving both makes the margin the white
    // at the edge of the page, 0 included.
    const std::pair<const std::optional<double>&, const char*> sides[] = {
        {look.topPt, "top"}, {look.bottomPt, "bottom"}, {look.leftPt, "left"}, {look.rightPt, "right"}};
    // Sides left unset are not written at all, so calibre keeps both of its margins there.
    for (const auto& [pt, side] : sides)
        if (pt)
            o << QStringLiteral("--pdf-page-margin-%1").arg(QLatin1String(side)) << Number(*pt)
              << QStringLiteral("--margin-%1").arg(QLatin1String(side)) << QStringLiteral("0");
    // A text size of 0 means calibre's own and writes nothing.
    if (look.textPx) o << QStringLiteral("--pdf-default-font-size") << QString::number(look.textPx);
    if (look.font != BodyFont::Calibre)
        o << QStringLiteral("--pdf-standard-font") << QLatin1String(look.font == BodyFont::Sans ? "sans" : "serif");
    if (look.justification != Justification::Original)
        o << QStringLiteral("--change-justification")
          << QLatin1String(look.justification == Justification::Justify ? "justify" : "left");
    if (look.minimumLineHeight) o << QStringLiteral("--minimum-line-height") << QString::number(look.minimumLineHeight);
    o << PageNumberOptions(look);
    if (look.contents) o << QStringLiteral("--pdf-add-toc");
    if (look.hyphenate) o << QStringLiteral("--pdf-hyphenate");
    return o;
}

std::optional<PaperChoice> ParsePaper(const QString& text) {
    // Any text CalibrePaperSize accepts is stored trimmed and lower-cased.
    if (CalibrePaperSize(text)) return PaperChoice{PaperChoice::Named, text.trimmed().toLower()};
    static const QRegularExpression custom(
        QStringLiteral(R"(^\s*([-+]?\d+(?:[.,]\d+)?)\s*[x×]\s*([-+]?\d+(?:[.,]\d+)?)\s*mm\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Example: "210 x 297 mm" and "148,5×210MM" both match, a comma read as a decimal point. Signs
    // are accepted here; a size that is not positive is reported later by ApplyPaper.
    const QRegularExpressionMatch m = custom.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const auto mm = [&](int i) { return m.captured(i).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    return PaperChoice{PaperChoice::Custom, {}, mm(1), mm(2)};
}

QString PaperTitle(const PaperChoice& paper, LengthUnit unit) { return PaperText(paper, unit, Wording::UsersLanguage); }

LengthUnit UnitForPaper(const QString& defaultPaper) {
    const QString p = defaultPaper.trimmed().toLower();
    // Only letter and legal switch lengths to inches; every other paper, unknown ones included,
    // uses millimetres.
    return p == QLatin1String("letter") || p == QLatin1String("legal") ? LengthUnit::Inch : LengthUnit::Millimetre;
}

QString LookSummary(LookId id, const LookChanges& c, LengthUnit unit, Wording w) {
    // After the look's title only what the changes set is listed, in a fixed order.
    QStringList parts{Say(LookFor(id).title, w)};
    if (c.paper) parts << PaperText(*c.paper, unit, w);
    parts << MarginTexts(c, unit, w);
    if (c.textPt)
        parts << Say(QT_TRANSLATE_NOOP("qv::Looks", "%1 pt"), w)
                     .arg(QString::number(std::round(*c.textPt * 10) / 10, 'g', 12));
    if (c.font)
        parts << Say(*c.font == BodyFont::Sans ? QT_TRANSLATE_NOOP("qv::Looks", "sans-serif")
                                               : QT_TRANSLATE_NOOP("qv::Looks", "serif"),
                     w);
    parts << Either(c.pageNumbers, QT_TRANSLATE_NOOP("qv::Looks", "page numbers"),
                    QT_TRANSLATE_NOOP("qv::Looks", "no page numbers"), w);
    parts << Either(c.contents, QT_TRANSLATE_NOOP("qv::Looks", "printed contents"),
                    QT_TRANSLATE_NOOP("qv::Looks", "no printed contents"), w);
    if (c.justification) parts << JustificationText(*c.justification, w);
    parts << Either(c.hyphenate, QT_TRANSLATE_NOOP("qv::Looks", "hyphenated"),
                    QT_TRANSLATE_NOOP("qv::Looks", "not hyphenated"), w);
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString LookProblemText(const LookProblem& p, LengthUnit unit) {
    switch (p.code) {
        case LookProblem::UnknownLook:
            return Tr(QT_TRANSLATE_NOOP(
                          "qv::Looks",
                          "unknown look \"%1\": the looks are standard, screen, printing, large-print and e-reader"))
                .arg(p.field);
        case LookProblem::UnknownPaper:
            return Tr(QT_TRANSLATE_NOOP("qv::Looks",
                                        "unknown paper \"%1\": give one of calibre's sizes (a0 to a6, b0 to b6, legal, "
                                        "letter) or WIDTHxHEIGHTmm"))
                .arg(p.field);
        case LookProblem::PaperNotPositive:
            return Tr(QT_TRANSLATE_NOOP("qv::Looks", "the paper's width and height must be positive numbers"));
        case LookProblem::TextSizeOutOfRange:
            return Tr(QT_TRANSLATE_NOOP("qv::Looks", "the text size must be a number of points from %1 to %2"))
                .arg(kMinimumTextPt)
                .arg(kMaximumTextPt);
        case LookProblem::BadMargin: return BadMarginText(p.field);
        case LookProblem::NoRoomForText:
            return Tr(QT_TRANSLATE_NOOP(
                          "qv::Looks",
                          "the margins leave no room for text: at least %1 of the page's width and height must remain"))
                .arg(Length(p.minimum, unit, true));
        case LookProblem::NoRoomForPageNumbers:
            return Tr(QT_TRANSLATE_NOOP("qv::Looks",
                                        "the bottom margin cannot hold the page numbers: it must be at least %1"))
                .arg(Length(p.minimum, unit, true));
        case LookProblem::NoHyphenation:
            return Tr(QT_TRANSLATE_NOOP("qv::Looks", "calibre's hyphenation dictionaries are not installed"));
    }
    return {};
}

QStringList LookNotes(const PageLook& look, LengthUnit unit) {
    // Only an enlarged bottom margin gives a note, and bottomPt is always set when it is.
    if (!look.bottomEnlarged) return {};
    return {Tr(QT_TRANSLATE_NOOP("qv::Looks", "bottom margin enlarged to %1 to hold the page numbers"))
                .arg(Length(*look.bottomPt / kPointsPerMm, unit))};
}

QStringList LookListing(const LookContext& context) {
    QStringList lines;
    for (const Look& l : kLooks) {
        // Each look with no changes; a look that cannot apply here shows its problem where its
        // options would be.
        const auto applied = ApplyLook(l.id, {}, context);
        const QString options =
            std::holds_alternative<PageLook>(applied)
                ? ShellWords(CalibreOptionsFor(std::get<PageLook>(applied)))
                : LookProblemText(std::get<LookProblem>(applied), UnitForPaper(context.defaultPaper));
        // The name is left-aligned in 12 columns so the options line up.
        lines << QStringLiteral("%1 %2").arg(QLatin1String(l.name), -12).arg(options);
    }
    return lines;
}

namespace {

// calibre's options read back into the page they give: CalibreOptionsFor's
// inverse. Options it never writes are passed over.
std::optional<PageLook> ReadOptions(const QStringList& o) {
    PageLook look;
    // The paper starts as Default, so options with neither --paper-size nor --custom-size are
    // refused below.
    look.paper.kind = PaperChoice::Default;
    const std::pair<const char*, bool PageLook::*> flags[] = {
        {"--pdf-page-numbers", &PageLook::pageNumbers},
        {"--pdf-add-toc", &PageLook::contents},
        {"--pdf-hyphenate", &PageLook::hyphenate},
    };
    const std::pair<const char*, std::optional<double> PageLook::*> margins[] = {
        {"--pdf-page-margin-top", &PageLook::topPt},
        {"--pdf-page-margin-bottom", &PageLook::bottomPt},
        {"--pdf-page-margin-left", &PageLook::leftPt},
        {"--pdf-page-margin-right", &PageLook::rightPt},
    };
    static const QRegularExpression footerSize(QStringLiteral("font-size: ([\\d.]+)pt"));
    bool covers = false;
    for (qsizetype i = 0; i < o.size(); ++i) {
        const QString& a = o[i];
        // The argument after the current one, or empty at the end; only options that take a value
        // use it.
        const QString value = o.value(i + 1);
        covers |= a == QLatin1String("--preserve-cover-aspect-ratio");
        for (const auto& [name, field] : flags)
            if (a == QLatin1String(name)) look.*field = true;
        for (const auto& [name, field] : margins)
            if (a == QLatin1String(name)) look.*field = value.toDouble();
        if (a == QLatin1String("--paper-size")) look.paper = {PaperChoice::Named, value};
        if (a == QLatin1String("--custom-size"))
            look.paper = {PaperChoice::Custom, {}, value.section(QLatin1Char('x'), 0, 0).toDouble(),
                          value.section(QLatin1Char('x'), 1, 1).toDouble()};
        if (a == QLatin1String("--pdf-default-font-size")) look.textPx = value.toInt();
        if (a == QLatin1String("--pdf-standard-font"))
            look.font = value == QLatin1String("sans") ? BodyFont::Sans : BodyFont::Serif;
        if (a == QLatin1String("--change-justification"))
            look.justification = value == QLatin1String("left") ? Justification::Left : Justification::Justify;
        if (a == QLatin1String("--minimum-line-height")) look.minimumLineHeight = value.toInt();
        if (a == QLatin1String("--pdf-footer-template")) {
            look.pageNumbers = true;
            // The size comes from the template's font-size as PageNumberOptions wrote it; a
            // template without one reads as 0, which means calibre's page numbers.
            look.pageNumberPt = footerSize.match(value).captured(1).toDouble();
        }
    }
    // CalibreOptionsFor always writes --preserve-cover-aspect-ratio and a paper; options missing
    // either are not read as a look.
    if (!covers || look.paper.kind == PaperChoice::Default) return std::nullopt;
    return look;
}

// The roundest size in points that calibre sets in these whole pixels: what
// was most likely asked for (14 pt is set in 19 px, as is 14.25 pt).
double PointsFor(int px) {
    // Example: for 19 px, 14.25 pt rounds to 14, and 14 × 4/3 rounds back to 19, so 14 is chosen.
    // Halves and tenths are tried only when whole points miss, and the exact 0.75 per pixel is the
    // last resort.
    for (const double steps : {1.0, 2.0, 10.0}) {
        const double pt = std::round(px * 0.75 * steps) / steps;
        if (std::lround(pt * 4 / 3) == px) return pt;
    }
    return px * 0.75;
}

bool SameLength(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 0.006);  // written to 0.01
}

// The changes that make the look give the page wanted; none when no change can.
std::optional<LookChanges> ChangesBetween(LookId id, const PageLook& wanted, const LookContext& context) {
    const Look& row = LookFor(id);
    const auto own = ApplyLook(id, {}, context);
    if (!std::holds_alternative<PageLook>(own)) return std::nullopt;
    const PageLook& o = std::get<PageLook>(own);
    // These differences no LookChanges field can express: line height and page number size belong
    // to the row, and a change can neither remove a text size nor return to calibre's font.
    const bool fixed = wanted.minimumLineHeight != row.minimumLineHeight ||
                       (wanted.pageNumbers && wanted.pageNumberPt != row.pageNumberPt) ||
                       (wanted.textPx != o.textPx && !wanted.textPx) ||
                       (wanted.font != o.font && wanted.font == BodyFont::Calibre);
    if (fixed) return std::nullopt;  // nothing a user changes
    LookChanges c;
    // Each field that differs from the look's own page becomes a change, set to the wanted value.
    if (wanted.paper != o.paper) c.paper = wanted.paper;
    if (wanted.textPx != o.textPx) c.textPt = PointsFor(wanted.textPx);
    if (wanted.font != o.font) c.font = wanted.font;
    if (wanted.justification != o.justification) c.justification = wanted.justification;
    if (wanted.pageNumbers != o.pageNumbers) c.pageNumbers = wanted.pageNumbers;
    if (wanted.contents != o.contents) c.contents = wanted.contents;
    // Hyphenation is set only when on, since no look has it of its own.
    if (wanted.hyphenate) c.hyphenate = true;
    // The margins against the look with those changes: page numbers may have enlarged its bottom.
    const auto changed = ApplyLook(id, c, context);
    if (!std::holds_alternative<PageLook>(changed)) return std::nullopt;
    const PageLook& near = std::get<PageLook>(changed);
    const std::tuple<std::optional<double> PageLook::*, std::optional<double> LookChanges::*> sides[] = {
        {&PageLook::topPt, &LookChanges::topMm},
        {&PageLook::bottomPt, &LookChanges::bottomMm},
        {&PageLook::leftPt, &LookChanges::leftMm},
        {&PageLook::rightPt, &LookChanges::rightMm},
    };
    for (const auto& [pt, mm] : sides) {
        if (SameLength(wanted.*pt, near.*pt)) continue;
        if (!(wanted.*pt)) return std::nullopt;  // calibre's own margin is no change a user makes
        // Points back to millimetres; SameLength's tolerance absorbs the two-decimal rounding
        // Number applied when the options were written.
        c.*mm = *(wanted.*pt) / kPointsPerMm;
    }
    return c;
}

int CountChanges(const LookChanges& c) {
    // Counts the fields that are set, whatever their values.
    return int(c.paper.has_value()) + c.topMm.has_value() + c.bottomMm.has_value() + c.leftMm.has_value() +
           c.rightMm.has_value() + c.textPt.has_value() + c.font.has_value() + c.pageNumbers.has_value() +
           c.contents.has_value() + c.hyphenate.has_value() + c.justification.has_value();
}

}  // namespace

std::optional<LookChoice> LookOfOptions(const QStringList& options) {
    const std::optional<PageLook> wanted = ReadOptions(options);
    if (!wanted) return std::nullopt;
    // The paper named stands for the default one, so that a look on it shows no change of paper.
    const LookContext context{wanted->paper.kind == PaperChoice::Named ? wanted->paper.name : kDefaultPaperSize, true};
    std::optional<LookChoice> best;
    // Every look is tried; on a tie the earlier row in the table stays, since only a strictly
    // smaller count replaces the best.
    for (const Look& l : kLooks) {
        const std::optional<LookChanges> changes = ChangesBetween(l.id, *wanted, context);
        if (changes && (!best || CountChanges(*changes) < CountChanges(best->changes))) best = {l.id, *changes};
    }
    return best;
}

}  // namespace qv
