#pragma once
// The user's language: the program's own texts and Qt's (dialog buttons).
#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace qv {

// The languages asked for, most wanted first, as gettext reads them:
// LANGUAGE (a colon-separated list, unless the locale is C or POSIX), else
// the first of LC_ALL, LC_MESSAGES and LANG that is set; codesets and
// modifiers dropped ("de_DE.UTF-8@euro" is "de_DE").
QStringList WantedLanguages(const QString& language, const QString& lcAll, const QString& lcMessages,
                            const QString& lang);
// WantedLanguages from this process's environment.
QStringList WantedLanguages();

// The first wanted language Quorvane ships ("pt_BR" as it is, then "de" for
// "de_AT"); empty when English comes first or none is shipped.
QString ShippedLanguage(const QStringList& wanted);

// Installs the program's translations for ShippedLanguage(wanted) and Qt's
// own (qtbase) for it; returns the language, empty for English.
QString InstallTranslations(QCoreApplication& app, const QStringList& wanted = WantedLanguages());

}  // namespace qv
