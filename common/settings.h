#pragma once
// The per-user settings store: text values under application "Vellmark",
// section "Quorvane". Every write is synced at once, because closing the
// window ends the program without any clean-up.
#include <QString>
#include <memory>

class QSettings;

namespace qv {

namespace keys {
inline const QString Text1 = QStringLiteral("Text1");
inline const QString Option1 = QStringLiteral("Option1");
inline const QString Option2 = QStringLiteral("Option2");
inline const QString LastFolderDot = QStringLiteral("LastFolderDot");
inline const QString Extension = QStringLiteral("Extension");
inline const QString LastFolder = QStringLiteral("LastFolder");
inline const QString Snapshot = QStringLiteral("Snapshot");
inline const QString Simultaneous = QStringLiteral("Simultaneous");  // conversions at once; 0 is automatic
inline const QString PaperSize = QStringLiteral("PaperSize");        // calibre's page size name; empty: the locale's
}  // namespace keys

// Defaults named by the reads ("Text1" has a computed default, the desktop folder).
namespace defaults {
inline const QString Option1 = QStringLiteral("1");
inline const QString Option2 = QStringLiteral("0");
inline const QString Extension = QStringLiteral("lit");
inline const QString Empty;
inline const QString SnapshotForLoad = QStringLiteral("False");
}  // namespace defaults

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString& key, const QString& defaultValue) = 0;
    virtual void write(const QString& key, const QString& value) = 0;  // throws Failure
};

// "True"/"False" in any case, or a number (non-zero is true); anything else
// is a type mismatch failure.
bool ToBoolean(const QString& text);
// "Simultaneous" as a number: 0 (automatic) when absent, not a number or below 0.
int SimultaneousSetting(SettingsStore& settings);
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
