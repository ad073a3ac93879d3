#pragma once
// The per-user settings store: text values under application "Vellmark",
// section "Quorvane". Every write is synced at once, because closing the
// window ends the program without any clean-up.
#include <QString>
#include <memory>

class QSettings;

namespace qv {

// A stored setting: its key, and what a read gives when the key is absent.
// It stands for its key wherever a key is asked for.
struct Setting {
    QString key;
    QString whenAbsent;
    operator const QString&() const { return key; }
};

// Every setting the program stores, with its default. The stored names are
// the user's settings file: never rename one.
namespace keys {
inline const Setting Text1{QStringLiteral("Text1"), QString()};  // computed by its reader: the desktop folder
inline const Setting Option1{QStringLiteral("Option1"), QStringLiteral("1")};
inline const Setting Option2{QStringLiteral("Option2"), QStringLiteral("0")};
inline const Setting LastFolderDot{QStringLiteral("LastFolderDot"), QString()};
inline const Setting Extension{QStringLiteral("Extension"), QStringLiteral("lit")};
inline const Setting LastFolder{QStringLiteral("LastFolder"), QString()};
inline const Setting Snapshot{QStringLiteral("Snapshot"), QString()};  // empty: the samples are to be recorded
// The sample command reads an absent list as the text of false, which names no file.
inline const Setting SnapshotToLoad{QStringLiteral("Snapshot"), QStringLiteral("False")};
inline const Setting Simultaneous{QStringLiteral("Simultaneous"), QStringLiteral("0")};  // conversions at once; 0 is automatic
inline const Setting StallLimit{QStringLiteral("StallLimit"), QStringLiteral("300")};  // seconds a book may go without progress; 0: no limit
inline const Setting KeepLogs{QStringLiteral("KeepLogs"), QStringLiteral("False")};  // converted books' logs stay too
inline const Setting PaperSize{QStringLiteral("PaperSize"), QString()};  // calibre's page size name; empty: the locale's
}  // namespace keys

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString& key, const QString& defaultValue) = 0;
    virtual void write(const QString& key, const QString& value) = 0;  // throws Failure
};

// The setting's stored text, or its default when it is absent.
QString ReadSetting(SettingsStore& settings, const Setting& setting);
// "True"/"False" in any case, or a number (non-zero is true); anything else
// is a type mismatch failure.
bool ToBoolean(const QString& text);
// "Simultaneous" as a number: 0 (automatic) when absent, not a number or below 0.
int SimultaneousSetting(SettingsStore& settings);
// "StallLimit" in seconds: 300 when absent, not a number or below 0; 0 is no limit.
int StallLimitSetting(SettingsStore& settings);
// "KeepLogs" as a boolean: false when absent or not a boolean.
bool KeepLogsSetting(SettingsStore& settings);
inline QString FromBoolean(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    ~QtSettingsStore() override;
    QString read(const QString& key, const QString& defaultValue) override;
    void write(const QString& key, const QString& value) override;
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace qv
