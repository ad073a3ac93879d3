/*
 * Parsers that read a setting's stored text as its typed value, and the store that keeps these
 * texts with QSettings. Each parser returns nothing for a text that is not a value of its setting;
 * SettingValue then falls back to the default or fails. The parsers of optional settings return an
 * engaged result holding nothing for blank text, so "nothing chosen" stays apart from "bad text".
 */
#include "common/settings.h"

#include <QSettings>
#include <cmath>

namespace qv {

std::optional<QString> AnyText(const QString& text) { return text; }

// Trimmed first: " TRUE " is true, "0" false, "2.5" true, and "yes" is not a value.
std::optional<bool> BooleanText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok) return n != 0.0;
    return std::nullopt;
}

// toInt() rejects "3.0" and numbers beyond int's range, and the check rejects negatives such as
// "-1".
std::optional<int> CountText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
}

std::optional<std::optional<double>> OptionalAmountText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::optional<double>();
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok || !std::isfinite(n) || n < 0) return std::nullopt;
    return std::optional<double>(n);
}

std::optional<std::optional<bool>> OptionalBooleanText(const QString& text) {
    if (text.trimmed().isEmpty()) return std::optional<bool>();
    if (const std::optional<bool> b = BooleanText(text)) return b;
    return std::nullopt;
}

namespace {
// Lowercases, so " Serif " gives "serif". Empty text gives an empty string, which means nothing
// chosen, not a bad value.
std::optional<QString> OneOf(const QString& text, std::initializer_list<const char*> words) {
    const QString t = text.trimmed().toLower();
    if (t.isEmpty()) return QString();
    for (const char* w : words)
        if (t == QLatin1String(w)) return t;
    return std::nullopt;
}
}  // namespace

std::optional<QString> FontText(const QString& text) { return OneOf(text, {"serif", "sans"}); }

std::optional<QString> JustificationText(const QString& text) { return OneOf(text, {"original", "justify", "left"}); }
// Compares with NamingName, so reading and writing share one spelling; empty text is not a value
// here, and PdfNames then falls back to "file".
std::optional<Naming> NamingText(const QString& text) {
    const QString t = text.trimmed();
    for (const Naming n : {Naming::FileName, Naming::TitleAuthor})
        if (t.compare(NamingName(n), Qt::CaseInsensitive) == 0) return n;
    return std::nullopt;
}

QString NamingName(Naming naming) {
    return naming == Naming::TitleAuthor ? QStringLiteral("title-author") : QStringLiteral("file");
}

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Vellmark"), QStringLiteral("Quorvane"))) {
    // Every key read or written later is relative to this group.
    m_settings->beginGroup(QStringLiteral("Quorvane"));
}

QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::read(const QString& key, const QString& defaultValue) {
    const QVariant v = m_settings->value(key);
    // isValid() separates an absent key from a stored empty text: an empty text is returned as it
    // is, not the default.
    return v.isValid() ? v.toString() : defaultValue;
}

void QtSettingsStore::write(const QString& key, const QString& value) {
    m_settings->setValue(key, value);
    // Written to disk at once, so that a save that fails shows in status() here and is reported by
    // the throw that write() declares.
    m_settings->sync();
    check(m_settings->status() == QSettings::NoError,
          QStringLiteral("The settings could not be saved to %1").arg(m_settings->fileName()),
          err::PermissionDenied);
}

QString QtSettingsStore::fileName() const { return m_settings->fileName(); }

}  // namespace qv
