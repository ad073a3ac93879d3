/*
 * Reads the stored look into a LookChoice and writes one back, through tables that pair each
 * setting with the LookChanges field it fills, so reading and saving walk the same lists. It also
 * narrows a choice to what ApplyLook accepts in the present context. UsableChoice applies the look
 * and removes whatever change the reported problem names, again and again, until the look applies
 * or nothing more can be removed. UsableLook then applies the result, and falls back to the
 * standard look on the default paper if even that fails.
 */
#include "convert/run/look_settings.h"

#include "convert/run/converter_options.h"
#include "convert/run/look_support.h"

namespace qv {
namespace {

// Each numeric setting with the member it fills; an unset setting stays an empty optional, meaning
// the look's own value.
const std::pair<const Setting<std::optional<double>>&, std::optional<double> LookChanges::*> kAmounts[] = {
    {keys::LookMarginTop, &LookChanges::topMm},
    {keys::LookMarginBottom, &LookChanges::bottomMm},
    {keys::LookMarginLeft, &LookChanges::leftMm},
    {keys::LookMarginRight, &LookChanges::rightMm},
    {keys::LookTextSize, &LookChanges::textPt},
};

const std::pair<const Setting<std::optional<bool>>&, std::optional<bool> LookChanges::*> kSwitches[] = {
    {keys::LookPageNumbers, &LookChanges::pageNumbers},
    {keys::LookContents, &LookChanges::contents},
    {keys::LookHyphenation, &LookChanges::hyphenate},
};

// The stored words for each justification; a word not in the table reads as no change, and
// Original is written as "original".
const std::pair<Justification, const char*> kJustifications[] = {
    {Justification::Original, "original"}, {Justification::Justify, "justify"}, {Justification::Left, "left"}};

QString PaperText(const std::optional<PaperChoice>& paper) {
    if (!paper || paper->kind == PaperChoice::Default) return {};
    if (paper->kind == PaperChoice::Named) return paper->name;
    // Custom paper is stored as WIDTHxHEIGHTmm, the form ParsePaper reads back; 12 significant
    // digits keep 148.5 as 148.5.
    return QStringLiteral("%1x%2mm").arg(QString::number(paper->widthMm, 'g', 12), QString::number(paper->heightMm, 'g', 12));
}

QString FontWord(const std::optional<BodyFont>& font) {
    // The calibre font is stored as empty text, so it reads back as no change at all.
    if (!font || *font == BodyFont::Calibre) return {};
    return QLatin1String(*font == BodyFont::Sans ? "sans" : "serif");
}

QString JustificationWord(const std::optional<Justification>& j) {
    for (const auto& [value, word] : kJustifications)
        if (j == value) return QLatin1String(word);
    return {};
}

// Leaves out the change the problem is about; false when there was none to leave out.
bool LeaveOut(const LookProblem& p, LookChanges& c) {
    // The copy lets the function report whether anything changed, which is what ends
    // UsableChoice's loop.
    const LookChanges before = c;
    switch (p.code) {
        case LookProblem::UnknownPaper:
        case LookProblem::PaperNotPositive: c.paper.reset(); break;
        case LookProblem::TextSizeOutOfRange: c.textPt.reset(); break;
        case LookProblem::BadMargin:
            // A margin problem names its side; a problem with an empty side clears all four
            // margins.
            for (auto [side, field] : {std::pair{"top", &LookChanges::topMm}, std::pair{"bottom", &LookChanges::bottomMm},
                                       std::pair{"left", &LookChanges::leftMm}, std::pair{"right", &LookChanges::rightMm}})
                if (p.field.isEmpty() || p.field == QLatin1String(side)) (c.*field).reset();
            break;
        // With no room for text, the paper and every margin go back to the look's own, since any
        // of them may be the cause; if none was set, nothing changes and false is returned.
        case LookProblem::NoRoomForText: c.paper = std::nullopt; c.topMm = c.bottomMm = c.leftMm = c.rightMm = std::nullopt; break;
        case LookProblem::NoRoomForPageNumbers: c.bottomMm.reset(); break;
        case LookProblem::NoHyphenation: c.hyphenate.reset(); break;
        // An unknown look has no change to leave out, so UsableChoice gives up on it.
        case LookProblem::UnknownLook: break;
    }
    return !(c == before);
}

}  // namespace

LookChoice LookFromSettings(SettingsStore& settings) {
    LookChoice choice;
    // A name that is no look leaves the choice's id at its default.
    if (const Look* look = FindLook(ReadSetting(settings, keys::Look))) choice.id = look->id;
    LookChanges& c = choice.changes;
    if (const QString paper = ReadSetting(settings, keys::LookPaper); !paper.trimmed().isEmpty())
        c.paper = ParsePaper(paper);
    for (const auto& [setting, field] : kAmounts) c.*field = ReadSetting(settings, setting);
    for (const auto& [setting, field] : kSwitches) c.*field = ReadSetting(settings, setting);
    if (const QString font = ReadSetting(settings, keys::LookFont); !font.isEmpty())
        c.font = font == QLatin1String("sans") ? BodyFont::Sans : BodyFont::Serif;
    const QString justification = ReadSetting(settings, keys::LookJustification);
    for (const auto& [value, word] : kJustifications)
        if (justification == QLatin1String(word)) c.justification = value;
    return choice;
}

void SaveLook(SettingsStore& settings, const LookChoice& choice) {
    const LookChanges& c = choice.changes;
    std::vector<std::pair<const SettingKey*, QString>> texts = {
        {&keys::Look, QString::fromLatin1(LookFor(choice.id).name)},
        {&keys::LookPaper, PaperText(c.paper)},
        {&keys::LookFont, FontWord(c.font)},
        {&keys::LookJustification, JustificationWord(c.justification)},
    };
    for (const auto& [setting, field] : kAmounts)
        texts.emplace_back(&setting, c.*field ? QString::number(*(c.*field), 'g', 12) : QString());
    for (const auto& [setting, field] : kSwitches)
        texts.emplace_back(&setting, c.*field ? FromBoolean(*(c.*field)) : QString());
    for (const auto& [setting, text] : texts) {
        const QString stored = StoredText(settings, *setting);
        // An absent key and an empty text both mean the default: neither is written over the other.
        if (stored != text && !(stored.isEmpty() && text == setting->whenAbsent)) settings.write(*setting, text);
    }
}

LookContext LookContextHere(const QString& paperSizeSetting) {
    return {ChoosePaperSize(paperSizeSetting, LocalePaper()), CalibreHasHyphenation(EbookConvertProgram())};
}

LookChoice UsableChoice(const LookChoice& choice, const LookContext& context) {
    LookChoice usable = choice;
    // Each pass either returns or removes at least one change, so the loop ends. Example:
    // hyphenation asked for without dictionaries gives NoHyphenation, hyphenate is cleared, and
    // the next pass applies.
    for (;;) {
        const auto applied = ApplyLook(usable.id, usable.changes, context);
        if (std::holds_alternative<PageLook>(applied)) return usable;
        // Nothing left to leave out: the context's paper is none calibre knows.
        if (!LeaveOut(std::get<LookProblem>(applied), usable.changes)) return {};
    }
}

PageLook UsableLook(const LookChoice& choice, const LookContext& context) {
    const LookChoice usable = UsableChoice(choice, context);
    const auto applied = ApplyLook(usable.id, usable.changes, context);
    if (const PageLook* look = std::get_if<PageLook>(&applied)) return *look;
    // Should the usable choice still fail, the standard look with no changes, the default paper
    // and no hyphenation is used.
    return std::get<PageLook>(ApplyLook(LookId::Standard, {}, {kDefaultPaperSize, false}));
}

}  // namespace qv
