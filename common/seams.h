#pragma once
// Everything the commands ask of the outside world that a test must control:
// modal dialogs, the shell, randomness and the clock. The window supplies Qt
// implementations; tests supply scripted fakes.
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>

namespace qv {

enum class MsgIcon { None, Warning };
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo, OkOpenFolder };
enum class MsgAnswer { Ok, Yes, No, OpenFolder };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Texts keep their "\r\n" and "\r"; only the shown widget turns them into line breaks.
    virtual MsgAnswer messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    // The folder picker: the chosen folder, or empty text on cancel. The initial
    // folder is preselected when it names an existing folder.
    virtual QString browseForFolder(const QString& prompt, const QString& initialFolder) = 0;
    // The input box: the answer, or empty text on cancel.
    virtual QString inputBox(const QString& prompt, const QString& caption, const QString& preset) = 0;
    // The multi-select open dialog: full paths in the dialog's order, empty on cancel.
    virtual QStringList openFiles(const QString& title, const QString& nameFilter) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Opens a web address or a local folder with the desktop's default program.
    virtual bool openUrl(const QUrl& url) = 0;
};

class LogViewer {
public:
    virtual ~LogViewer() = default;
    // Shows a book's log, read only, with its path and a way to copy it.
    virtual void showLog(const QString& path) = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(quint64 value) = 0;
    virtual double uniform() = 0;  // in [0, 1)
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QTime timeOfDay() = 0;
};

}  // namespace qv
