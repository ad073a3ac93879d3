#pragma once
// The per-user settings store: text values under application "Vellmark",
// section "Quorvane". Every write is synced at once, because closing the
// window ends the program without any clean-up.
#include "common/failure.h"

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace qv {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString& key, const QString& defaultValue) = 0;
    virtual void write(const QString& key, const QString& value) = 0;  // throws Failure
};

// A stored setting's name, and the text a read gives when it is absent.
// It stands for its key wherever a key is asked for.
struct SettingKey {
    QString key;
    QString whenAbsent;
    operator const QString&() const { return key; }
};

// What a read makes of a text the program never writes (a hand-edited file).
enum class OnBadValue {
    Default,  // the default's value: such a value never stops a run
    Fail,     // a "Type mismatch" failure, which its reader reports
};

// A setting with its type: how its stored text reads (nothing: not a value
// of this setting) and what a bad text gives.
template <typename T>
struct Setting : SettingKey {
    std::optional<T> (*parse)(const QString& text);
    OnBadValue onBad = OnBadValue::Default;
};

std::optional<QString> AnyText(const QString& text);
// "True"/"False" in any case, or a number (non-zero is true).
std::optional<bool> BooleanText(const QString& text);
// A whole number from 0 up, spaces around allowed.
std::optional<int> CountText(const QString& text);
// Empty text: nothing chosen; else a number from 0 up, spaces around allowed.
std::optional<std::optional<double>> OptionalAmountText(const QString& text);
// Empty text: nothing chosen; else as BooleanText.
std::optional<std::optional<bool>> OptionalBooleanText(const QString& text);
// Empty text: nothing chosen; else "serif" or "sans", in any case, spaces around allowed.
std::optional<QString> FontText(const QString& text);
// Empty text: nothing chosen; else "original", "justify" or "left", as FontText.
std::optional<QString> JustificationText(const QString& text);

// How the PDFs are named: after the book's file ("file"), or after its title
// and authors ("title-author").
enum class Naming { FileName, TitleAuthor };
// "file" or "title-author", in any case, spaces around allowed.
std::optional<Naming> NamingText(const QString& text);
QString NamingName(Naming naming);

// Every setting the program stores, each declared here once. The stored
// names and values are the user's settings file: never rename one.
namespace keys {
// Absent: the window takes the desktop folder (computed when it starts).
inline const Setting<QString> Text1{{QStringLiteral("Text1"), QString()}, AnyText};
// The output choice; a value the window never writes is reported by both faces.
inline const Setting<bool> Option1{{QStringLiteral("Option1"), QStringLiteral("1")}, BooleanText, OnBadValue::Fail};
inline const Setting<bool> Option2{{QStringLiteral("Option2"), QStringLiteral("0")}, BooleanText, OnBadValue::Fail};
inline const Setting<QString> LastFolderDot{{QStringLiteral("LastFolderDot"), QString()}, AnyText};
inline const Setting<QString> Extension{{QStringLiteral("Extension"), QStringLiteral("lit")}, AnyText};
inline const Setting<QString> LastFolder{{QStringLiteral("LastFolder"), QString()}, AnyText};
// The recorded sample files, scrambled; empty: the samples are to be recorded.
inline const Setting<QString> Snapshot{{QStringLiteral("Snapshot"), QString()}, AnyText};
// Conversions at once; 0 is automatic.
inline const Setting<int> Simultaneous{{QStringLiteral("Simultaneous"), QStringLiteral("0")}, CountText};
// Seconds a book may go without progress; 0: no limit. Five minutes: the
// worker reports every rendered file, and a converter of either backend that
// says nothing while it renders is alive while its processes use the
// processor, so a book still working is never stopped.
inline const Setting<int> StallLimit{{QStringLiteral("StallLimit"), QStringLiteral("300")}, CountText};
// Converted books' logs stay too.
inline const Setting<bool> KeepLogs{{QStringLiteral("KeepLogs"), QStringLiteral("False")}, BooleanText};
// calibre's page size name; empty, or a name calibre lacks: the locale's paper.
inline const Setting<QString> PaperSize{{QStringLiteral("PaperSize"), QString()}, AnyText};
// The look of the PDFs by its command-line name; a name of no look: the standard look.
inline const Setting<QString> Look{{QStringLiteral("Look"), QStringLiteral("standard")}, AnyText};
// The user's changes on top of the look; empty, absent or a value that cannot
// be read: the look's own, as is a change the look cannot take (margins that
// leave no room on its paper).
// calibre's paper name or WIDTHxHEIGHTmm.
inline const Setting<QString> LookPaper{{QStringLiteral("LookPaper"), QString()}, AnyText};
// Millimetres.
inline const Setting<std::optional<double>> LookMarginTop{{QStringLiteral("LookMarginTop"), QString()},
                                                          OptionalAmountText};
inline const Setting<std::optional<double>> LookMarginBottom{{QStringLiteral("LookMarginBottom"), QString()},
                                                             OptionalAmountText};
inline const Setting<std::optional<double>> LookMarginLeft{{QStringLiteral("LookMarginLeft"), QString()},
                                                           OptionalAmountText};
inline const Setting<std::optional<double>> LookMarginRight{{QStringLiteral("LookMarginRight"), QString()},
                                                            OptionalAmountText};
// Points.
inline const Setting<std::optional<double>> LookTextSize{{QStringLiteral("LookTextSize"), QString()},
                                                         OptionalAmountText};
inline const Setting<QString> LookFont{{QStringLiteral("LookFont"), QString()}, FontText};
inline const Setting<std::optional<bool>> LookPageNumbers{{QStringLiteral("LookPageNumbers"), QString()},
                                                          OptionalBooleanText};
inline const Setting<std::optional<bool>> LookContents{{QStringLiteral("LookContents"), QString()},
                                                       OptionalBooleanText};
inline const Setting<QString> LookJustification{{QStringLiteral("LookJustification"), QString()}, JustificationText};
inline const Setting<std::optional<bool>> LookHyphenation{{QStringLiteral("LookHyphenation"), QString()},
                                                          OptionalBooleanText};
// How the PDFs are named; a value the program never writes names them after the file.
inline const Setting<Naming> PdfNames{{QStringLiteral("PdfNames"), QStringLiteral("file")}, NamingText};
}  // namespace keys

// The value of a stored text by the setting's own rule.
template <typename T>
T SettingValue(const Setting<T>& setting, const QString& text) {
    if (std::optional<T> value = setting.parse(text)) return *value;
    if (setting.onBad == OnBadValue::Fail) throw Failure(QStringLiteral("Type mismatch"), err::TypeMismatch);
    return *setting.parse(setting.whenAbsent);
}

template <typename T>
T DefaultOf(const Setting<T>& setting) {
    return SettingValue(setting, setting.whenAbsent);
}

// The stored text, or a null string when the key is absent.
inline QString StoredText(SettingsStore& settings, const SettingKey& setting) {
    return settings.read(setting.key, QString());
}

// The setting's value, its default's when it is absent.
template <typename T>
T ReadSetting(SettingsStore& settings, const Setting<T>& setting) {
    return SettingValue(setting, settings.read(setting.key, setting.whenAbsent));
}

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
