#pragma once
// Scripted fakes for the seams: they record what was shown and answer what
// the test queued. An unscripted question fails the test and answers "cancel".
#include "common/guard.h"
#include "common/seams.h"
#include "common/job_rows.h"
#include "common/progress.h"
#include "common/settings.h"

#include <QMap>
#include <QTemporaryDir>
#include <deque>
#include <ostream>
#include <memory>
#include <vector>

namespace qv::test {

struct Report {
    QString description;  // the reason in English
    QString tag;
    int line;
    Reason reason;
};

struct ShownMessage {
    QString text;
    QString caption;
    MsgIcon icon;
    MsgButtons buttons;
};

struct FolderRequest {
    QString prompt;
    QString initialFolder;
};

struct InputRequest {
    QString prompt;
    QString caption;
    QString preset;
};

struct FileRequest {
    QString title;
    QString filter;
};

class FakeDialogs : public Dialogs {
public:
    MsgAnswer messageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;
    QString browseForFolder(const QString& prompt, const QString& initialFolder) override;
    QString inputBox(const QString& prompt, const QString& caption, const QString& preset) override;
    QStringList openFiles(const QString& title, const QString& nameFilter) override;

    std::vector<ShownMessage> messages;
    std::deque<MsgAnswer> yesNoAnswers;
    MsgAnswer openFolderAnswer = MsgAnswer::Ok;  // for a message that offers "Open Folder"
    std::vector<FolderRequest> folderRequests;
    std::deque<QString> folderAnswers;
    std::vector<InputRequest> inputRequests;
    std::deque<QString> inputAnswers;
    std::vector<FileRequest> fileRequests;
    std::deque<QStringList> fileAnswers;
    std::function<void(const ShownMessage&)> onMessage;  // runs while the box is "open"
};

class FakeShell : public Shell {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return succeed;
    }
    std::vector<QUrl> opened;
    bool succeed = true;
};

class FakeLogViewer : public LogViewer {
public:
    void showLog(const QString& path) override { shown.push_back(path); }
    std::vector<QString> shown;
};

class FakeRandom : public RandomSource {
public:
    void seed(quint64 value) override { seeds.push_back(value); }
    double uniform() override { return next; }
    double next = 0.5;  // r = 51: no home-page visit
    std::vector<quint64> seeds;
};

class FakeClock : public Clock {
public:
    QTime timeOfDay() override { return now; }
    QTime now{12, 34, 56, 789};
};

// The real settings store (pointed at the test's temporary home) that also
// counts writes per key.
class CountingSettings : public SettingsStore {
public:
    QString read(const QString& key, const QString& def) override { return real.read(key, def); }
    void write(const QString& key, const QString& value) override {
        ++writes[key];
        real.write(key, value);
    }
    QtSettingsStore real;
    QMap<QString, int> writes;
};

// A progress display that remembers every caption and value it was given.
class SpyProgress : public ProgressDisplay {
public:
    void setCaption(const QString& c) override {
        m_caption = c;
        captions.push_back(c);
    }
    QString caption() const override { return m_caption; }
    void setValue(double v) override {
        m_value = v;
        values.push_back(v);
    }
    double value() const override { return m_value; }
    std::vector<QString> captions;
    std::vector<double> values;

private:
    QString m_caption = QStringLiteral("Progress Bar");
    double m_value = 0;
};

// Job rows in a plain list. Identities are handed out as rows are first
// seen; removeRow keeps them in step (editing rows directly does not).
class VectorRows : public JobRows {
public:
    void appendRow(const QString& t) override { rows << t; }
    void appendRows(const QStringList& t) override { rows << t; }
    int rowCount() const override { return int(rows.size()); }
    QString rowText(int row) const override { return rows.value(row - 1); }
    quint64 rowId(int row) const override {
        while (ids.size() < rows.size()) ids << ++lastId;
        return row >= 1 && row <= rows.size() ? ids[row - 1] : 0;
    }
    bool hasRowId(quint64 id) const override {
        const qsizetype i = ids.indexOf(id);
        return i >= 0 && i < rows.size();
    }
    void setRowStatus(quint64 id, RowStatus status, const QString& reason = {}) override {
        if (!hasRowId(id)) return;
        statusOf[id] = {status, reason};
        statusLog.push_back({id, status});
    }
    void clearRowStatuses() override { statusOf.clear(); }
    RowStatus status(int row) const { return statusOf.value(rowId(row)).first; }
    QString reason(int row) const { return statusOf.value(rowId(row)).second; }
    void removeRow(int row) {
        rowId(row);
        rows.removeAt(row - 1);
        ids.removeAt(row - 1);
    }
    QStringList rows;
    mutable QList<quint64> ids;
    mutable quint64 lastId = 0;
    QMap<quint64, std::pair<RowStatus, QString>> statusOf;
    std::vector<std::pair<quint64, RowStatus>> statusLog;
};

// Error reports, recorded.
class RecordingReporter : public ErrorReporter {
public:
    void ShowErrorReport(const QString& tag, int line, const Reason& reason) override {
        reports.push_back({reason.english(), tag, line, reason});
        if (onReport) onReport(reports.back());
    }
    std::vector<Report> reports;
    std::function<void(const Report&)> onReport;  // runs while the report is "open"
};

// Empties the settings file of the temporary home.
void ClearSettings();
// Stores a value directly, as an earlier run of the program would have.
void StoreSetting(const QString& key, const QString& value);
// What the settings file holds for a key (absent: a null QString).
QString StoredSetting(const QString& key);
// Puts a whole settings file in place of the temporary home's.
void UseSettingsFile(const QString& source);

// Error reports shown so far, parsed from the report texts.
std::vector<Report> ReportsIn(const FakeDialogs& d);

// Sets environment variables for a scope (a null value unsets one) and puts
// back what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();
    void set(const char* name, const QByteArray& value);

private:
    std::vector<std::pair<QByteArray, QByteArray>> m_saved;  // name, earlier value (null: unset)
};

// Creates a file (and its folders) with the given content.
void WriteFile(const QString& path, const QByteArray& content = "x");
// A file's bytes, or "<missing>" when it cannot be read.
QByteArray Contents(const QString& path);
// Creates a file by its raw name, which need not be valid UTF-8 (its folder must exist).
void WriteRawFile(const QByteArray& path, const QByteArray& content = "x");

}  // namespace qv::test

// Readable QStrings in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
