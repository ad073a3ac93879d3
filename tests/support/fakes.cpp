/*
 * Supplies the scripted dialogs, the helpers for the program's stored settings, the environment
 * restorer and the file helpers used by the tests. Each dialog call first records its request,
 * then takes the next queued answer through Next; an empty queue fails the test and returns that
 * call's cancel value. All settings helpers share one QSettings and sync around each access, so
 * changes made through other handles or by another process are seen.
 */
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

namespace qv::test {

namespace {
// The next scripted answer; an unscripted question fails the test and cancels.
template <class T>
T Next(std::deque<T>& answers, const char* what, T cancel) {
    if (answers.empty()) {
        ADD_FAILURE() << "unscripted " << what;
        // The test keeps running with the cancel value, so the code under test takes its cancel
        // path.
        return cancel;
    }
    T a = std::move(answers.front());
    answers.pop_front();
    return a;
}
}  // namespace

MsgAnswer FakeDialogs::messageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) {
    messages.push_back({text, caption, icon, buttons});
    // Called after the message is stored, so the callback sees it in messages as the last entry.
    if (onMessage) onMessage(messages.back());
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    if (buttons == MsgButtons::OkOpenFolder) return openFolderAnswer;
    // Only boxes that ask a question use the queue; Ok answers Ok, and OkOpenFolder answers
    // openFolderAnswer every time.
    return Next(yesNoAnswers, "question", MsgAnswer::No);
}

QString FakeDialogs::browseForFolder(const QString& prompt, const QString& initialFolder) {
    folderRequests.push_back({prompt, initialFolder});
    // An empty string is the cancel value, as for the input box.
    return Next(folderAnswers, "folder picker", QString());
}

QString FakeDialogs::inputBox(const QString& prompt, const QString& caption, const QString& preset) {
    inputRequests.push_back({prompt, caption, preset});
    return Next(inputAnswers, "input box", QString());
}

QStringList FakeDialogs::openFiles(const QString& title, const QString& nameFilter) {
    fileRequests.push_back({title, nameFilter});
    return Next(fileAnswers, "file dialog", QStringList());
}

namespace {
QSettings& TestSettings() {
    // A function-local static, created on first use, using the native user-scope store with the
    // program's organization and application names.
    static QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vellmark"),
                       QStringLiteral("Quorvane"));
    return s;
}
}  // namespace

void ClearSettings() {
    // Syncing before clear picks up values written elsewhere, so they are cleared too; syncing
    // after writes the empty store out.
    TestSettings().sync();
    TestSettings().clear();
    TestSettings().sync();
}

ScopedEnvironment::~ScopedEnvironment() {
    // Goes backwards so that a variable set twice ends with its first saved value. X unset, then
    // set "a", then "b": restoring "a" comes first and the unset last.
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {  // the earliest value wins
        if (it->second.isNull()) qunsetenv(it->first.constData());
        else qputenv(it->first.constData(), it->second);
    }
}

void ScopedEnvironment::set(const char* name, const QByteArray& value) {
    // An unset variable is saved as a null array, which the destructor turns back into unset.
    m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
}

void StoreSetting(const QString& key, const QString& value) {
    TestSettings().sync();
    TestSettings().setValue(QStringLiteral("Quorvane/") + key, value);
    TestSettings().sync();
}

QString StoredSetting(const QString& key) {
    TestSettings().sync();
    const QVariant v = TestSettings().value(QStringLiteral("Quorvane/") + key);
    // A missing key gives a null QString.
    return v.isValid() ? v.toString() : QString();
}

void UseSettingsFile(const QString& source) {
    ClearSettings();
    const QString file = TestSettings().fileName();
    // QFile::copy will not overwrite an existing file, so the old file is removed first.
    QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(QFile::copy(source, file)) << source.toStdString();
    // The source file may be read-only, and the copy keeps that; owner read and write lets later
    // settings writes go through.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    TestSettings().sync();  // another program changed it: read again
}

void WriteRawFile(const QByteArray& path, const QByteArray& content) {
    // Writes through POSIX rather than QFile; the parent folder is not created, and 0644 is
    // further limited by the umask.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

std::vector<Report> ReportsIn(const FakeDialogs& d) {
    static const QRegularExpression re(QStringLiteral("^(.*)\r\n(in .* )at line (\\d+)\r\r"),
                                       QRegularExpression::DotMatchesEverythingOption);
    std::vector<Report> out;
    for (const ShownMessage& m : d.messages) {
        // Only boxes with this caption count; texts that do not match the pattern are dropped.
        if (m.caption != QLatin1String("Application Error")) continue;
        const auto match = re.match(m.text);
        if (match.hasMatch()) out.push_back({match.captured(1), match.captured(2), match.captured(3).toInt()});
    }
    return out;
}

void WriteFile(const QString& path, const QByteArray& content) {
    // Creates any missing parent folders, unlike WriteRawFile.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as "<missing>" rather than empty, so a comparison with
    // real content fails and the failure shows the word.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace qv::test
