// The window in the user's language: which language is wanted and shipped,
// the program's and Qt's own texts once loaded, English when the language is
// not shipped, and every caption whole at the window's fixed size.
#include "app/error_report.h"
#include "app/form1.h"
#include "cli/run_report.h"
#include "common/listing.h"
#include "intake/samples.h"
#include "common/failure.h"
#include "convert/run/reasons.h"
#include "convert/run/run_rules.h"
#include "common/desktop.h"
#include "intake/add_commands.h"
#include "intake/left_out.h"
#include "tests/support/form_harness.h"
#include "translations/translations.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeySequence>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Takes back what InstallTranslations installed.
void RemoveTranslations() {
    for (QTranslator* t : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

struct Shown {
    QString text;
    int width;  // room for it
};

// The captions of the window's buttons and options, and the room each has.
std::vector<Shown> Captions(Form1& f) {
    std::vector<Shown> shown;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{f.PushButton1, f.PushButton4, f.PushButton6,
                                                                     f.PushButton7, f.PushButton2})
        shown.push_back({b->text(), b->width() - 12});  // the frame and its padding
    for (QAbstractButton* o : std::initializer_list<QAbstractButton*>{f.Option1, f.Option2})
        shown.push_back({o->text(), o->width() - 20});  // the indicator and its gap
    return shown;
}

}  // namespace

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
    FormHarness english;
    std::vector<Shown> englishCaptions = Captions(english.make());
    for (const char* language : {"de", "fr", "es", "pt_BR"}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(InstallTranslations(*qApp, {language}), QString(language));
        FormHarness h;
        Form1& f = h.make();
        const std::vector<Shown> captions = Captions(f);
        QList<int> mnemonics;
        for (size_t i = 0; i < captions.size(); ++i) {
            const QString text = QString(captions[i].text).remove('&');
            EXPECT_NE(captions[i].text, englishCaptions[i].text);  // translated
            const QFont font = i < 5 ? f.PushButton1->font() : f.Option1->font();
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), captions[i].width) << text.toStdString();
            const QKeySequence mnemonic = QKeySequence::mnemonic(captions[i].text);
            ASSERT_FALSE(mnemonic.isEmpty()) << text.toStdString();
            mnemonics << mnemonic[0].toCombined();
        }
        // Stop shares its button with Start; its letter must not be another command's.
        const QString stop = QCoreApplication::translate("qv::Form1", "&Stop Converting");
        EXPECT_NE(stop, "&Stop Converting");
        EXPECT_LE(QFontMetrics(f.PushButton2->font()).horizontalAdvance(QString(stop).remove('&')), captions[4].width);
        mnemonics[4] = QKeySequence::mnemonic(stop)[0].toCombined();
        for (int i = 0; i < mnemonics.size(); ++i) EXPECT_EQ(mnemonics.count(mnemonics[i]), 1) << i;
        EXPECT_NE(f.Frame2->title(), "Save Option");
        EXPECT_NE(f.ListView1->toolTip(), english.form->ListView1->toolTip());
        // The run's messages and the add commands' questions too, their line breaks kept.
        EXPECT_NE(RunSummary(2, {}, true, 1, 0), "Stopped.\r\n\r\n1 of 2 books were converted.");
        EXPECT_EQ(RunSummary(2, {}, true, 1, 0).count("\r\n\r\n"), 1);
        EXPECT_NE(ConvertAgainQuestion(1, 2), "1 of 2 books were converted before and have not changed. Convert them again?");
        EXPECT_NE(TimeLeftText(600), "about 10 min left");
        EXPECT_NE(Translated(kExtensionPrompt), kExtensionPrompt);
        EXPECT_EQ(Translated(kExtensionPrompt).count("\r\r"), 1);
        const QString leftOut = LeftOutMessage({{"/b/caf\xe9.lit"}, {"/b/locked/"}});
        EXPECT_TRUE(leftOut.contains("/b/caf\\xE9.lit") && leftOut.contains("/b/locked/")) << leftOut.toStdString();
        EXPECT_FALSE(leftOut.contains("left out")) << leftOut.toStdString();
        EXPECT_NE(RunNoticeSummary(), "Quorvane: conversion finished");
        // Qt's own dialogs speak it too.
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
        RemoveTranslations();
    }
    // A language not shipped: English, Qt's included.
    EXPECT_EQ(InstallTranslations(*qApp, {"ja_JP"}), "");
    FormHarness h;
    EXPECT_EQ(h.make().PushButton1->text(), english.form->PushButton1->text());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(RunSummary(2, {}, true, 1, 0), "Stopped.\r\n\r\n1 of 2 books were converted.");
}

// The run records its reasons in English (logs, history, scripts); the window
// says each of its own in the user's language, the names in it as they are.
TEST(Translations, TheRunsOwnReasonsAreSaidInTheUsersLanguage) {
    QString pathTooLong;
    try {
        OutputNames().claim("/b/x.lit", "/o/" + QString(5000, 'n') + ".pdf");
    } catch (const Failure& f) {
        pathTooLong = f.description();
    }
    const QString own[] = {
        RefusedRow("/b/pipe.lit", "/o/pipe.pdf", true),
        RefusedRow("/b/news.recipe", "/o/news.pdf", false),
        RefusedRow("/b/x.lit", "/o/" + QString(300, 'n') + ".pdf", false),
        pathTooLong,
        FailureReason({}),
        FailureReason({true, 1, false, false}),
        FailureReason({true, 0, false, true}),
        FailureReason({true, -1, false, true}),
        FailureReason({true, 3, false, true}),
        FailureReason({true, 1, false, true, "struct.error: unpack requires a buffer of 4 bytes"}),
        StallReason(1), StallReason(90), StallReason(60), StallReason(300),
        Reason(reasons::kNotStarted), Reason(reasons::kStopped),
    };
    // A name holding the template's own words, a placeholder and a colon stays whole.
    const QString cannotWrite = CannotWriteReason("/o/a: b in c %2.pdf", "/o/.x.pdf: No space left on device");
    const QString calibres = "ValueError: fail.lit is not a LIT book";
    for (const QString& r : own) EXPECT_EQ(ReasonInUsersLanguage(r), r) << "English stays as it is";
    for (const char* language : {"de", "fr", "es", "pt_BR"}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(InstallTranslations(*qApp, {language}), QString(language));
        for (const QString& r : own) EXPECT_NE(ReasonInUsersLanguage(r), r) << r.toStdString();
        EXPECT_TRUE(ReasonInUsersLanguage(StallReason(90)).contains("90"));
        EXPECT_TRUE(ReasonInUsersLanguage(FailureReason({true, 3, false, true})).contains("3"));
        const QString said = ReasonInUsersLanguage(cannotWrite);
        EXPECT_TRUE(said.contains("a: b in c %2.pdf") && said.contains("/o")) << said.toStdString();
        EXPECT_FALSE(said.contains("No space left")) << said.toStdString();  // the system's words too
        EXPECT_EQ(ReasonInUsersLanguage(calibres), calibres);  // calibre's own message as it came
        RemoveTranslations();
    }
    EXPECT_EQ(ReasonInUsersLanguage(cannotWrite), "cannot write a: b in c %2.pdf in /o: No space left on device");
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
    QStringList seventeen;
    for (int i = 0; i < 17; ++i) seventeen << QString::number(i);
    RunProgress progress;
    progress.rows = 2;
    progress.finished = 1;
    progress.running = {{2, "b.lit", 0, true}};
    const QString pathTooLong = Reason(reasons::kPathTooLong).arg(4096);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_EQ(InstallTranslations(*qApp, {c.language}), QString(c.language));
        EXPECT_EQ(RunSummary(2, {}, true, 1, 0).section("\r\n\r\n", 1), QString::fromUtf8(c.one));
        EXPECT_EQ(RunSummary(3, {}, true, 2, 0).section("\r\n\r\n", 1), QString::fromUtf8(c.two));
        EXPECT_TRUE(AppendListed({}, seventeen, 15, {}).endsWith(QString::fromUtf8(c.more)));
        EXPECT_EQ(ProgressLine(progress, 80), QString::fromUtf8(c.progress));
        EXPECT_NE(QCoreApplication::translate("qv::Intake", kOpenSamplesQuestion.toUtf8().constData()),
                  kOpenSamplesQuestion);
        EXPECT_TRUE(ErrorReportText(pathTooLong, "in X ", 148, "a@b").startsWith(ReasonInUsersLanguage(pathTooLong)));
        EXPECT_NE(ReasonInUsersLanguage(pathTooLong), pathTooLong);
        RemoveTranslations();
    }
    // English: as before, a reason cut short stays as it is in every language.
    EXPECT_EQ(RunSummary(2, {}, true, 1, 0).section("\r\n\r\n", 1), "1 of 2 books were converted.");
    EXPECT_EQ(ProgressLine(progress, 80), " 50% 1 of 2 done; converting b.lit");
    const QString cut = CannotWriteReason("/o/" + QString(400, 'd') + "/a.pdf", "x: No space left on device");
    ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
    ASSERT_EQ(InstallTranslations(*qApp, {"de"}), "de");
    EXPECT_EQ(ReasonInUsersLanguage(cut), cut);
    RemoveTranslations();
}
