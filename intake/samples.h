#pragma once
// The sample books beside the program: recorded in "Snapshot" at the first
// start (scrambled), loaded into the job list on demand.
#include "common/guard.h"
#include "common/job_rows.h"
#include "common/seams.h"
#include "common/settings.h"

namespace qv {

inline const QString kScrambleKey = QStringLiteral("tarnwick");
// Shown in the user's language (context qv::Intake).
inline const QString kOpenSamplesQuestion = QStringLiteral(QT_TRANSLATE_NOOP("qv::Intake", "Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?"));

// Keyed additive substitution over the UTF-8 bytes (1-255, wrapping by 255);
// the scrambled bytes are stored as the characters U+0001-U+00FF.
QString ScrambleText(const QString& text, const QString& key);
QString UnscrambleText(const QString& text, const QString& key);

QString SamplesFolder(const QString& programFolder);
// Records every file of the samples folder in "Snapshot".
void BuildSampleList(const QString& programFolder, SettingsStore& settings);
bool ListContains(const JobRows& rows, const QString& text);

struct SampleContext {
    JobRows& rows;
    SettingsStore& settings;
    Dialogs& dialogs;
    Shell& shell;
    ErrorReporter& reporter;
    QString programFolder;
    QString shortTitle;
};
void LoadSampleFiles(SampleContext& c);
void LoadSamplesCommand(SampleContext& c);  // "Load Sample/Example Files"

}  // namespace qv
