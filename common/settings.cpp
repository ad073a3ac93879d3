#include "common/settings.h"

#include "common/failure.h"

#include <QSettings>

namespace qv {

QString ReadSetting(SettingsStore& settings, const Setting& setting) {
    return settings.read(setting.key, setting.whenAbsent);
}

bool ToBoolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok) return n != 0.0;
    throw Failure(QStringLiteral("Type mismatch"), err::TypeMismatch);
}

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Vellmark"), QStringLiteral("Quorvane"))) {
    m_settings->beginGroup(QStringLiteral("Quorvane"));
}

QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::read(const QString& key, const QString& defaultValue) {
    const QVariant v = m_settings->value(key);
    return v.isValid() ? v.toString() : defaultValue;
}

void QtSettingsStore::write(const QString& key, const QString& value) {
    m_settings->setValue(key, value);
    m_settings->sync();
    check(m_settings->status() == QSettings::NoError,
          QStringLiteral("The settings could not be saved to %1").arg(m_settings->fileName()),
          err::PermissionDenied);
}

QString QtSettingsStore::fileName() const { return m_settings->fileName(); }

int SimultaneousSetting(SettingsStore& settings) {
    bool ok = false;
    const int n = ReadSetting(settings, keys::Simultaneous).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

}  // namespace qv

namespace qv {

bool KeepLogsSetting(SettingsStore& settings) {
    try {
        return ToBoolean(ReadSetting(settings, keys::KeepLogs));
    } catch (...) {
        return false;  // a hand-edited value never stops a run
    }
}

int StallLimitSetting(SettingsStore& settings) {
    bool ok = false;
    const int n = ReadSetting(settings, keys::StallLimit).trimmed().toInt(&ok);
    return ok && n >= 0 ? n : keys::StallLimit.whenAbsent.toInt();
}

}  // namespace qv
