#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

namespace qv::test {

MsgAnswer FakeDialogs::messageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) {
    messages.push_back({text, caption, icon, buttons});
    if (onMessage) onMessage(messages.back());
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    if (yesNoAnswers.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return MsgAnswer::No;
    }
    const MsgAnswer a = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return a;
}

QString FakeDialogs::browseForFolder(const QString& prompt, const QString& initialFolder) {
    folderRequests.push_back({prompt, initialFolder});
    if (folderAnswers.empty()) {
        ADD_FAILURE() << "unscripted folder picker";
        return {};
    }
    QString a = folderAnswers.front();
    folderAnswers.pop_front();
    return a;
}

QString FakeDialogs::inputBox(const QString& prompt, const QString& caption, const QString& preset) {
    inputRequests.push_back({prompt, caption, preset});
    if (inputAnswers.empty()) {
        ADD_FAILURE() << "unscripted input box";
        return {};
    }
    QString a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

QStringList FakeDialogs::openFiles(const QString& title, const QString& nameFilter) {
    fileRequests.push_back({title, nameFilter});
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unscripted file dialog";
        return {};
    }
    QStringList a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

namespace {
QSettings& TestSettings() {
    static QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vellmark"),
                       QStringLiteral("Quorvane"));
    return s;
}
}  // namespace

void ClearSettings() {
    TestSettings().sync();
    TestSettings().clear();
    TestSettings().sync();
}

void StoreSetting(const QString& key, const QString& value) {
    TestSettings().sync();
    TestSettings().setValue(QStringLiteral("Quorvane/") + key, value);
    TestSettings().sync();
}

QString StoredSetting(const QString& key) {
    TestSettings().sync();
    const QVariant v = TestSettings().value(QStringLiteral("Quorvane/") + key);
    return v.isValid() ? v.toString() : QString();
}

FormHarness::FormHarness() { ClearSettings(); }
FormHarness::~FormHarness() = default;

Form1& FormHarness::make(bool load) {
    form.reset();
    form = std::make_unique<Form1>(FormServices{dialogs, shell, settings, random, clock, programDir.path(),
                                                supportAddress, QUrl(QStringLiteral("https://home.example.test/")),
                                                [this] { ++endProgramCalls; }, pollIntervalMs});
    if (load) form->Form_Load();
    return *form;
}

std::vector<Report> ReportsIn(const FakeDialogs& d) {
    static const QRegularExpression re(QStringLiteral("^(.*)\r\n(in .* )at line (\\d+)\r\r"),
                                       QRegularExpression::DotMatchesEverythingOption);
    std::vector<Report> out;
    for (const ShownMessage& m : d.messages) {
        if (m.caption != QLatin1String("Application Error")) continue;
        const auto match = re.match(m.text);
        if (match.hasMatch()) out.push_back({match.captured(1), match.captured(2), match.captured(3).toInt()});
    }
    return out;
}

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

}  // namespace qv::test
