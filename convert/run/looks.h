#pragma once
// How a book's PDF looks: a few named looks (page, margins, type, page
// numbers, printed contents), and the changes a user makes on top of one.
// Everything here is a pure decision: what calibre is told for a look, why a
// look and its changes cannot be used, and the short text that names them.
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <variant>

namespace qv {

enum class LookId { Standard, Screen, Printing, LargePrint, EReader };
enum class BodyFont { Calibre, Serif, Sans };  // Calibre: not passed, calibre's serif
enum class Justification { Original, Justify, Left };
enum class LengthUnit { Millimetre, Inch };

// The paper: the default one (the PaperSize setting, else the locale's),
// one of calibre's named sizes, or a size of one's own in millimetres.
struct PaperChoice {
    enum Kind { Default, Named, Custom } kind = Default;
    QString name;                      // Named: calibre's name, lower case
    double widthMm = 0, heightMm = 0;  // Custom
    bool operator==(const PaperChoice&) const = default;
};

// One look as shipped. Sizes are what calibre takes: margins in points,
// text in CSS pixels (1 pt = 4/3 px).
struct Look {
    LookId id;
    const char* name;   // on the command line
    const char* title;  // in the window (translated in context "qv::Looks")
    const char* paper;  // calibre's name; nullptr: the default paper; "" : the custom size
    double paperWidthMm, paperHeightMm;
    double marginPt;  // all four sides; below 0: calibre's own (72 pt)
    int textPx;       // 0: calibre's own (20 px)
    BodyFont font;
    Justification justification;
    int minimumLineHeight;  // per cent of the text size; 0: calibre's own (120)
    bool pageNumbers;
    double pageNumberPt;  // above 0: the numbers at the bottom right in this size; 0: calibre's centred ones
    bool contents;        // a printed table of contents at the end
};

std::span<const Look> Looks();
const Look& LookFor(LookId id);
// The look of that command-line name (any case, spaces around ignored).
const Look* FindLook(const QString& name);

// What a user changed on top of a look; absent fields keep the look's value.
// Margins are in millimetres and text in points, as users think of them.
struct LookChanges {
    std::optional<PaperChoice> paper;
    std::optional<double> topMm, bottomMm, leftMm, rightMm;
    std::optional<double> textPt;
    std::optional<BodyFont> font;
    std::optional<bool> pageNumbers, contents, hyphenate;
    std::optional<Justification> justification;
    bool operator==(const LookChanges&) const = default;
};

// A look and the user's changes on top of it: what the settings hold and the
// faces choose.
struct LookChoice {
    LookId id = LookId::Standard;
    LookChanges changes;
    bool operator==(const LookChoice&) const = default;
};

// Why a look with its changes cannot be used; the field names the value.
struct LookProblem {
    enum Code {
        UnknownLook,           // field: the name given
        UnknownPaper,          // field: the paper given
        PaperNotPositive,      // a custom paper's side is not a positive number
        TextSizeOutOfRange,    // not a number from kMinimumTextPt to kMaximumTextPt
        BadMargin,             // field: the side ("top", "bottom", "left", "right"; empty: all four),
                               // not a number from 0 up
        NoRoomForText,         // the margins leave less than minimum (mm) of the page for text
        NoRoomForPageNumbers,  // the bottom margin set is below minimum (mm) for the page numbers
        NoHyphenation,         // calibre has no hyphenation dictionaries
    } code;
    QString field;
    double minimum = 0;
    bool operator==(const LookProblem&) const = default;
};

// A look with its changes applied, checked, ready for calibre. Margins are in
// points; an absent side is calibre's own.
struct PageLook {
    LookId id = LookId::Standard;
    PaperChoice paper;  // never Default: the default paper's name is filled in
    std::optional<double> topPt, bottomPt, leftPt, rightPt;
    int textPx = 0;  // 0: calibre's own
    BodyFont font = BodyFont::Calibre;
    Justification justification = Justification::Original;
    int minimumLineHeight = 0;
    bool pageNumbers = false;
    double pageNumberPt = 0;
    bool contents = false;
    bool hyphenate = false;
    bool bottomEnlarged = false;  // the look's bottom margin was too small for the page numbers
    bool operator==(const PageLook&) const = default;
};

// What the look depends on outside itself.
struct LookContext {
    QString defaultPaper;  // calibre's name of the default paper (ChoosePaperSize)
    bool hyphenationAvailable = false;
};

// Limits of the text size: calibre's renderer shows nothing below 8 px.
inline constexpr double kMinimumTextPt = 6, kMaximumTextPt = 144;
// The least width and height the margins must leave for text.
inline constexpr double kMinimumTextAreaMm = 25;

// The look with its changes, or why they cannot be used. A bottom margin the
// look chose that cannot hold the page numbers is enlarged (bottomEnlarged);
// one the user set is refused.
std::variant<PageLook, LookProblem> ApplyLook(LookId id, const LookChanges& changes, const LookContext& context);

// calibre's options for the look, as separate arguments. The Standard look
// without changes gives "--paper-size NAME --preserve-cover-aspect-ratio".
QStringList CalibreOptionsFor(const PageLook& look);

// The paper a command line or a dialog gives: one of calibre's names (any
// case), or "WIDTHxHEIGHTmm" (also "×", spaces and a decimal comma allowed).
std::optional<PaperChoice> ParsePaper(const QString& text);

// A paper as the window names it, in the user's language: "A4", "Letter", "90 × 120 mm".
QString PaperTitle(const PaperChoice& paper, LengthUnit unit);

// Inches where the default paper is one of the American ones, else millimetres.
LengthUnit UnitForPaper(const QString& defaultPaper);

enum class Wording { UsersLanguage, English };

// The look and its changes at a glance, in the user's language or in English
// (logs): "Printing, 14 pt".
QString LookSummary(LookId id, const LookChanges& changes, LengthUnit unit,
                    Wording wording = Wording::UsersLanguage);
// Why the look cannot be used, in the user's language.
QString LookProblemText(const LookProblem& problem, LengthUnit unit);
// What the program changed on its own, in the user's language (the enlarged bottom margin).
QStringList LookNotes(const PageLook& look, LengthUnit unit);

// One line per look: its command-line name and calibre's options for it.
QStringList LookListing(const LookContext& context);

// The look and changes that give these calibre options, as CalibreOptionsFor
// writes them: the look that needs the fewest changes, the first of the table
// on a tie; a text size comes back as the roundest size in points calibre
// sets in the same whole pixels. None when no look gives them (options of
// another making).
std::optional<LookChoice> LookOfOptions(const QStringList& options);

}  // namespace qv
