// The window in the user's language: which language is wanted and shipped,
// the program's and Qt's own texts once loaded, English when the language is
// not shipped, and every caption whole at the window's fixed size.
#include "app/error_report.h"
#include "app/form1.h"
#include "app/look_dialog.h"
#include "app/run_words.h"
#include "cli/command_options.h"
#include "cli/run_report.h"
#include "metadata/book_meta.h"
#include "common/listing.h"
#include "intake/samples.h"
#include "common/failure.h"
#include "common/guard.h"
#include "common/reason.h"
#include "convert/run/look_rules.h"
#include "convert/run/looks.h"
#include "convert/run/run_rules.h"
#include "common/desktop.h"
#include "intake/add_commands.h"
#include "intake/left_out.h"
#include "tests/support/form_harness.h"
#include "translations/translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QFontMetrics>
#include <QKeySequence>
#include <QTranslator>
#include <gtest/gtest.h>
#include <set>

using namespace qv;
using namespace qv::test;

namespace {

// Takes back what InstallTranslations installed.
void RemoveTranslations() {
    // Only direct children of the application are taken; each is removed from the application and
    // then deleted, so the next InstallTranslations call, or an English check, starts with no
    // translator left.
    for (QTranslator* t : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// A caption together with the pixels its text may take; the test passes when the text's advance,
// ampersands removed, is at most width.
struct Shown {
    QString text;
    int width;  // room for it
};

// The captions of the window's buttons and options, and the room each has.
std::vector<Shown> Captions(Form1& f) {
    // The order matters: indexes 0 to 4 are push buttons and 5 and 6 are options. The test picks
    // the font by i < 5 and treats index 4 as PushButton2, the button Stop shares.
    std::vector<Shown> shown;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{f.PushButton1, f.PushButton4, f.PushButton6,
                                                                     f.PushButton7, f.PushButton2})
        shown.push_back({b->text(), b->width() - 12});  // the frame and its padding
    for (QAbstractButton* o : std::initializer_list<QAbstractButton*>{f.Option1, f.Option2})
        shown.push_back({o->text(), o->width() - 20});  // the indicator and its gap
    return shown;
}

}  // namespace

// Each row gives LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order. LC_ALL outranks
// LC_MESSAGES, which outranks LANG. Codeset and @modifier are dropped, so de_DE.UTF-8@euro gives
// de_DE. LANGUAGE's colon list replaces the locale only when the locale is neither C, POSIX nor
// empty.
TEST(Translations, WantedLanguagesAsGettextReadsThem) {
    const struct {
        const char *language, *lcAll, *lcMessages, *lang;
        QStringList wanted;
    } cases[] = {
        {"", "", "", "de_DE.UTF-8", {"de_DE"}},
        {"", "", "fr_FR.UTF-8", "de_DE.UTF-8", {"fr_FR"}},
        {"", "es_ES.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", {"es_ES"}},
        {"pt_BR:fr", "", "", "de_DE.UTF-8@euro", {"pt_BR", "fr"}},  // LANGUAGE is the whole list
        {"", "", "", "de_DE.UTF-8@euro", {"de_DE"}},
        {"xx", "", "", "de_DE.UTF-8", {"xx"}},  // none of it shipped: English, as gettext would
        {"de", "", "", "C.UTF-8", {}},  // LANGUAGE counts only beside a real locale
        {"de", "", "", "POSIX", {}},
        {"de", "", "", "", {}},
        {"", "", "", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WantedLanguages(c.language, c.lcAll, c.lcMessages, c.lang), c.wanted) << c.language << "|" << c.lang;
}

// The first wanted language with a shipped catalog is chosen, and a region falls back to its bare
// language: de_AT gives de, but pt_PT gives nothing because only pt_BR is shipped. Unshipped
// entries are skipped (ja_JP, es_MX gives es), while en_GB ends the search with English before
// de_DE is reached.
TEST(Translations, TheFirstShippedLanguageWins) {
    const std::pair<QStringList, const char*> cases[] = {
        {{"de_AT"}, "de"},          {{"pt_BR"}, "pt_BR"},       {{"fr_CA", "de_DE"}, "fr"},
        {{"ja_JP", "es_MX"}, "es"}, {{"en_GB", "de_DE"}, ""},   {{"pt_PT"}, ""},
        {{"ja_JP"}, ""},            {{}, ""},
    };
    for (const auto& [wanted, language] : cases)
        EXPECT_EQ(ShippedLanguage(wanted), QString(language)) << wanted.join(':').toStdString();
}

TEST(Translations, EachShippedLanguageShowsTheWindowWholeAndQtsOwnTexts) {
    // Built before any translator is installed, so its captions are the English reference for
    // every language below.
    FormHarness english;
    std::vector<Shown> englishCaptions = Captions(english.make());
    for (const char* language : {"de", "fr", "es", "pt_BR"}) {
        SCOPED_TRACE(language);
        // InstallTranslations returns the language it installed, so a mismatch means the catalog
        // was not found.
        ASSERT_EQ(InstallTranslations(*qApp, {language}), QString(language));
        // A new form is made after installing, because the form takes its texts when it is built.
        FormHarness h;
        Form1& f = h.make();
        const std::vector<Shown> captions = Captions(f);
        QList<int> mnemonics;
        for (size_t i = 0; i < captions.size(); ++i) {
            // The ampersand only marks the mnemonic and takes no width, so "&Start" is measured as
            // "Start".
            const QString text = QString(captions[i].text).remove('&');
            EXPECT_NE(captions[i].text, englishCaptions[i].text);  // translated
            const QFont font = i < 5 ? f.PushButton1->font() : f.Option1->font();
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), captions[i].width) << text.toStdString();
            // QKeySequence::mnemonic gives Alt plus the letter after the ampersand, and an empty
            // sequence when the text has none; the combined key is stored so that duplicates can
            // be counted.
            const QKeySequence mnemonic = QKeySequence::mnemonic(captions[i].text);
            ASSERT_FALSE(mnemonic.isEmpty()) << text.toStdString();
            mnemonics << mnemonic[0].toCombined();
        }
        // Stop shares its button with Start; its letter must not be another command's.
        const QString stop = QCoreApplication::translate("qv::Form1", "&Stop Converting");
        EXPECT_NE(stop, "&Stop Converting");
        EXPECT_LE(QFontMetrics(f.PushButton2->font()).horizontalAdvance(QString(stop).remove('&')), captions[4].width);
        // Stop takes index 4, PushButton2's slot, in the list of letters checked below.
        mnemonics[4] = QKeySequence::mnemonic(stop)[0].toCombined();
        // The PDF names' label, the look's group and its button, each with a letter of its own too.
        const QString customize = f.PushButton10->text();
        EXPECT_NE(customize, english.form->PushButton10->text());
        EXPECT_LE(QFontMetrics(f.PushButton10->font()).horizontalAdvance(QString(customize).remove('&')),
                  f.PushButton10->width() - 12) << customize.toStdString();
        EXPECT_NE(f.Frame4->title(), english.form->Frame4->title());
        for (const QString& text : {customize, f.Frame4->title(), f.NamesLabel->text()}) {
            ASSERT_FALSE(QKeySequence::mnemonic(text).isEmpty()) << text.toStdString();
            mnemonics << QKeySequence::mnemonic(text)[0].toCombined();
        }
        for (int i = 0; i < f.Combo1->count(); ++i) {
            if (i > 0) {  // "Standard" is a German and French word too
                EXPECT_NE(f.Combo1->itemText(i), english.form->Combo1->itemText(i));
            }
            // Each item must fit in the combo's width less 24 pixels.
            EXPECT_LE(QFontMetrics(f.Combo1->font()).horizontalAdvance(f.Combo1->itemText(i)), f.Combo1->width() - 24)
                << f.Combo1->itemText(i).toStdString();
        }
        // Each letter must occur exactly once among all the captions gathered, so no two commands
        // in the window share an Alt key.
        for (int i = 0; i < mnemonics.size(); ++i) EXPECT_EQ(mnemonics.count(mnemonics[i]), 1) << i;
        EXPECT_NE(f.Frame2->title(), "Save Option");
        EXPECT_NE(f.ListView1->toolTip(), english.form->ListView1->toolTip());
        // The run's messages and the add commands' questions too, their line breaks kept.
        EXPECT_NE(RunSummary(2, {}, true, 1, 0), "Stopped.\r\n\r\n1 of 2 books were converted.");
        // The translation must keep exactly one blank-line break between the headline and the
        // count, as the English "Stopped.\r\n\r\n1 of 2 books were converted." has.
        EXPECT_EQ(RunSummary(2, {}, true, 1, 0).count("\r\n\r\n"), 1);
        EXPECT_NE(ConvertAgainQuestion(1, 2), "1 of 2 books were converted before and have not changed. Convert them again?");
        EXPECT_NE(TimeLeftText(600), "about 10 min left");
        EXPECT_NE(Translated(kExtensionPrompt), kExtensionPrompt);
        // The prompt's "\r\r" break is kept as one occurrence in the translation.
        EXPECT_EQ(Translated(kExtensionPrompt).count("\r\r"), 1);
        const QString leftOut = LeftOutMessage({{"/b/caf\xe9.lit"}, {"/b/locked/"}});
        // The name with its \xE9 byte must appear spelled out as shown, and the folder name
        // unchanged, so only the surrounding words are translated.
        EXPECT_TRUE(leftOut.contains("/b/caf\\xE9.lit") && leftOut.contains("/b/locked/")) << leftOut.toStdString();
        EXPECT_FALSE(leftOut.contains("left out")) << leftOut.toStdString();
        EXPECT_NE(RunNoticeSummary(), "Quorvane: conversion finished");
        // Qt's own dialogs speak it too.
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
        // Taken down at the end of each pass, so the next language, and the ja_JP check after the
        // loop, start from English.
        RemoveTranslations();
    }
    // A language not shipped: English, Qt's included.
    EXPECT_EQ(InstallTranslations(*qApp, {"ja_JP"}), "");
    FormHarness h;
    EXPECT_EQ(h.make().PushButton1->text(), english.form->PushButton1->text());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(RunSummary(2, {}, true, 1, 0), "Stopped.\r\n\r\n1 of 2 books were converted.");
}

// Every reason of the program's own, as each face words it: in English as
// logs, histories and scripts have always read it, and in the user's
// language from the shipped translation, the names in it as they are and the
// system's words translated where they are known. calibre's words stay.
TEST(Translations, EveryReasonInEnglishAndGerman) {
    using C = ReasonCode;
    const struct {
        Reason reason;
        const char *english, *german;
    } cases[] = {
        {Reason::Words("ValueError: fail.lit is not a LIT book"), "ValueError: fail.lit is not a LIT book",
         "ValueError: fail.lit is not a LIT book"},
        {Reason(C::NotAFile), "not a regular file", "keine gewöhnliche Datei"},
        {Reason(C::Recipe), "a calibre recipe is a program, not a book; it is not run",
         "ein calibre-Rezept ist ein Programm, kein Buch; es wird nicht ausgeführt"},
        {Reason(C::NameTooLong), "the PDF's name would be longer than the file system allows; rename the book",
         "der Name der PDF-Datei wäre länger, als das Dateisystem erlaubt; benennen Sie das Buch um"},
        {Reason(C::PathTooLong, {"4096"}), "the PDF's path would be longer than the system allows (4096 bytes)",
         "der Pfad der PDF-Datei wäre länger, als das System erlaubt (4096 Bytes)"},
        {Reason(C::CannotStart), "the converter could not be started", "der Konverter konnte nicht gestartet werden"},
        {Reason(C::NotFound), "the file was not found", "die Datei wurde nicht gefunden"},
        {Reason(C::NoPdf), "no PDF was written", "es wurde keine PDF-Datei geschrieben"},
        {Reason(C::UnexpectedStop), "the converter stopped unexpectedly", "der Konverter wurde unerwartet beendet"},
        {Reason(C::Damaged), "the file is damaged or cut short", "die Datei ist beschädigt oder abgeschnitten"},
        {Reason(C::Status, {"3"}), "the converter stopped with status 3", "der Konverter wurde mit Status 3 beendet"},
        // A name holding the text's own words, a placeholder and a colon stays whole.
        {Reason(C::CannotWrite, {"a: b in c %2.pdf", "/o", "No space left on device"}),
         "cannot write a: b in c %2.pdf in /o: No space left on device",
         "a: b in c %2.pdf kann nicht in /o geschrieben werden: Kein Speicherplatz mehr auf dem Gerät"},
        {Reason(C::CannotWrite, {"a.pdf", "/o", "The file was replaced while it was put in place"}),
         "cannot write a.pdf in /o: The file was replaced while it was put in place",
         "a.pdf kann nicht in /o geschrieben werden: Die Datei wurde ersetzt, während sie an ihren Platz kam"},
        {Reason(C::CannotWrite, {"a.pdf", "/o", "Input/output error"}), "cannot write a.pdf in /o: Input/output error",
         "a.pdf kann nicht in /o geschrieben werden: Input/output error"},
        {Reason(C::StalledMinute), "no progress for 1 minute; the conversion was stopped",
         "seit 1 Minute kein Fortschritt; die Konvertierung wurde abgebrochen"},
        {Reason(C::StalledMinutes, {"5"}), "no progress for 5 minutes; the conversion was stopped",
         "seit 5 Minuten kein Fortschritt; die Konvertierung wurde abgebrochen"},
        {Reason(C::StalledSecond), "no progress for 1 second; the conversion was stopped",
         "seit 1 Sekunde kein Fortschritt; die Konvertierung wurde abgebrochen"},
        {Reason(C::StalledSeconds, {"90"}), "no progress for 90 seconds; the conversion was stopped",
         "seit 90 Sekunden kein Fortschritt; die Konvertierung wurde abgebrochen"},
        {Reason(C::NotStarted), "not started: the run was stopped", "nicht begonnen: die Konvertierung wurde angehalten"},
        {Reason(C::Stopped), "stopped before it was converted", "angehalten, bevor es konvertiert war"},
        {Reason(C::NotUtf8), "the name is not valid UTF-8; rename it, for example with convmv",
         "der Name ist kein gültiges UTF-8; benennen Sie die Datei um, etwa mit convmv"},
        {Reason(C::Drm), "the book is protected by DRM; it cannot be converted",
         "das Buch ist durch DRM geschützt; es kann nicht konvertiert werden"},
        {Reason(C::LogNotWritten, {"Permission denied"}), "the log file could not be written: Permission denied",
         "das Protokoll konnte nicht geschrieben werden: Keine Berechtigung"},
        {Reason(C::UnusableJob, {"no input path"}), "the worker received an unusable job (no input path)",
         "der Konverter erhielt einen unbrauchbaren Auftrag (no input path)"},
        {Reason(C::NameRefused, {"What?.pdf", "/usb", "'?'"}),
         "cannot write What?.pdf in /usb: the folder's file system does not allow '?' in a name",
         "What?.pdf kann nicht in /usb geschrieben werden: das Dateisystem des Ordners erlaubt '?' nicht in Namen"},
        {Reason(C::NameTooLongThere, {"Long.pdf", "/enc", "8"}),
         "cannot write Long.pdf in /enc: the name (8 bytes) is too long for the folder's file system",
         "Long.pdf kann nicht in /enc geschrieben werden: der Name (8 Bytes) ist zu lang für das Dateisystem des Ordners"},
    };
    // Collects the code of each row, to prove below that the table leaves no code out.
    std::set<ReasonCode> codes;
    for (const auto& c : cases) {
        codes.insert(c.reason.code());
        EXPECT_EQ(c.reason.english(), QString::fromUtf8(c.english));
        // Before any translator is installed, the user's language is English, so both faces must
        // read the same.
        EXPECT_EQ(c.reason.inUsersLanguage(), QString::fromUtf8(c.english)) << "no language installed: English";
    }
    // One row for each code: adding a ReasonCode without a row here makes the count differ and
    // fails the test.
    EXPECT_EQ(codes.size(), size_t(kReasonCodes)) << "every code has its row";
    ASSERT_EQ(InstallTranslations(*qApp, {"de"}), "de");
    for (const auto& c : cases) {
        EXPECT_EQ(c.reason.inUsersLanguage(), QString::fromUtf8(c.german));
        // english() ignores the installed translator; only inUsersLanguage() follows it.
        EXPECT_EQ(c.reason.english(), QString::fromUtf8(c.english)) << "logs, history and scripts stay English";
    }
    RemoveTranslations();
    // Every other shipped language has each of them too.
    for (const char* language : {"fr", "es", "pt_BR"}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(InstallTranslations(*qApp, {language}), QString(language));
        for (const auto& c : cases)
            EXPECT_EQ(c.reason.inUsersLanguage() == c.reason.english(), c.reason.code() == ReasonCode::Words)
                << c.english;
        RemoveTranslations();
    }
}

// A reason cut to its length is said in the user's language all the same,
// cut the same way.
TEST(Translations, AReasonCutShortIsSaidInTheUsersLanguage) {
    // The folder name is 400 characters, so the English text is cut to kReasonLength. The file
    // name comes before the folder, so it is the folder that gets cut.
    const Reason cut = CannotWriteReason("/o/" + QString(400, 'd') + "/a.pdf", "x: No space left on device");
    ASSERT_EQ(cut.english().size(), kReasonLength);
    ASSERT_TRUE(cut.english().startsWith("cannot write a.pdf in /o/ddd"));
    ASSERT_EQ(InstallTranslations(*qApp, {"de"}), "de");
    const QString said = cut.inUsersLanguage();
    EXPECT_TRUE(said.startsWith("a.pdf kann nicht in /o/ddd")) << said.toStdString();
    // The German wording is cut to the same length and ends with an ellipsis, like the English.
    EXPECT_EQ(said.size(), kReasonLength);
    EXPECT_TRUE(said.endsWith(QChar(0x2026)));
    RemoveTranslations();
}

// Counts of one read as one in each language; the run's lesser texts follow
// the language too: the list's tail, the samples question, the error report's
// reason and the headless command's progress line.
TEST(Translations, OneAndManyAndTheLesserTexts) {
    const struct {
        const char *language, *one, *two, *more, *progress;
    } cases[] = {
        {"de", "1 von 2 Büchern wurde konvertiert.", "2 von 3 Büchern wurden konvertiert.", "...und 2 weitere",
         " 50% 1 von 2 fertig; in Arbeit: b.lit"},
        {"fr", "1 livre sur 2 a été converti.", "2 livres sur 3 ont été convertis.", "...et 2 autres",
         " 50% 1 sur 2 terminé ; conversion de b.lit"},
        {"es", "Se convirtió 1 de 2 libros.", "Se convirtieron 2 de 3 libros.", "...y 2 más",
         " 50% 1 de 2 hecho; convirtiendo b.lit"},
        {"pt_BR", "1 de 2 livros foi convertido.", "2 de 3 livros foram convertidos.", "...e mais 2",
         " 50% 1 de 2 concluído; convertendo b.lit"},
    };
    // Seventeen entries "0" to "16". AppendListed with 15 leaves 17 - 15 = 2 unlisted, which is
    // why each expected tail says 2 more.
    QStringList seventeen;
    for (int i = 0; i < 17; ++i) seventeen << QString::number(i);
    RunProgress progress;
    progress.rows = 2;
    progress.finished = 1;
    // rows 2 and finished 1 give the " 50%" at the start of each progress line, with b.lit named
    // as the book being converted.
    progress.running = {{2, "b.lit", 0, true}};
    // A step that fails with one of the run's reasons: the report words it.
    const auto report = [] {
        test::FakeDialogs dialogs;
        MessageBoxErrorReporter reporter(dialogs, "a@b");
        // The claimed PDF path is "/o/" plus 5000 characters plus ".pdf", past the 4096-byte
        // bound, so the claim fails with PathTooLong and the guard reports it through the fake
        // dialogs.
        Guard(reporter, "in X ").run(148, [] { OutputNames().claim("/b/x.lit", "/o/" + QString(5000, 'n') + ".pdf"); });
        // An empty string when no message was shown, so the startsWith checks below fail instead
        // of indexing an empty list.
        return dialogs.messages.empty() ? QString() : dialogs.messages[0].text;
    };
    const QString pathTooLong = "the PDF's path would be longer than the system allows (4096 bytes)";
    // With no translator installed, the report opens with the English reason and a CRLF.
    EXPECT_TRUE(report().startsWith(pathTooLong + "\r\n")) << report().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_EQ(InstallTranslations(*qApp, {c.language}), QString(c.language));
        EXPECT_EQ(RunSummary(2, {}, true, 1, 0).section("\r\n\r\n", 1), QString::fromUtf8(c.one));
        EXPECT_EQ(RunSummary(3, {}, true, 2, 0).section("\r\n\r\n", 1), QString::fromUtf8(c.two));
        EXPECT_TRUE(AppendListed({}, seventeen, 15, {}).endsWith(QString::fromUtf8(c.more)));
        EXPECT_EQ(ProgressLine(progress, 80), QString::fromUtf8(c.progress));
        EXPECT_NE(QCoreApplication::translate("qv::Intake", kOpenSamplesQuestion.toUtf8().constData()),
                  kOpenSamplesQuestion);
        EXPECT_TRUE(report().startsWith(Reason(ReasonCode::PathTooLong, {"4096"}).inUsersLanguage() + "\r\n"))
            << report().toStdString();
        // Once a language is installed the report opens with the translated reason and carries no
        // English copy of it.
        EXPECT_FALSE(report().contains(pathTooLong));
        RemoveTranslations();
    }
    // English as before.
    EXPECT_EQ(RunSummary(2, {}, true, 1, 0).section("\r\n\r\n", 1), "1 of 2 books were converted.");
    EXPECT_EQ(ProgressLine(progress, 80), " 50% 1 of 2 done; converting b.lit");
    EXPECT_TRUE(report().startsWith(pathTooLong + "\r\n"));
}

// The looks in each language: the dialog's fields and their letters, the look
// and its changes at a glance, and why values are refused; the log's heading
// stays English.
TEST(Translations, TheLooksInEachLanguage) {
    const LookChanges changes{.topMm = 5, .textPt = 14, .pageNumbers = false};
    const QString english = "Reading on screen, top margin 5 mm, 14 pt, no page numbers";
    // One problem of each kind, with the arguments some of them need; the English wordings are
    // taken before any translation as the reference.
    const LookProblem problems[] = {{LookProblem::UnknownLook, "x"}, {LookProblem::UnknownPaper, "x"},
                                    {LookProblem::PaperNotPositive},  {LookProblem::TextSizeOutOfRange},
                                    {LookProblem::BadMargin, "top"},  {LookProblem::BadMargin, {}},
                                    {LookProblem::NoRoomForText, {}, 25}, {LookProblem::NoRoomForPageNumbers, {}, 5},
                                    {LookProblem::NoHyphenation}};
    QStringList englishProblems;
    for (const LookProblem& p : problems) englishProblems << LookProblemText(p, LengthUnit::Millimetre);
    // Built before any translator is installed, so its title and page-numbers text are the English
    // reference.
    LookDialog englishDialog({{LookId::Printing}, {"a4", true}});
    const QString englishTitle = englishDialog.windowTitle();
    for (const char* language : {"de", "fr", "es", "pt_BR"}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(InstallTranslations(*qApp, {language}), QString(language));
        EXPECT_NE(LookSummary(LookId::Screen, changes, LengthUnit::Millimetre), english);
        // Wording::English forces the English summary whatever language is installed.
        EXPECT_EQ(LookSummary(LookId::Screen, changes, LengthUnit::Millimetre, Wording::English), english);
        for (int i = 0; i < englishProblems.size(); ++i)
            EXPECT_NE(LookProblemText(problems[i], LengthUnit::Millimetre), englishProblems[i]) << i;
        EXPECT_NE(QCoreApplication::translate("qv::Looks", kConvertedWithoutPageNumbers),
                  QString(kConvertedWithoutPageNumbers));
        // Made after installing, so its fields take the translated texts.
        LookDialog d({{LookId::Printing}, {"a4", true}});
        EXPECT_NE(d.windowTitle(), englishTitle);
        QList<int> letters;
        QStringList texts;
        // Only labels with a buddy give their mnemonic to a field, so only those count here, along
        // with every button's text.
        for (QLabel* label : d.findChildren<QLabel*>())
            if (label->buddy()) texts << label->text();
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) texts << b->text();
        for (const QString& text : texts)
            if (!QKeySequence::mnemonic(text).isEmpty()) letters << QKeySequence::mnemonic(text)[0].toCombined();
        // At least 12 letters, and each of them used once within the dialog.
        EXPECT_GE(letters.size(), 12) << texts.join('|').toStdString();
        for (int letter : letters)
            EXPECT_EQ(letters.count(letter), 1) << QKeySequence(letter).toString().toStdString() << " in "
                                                << texts.join('|').toStdString();
        EXPECT_NE(d.pageNumbers->text(), englishDialog.pageNumbers->text());
        RemoveTranslations();
    }
}

// Every text marked for translation has its translation in every shipped
// language (the files are refreshed from the sources by update_translations).
TEST(Translations, NoTextIsLeftUntranslated) {
    // QV_SOURCE_DIR points at the sources, so the checked-in .ts files are read, not the compiled
    // catalogs.
    QDirIterator files(QStringLiteral(QV_SOURCE_DIR "/translations"), {"*.ts"});
    int count = 0;
    while (files.hasNext()) {
        QFile ts(files.next());
        ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
        const QByteArray text = ts.readAll();
        // Any "unfinished" mark or empty translation means a text would fall back to English.
        EXPECT_FALSE(text.contains("type=\"unfinished\"")) << ts.fileName().toStdString();
        EXPECT_FALSE(text.contains("<translation></translation>")) << ts.fileName().toStdString();
        // Each file must carry the qv::Looks context.
        EXPECT_TRUE(text.contains("<name>qv::Looks</name>")) << ts.fileName().toStdString();
        ++count;
    }
    // Exactly four catalogs, one for each of de, fr, es and pt_BR.
    EXPECT_EQ(count, 4);
}

// What the list says of its books, and the thumbnail command's words, in
// each language: every note of a book shown by its file name, a title with
// its authors, the command's help and messages, and the run's words while it
// reads the books' titles.
TEST(Translations, TheBooksWordsInEachLanguage) {
    // Builds a book description with only the problem and its detail set, and returns the note
    // shown for a book listed by its file name.
    const auto note = [](FactsProblem problem, const QString& detail = {}) {
        BookMeta f;
        f.problem = problem;
        f.detail = detail;
        return FileNameNote(f);
    };
    // Each call translates again, so the list reflects whichever translator is installed at that
    // moment. Its order is fixed: the six plain notes take indexes 0 to 5, Broken, Unreadable and
    // TooSlow take 6 to 8, and BookLine takes 9.
    const auto texts = [&] {
        QStringList t;
        for (const FactsProblem p : {FactsProblem::Untitled, FactsProblem::Locked, FactsProblem::Missing, FactsProblem::NotAFile,
                                     FactsProblem::ReaderStopped, FactsProblem::NoReader})
            t << note(p);
        t << note(FactsProblem::Broken, "Not a valid LIT file") << note(FactsProblem::Unreadable, "Permission denied")
          << note(FactsProblem::TooSlow, "10") << BookLine("/b/x.lit", "Dune", "Frank Herbert")
          << OptionHelp(OptionNamed("thumbnail"));
        for (const char* text : {"no cover: %1", "the book has no cover", "the book's cover is no picture that can be shown",
                                 "cannot write %1: %2"})
            t << QCoreApplication::translate("qv::Thumbnail", text);
        for (const char* text : {"--thumbnail and --convert cannot be used together", "--thumbnail needs BOOK PNG SIZE",
                                 "--thumbnail needs a SIZE from 1 to %1 pixels, not '%2'",
                                 "the books' titles cannot be read (calibre could not be started to read them): "
                                 "the PDFs are named after the books' files"})
            t << QCoreApplication::translate("qv::Headless", text);
        t << QCoreApplication::translate("qv::BatchRun", "Reading the books' titles: %1 of %2");
        return t;
    };
    const QStringList english = texts();
    // Index 0 is the Untitled note and index 9 the BookLine, checked in English so the indexes
    // below are known to point at them.
    EXPECT_EQ(english[0], "Shown by its file name: the book has no title");
    EXPECT_EQ(english[9], "Dune by Frank Herbert");
    for (const char* language : {"de", "fr", "es", "pt_BR"}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(InstallTranslations(*qApp, {language}), QString(language));
        const QStringList said = texts();
        for (int i = 0; i < english.size(); ++i) {
            EXPECT_NE(said[i], english[i]) << english[i].toStdString();
            // A translation must keep as many '%' signs as the English, so no %1 or %2 placeholder
            // is lost or added.
            EXPECT_EQ(said[i].count('%'), english[i].count('%')) << said[i].toStdString();
        }
        // The title and the author stay whole at either end; only the word joining them is
        // translated.
        EXPECT_TRUE(said[9].startsWith("Dune ") && said[9].endsWith(" Frank Herbert")) << said[9].toStdString();
        RemoveTranslations();
    }
}
