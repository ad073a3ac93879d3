/*
 * Chooses the interface language from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, picks the first
 * wanted language that has a translation bundled in resources, and installs it together with Qt's
 * own qtbase translation. WantedLanguages feeds ShippedLanguage, which InstallTranslations calls.
 */
#include "translations/translations.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace qv {

namespace {

// Drops the codeset and the modifier: "de_DE.UTF-8@euro" and "de_DE@euro" both become "de_DE".
QString Bare(const QString& locale) { return locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0); }

bool IsPlainC(const QString& locale) {
    const QString bare = Bare(locale);
    return bare == QLatin1String("C") || bare == QLatin1String("POSIX");
}

QString OwnFile(const QString& language) { return QStringLiteral(":/i18n/quorvane_%1.qm").arg(language); }

}  // namespace

QStringList WantedLanguages(const QString& language, const QString& lcAll, const QString& lcMessages,
                            const QString& lang) {
    QString locale;
    for (const QString& v : {lcAll, lcMessages, lang})
        if (!v.isEmpty()) {
            locale = v;
            break;
        }
    // Unset, C or POSIX means the interface stays untranslated, even when LANGUAGE lists
    // languages.
    if (locale.isEmpty() || IsPlainC(locale)) return {};
    QStringList wanted;
    for (const QString& l : language.split(QLatin1Char(':'), Qt::SkipEmptyParts)) wanted << Bare(l);
    if (wanted.isEmpty()) wanted << Bare(locale);  // LANGUAGE, when given, is the whole list
    wanted.removeDuplicates();
    return wanted;
}

QStringList WantedLanguages() {
    return WantedLanguages(qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
                           qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG"));
}

QString ShippedLanguage(const QStringList& wanted) {
    for (const QString& language : wanted) {
        // For "pt_BR", this tries "pt_BR" and then "pt"; reaching "en" stops the search with no
        // translation.
        for (const QString& candidate : {language, language.section(QLatin1Char('_'), 0, 0)}) {
            if (candidate == QLatin1String("en")) return {};
            if (QFile::exists(OwnFile(candidate))) return candidate;
        }
    }
    return {};
}

QString InstallTranslations(QCoreApplication& app, const QStringList& wanted) {
    const QString language = ShippedLanguage(wanted);
    if (language.isEmpty()) return {};
    // Parented to app; deleted at once if loading fails.
    auto* own = new QTranslator(&app);
    if (!own->load(OwnFile(language))) {
        delete own;
        return {};
    }
    QCoreApplication::installTranslator(own);
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}

}  // namespace qv
