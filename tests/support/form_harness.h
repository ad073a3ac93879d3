#pragma once
// The real main window with scripted fakes for every seam.
#include "app/form1.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/fake_look_dialogs.h"
#include "tests/support/fakes.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <functional>
#include <memory>

namespace qv::test {

// What a reader sees of a text a widget shows: Qt renders it as markup when
// the format says so, or (AutoText) when Qt takes it for rich text.
inline QString AsShown(const QString& text, Qt::TextFormat format = Qt::AutoText) {
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// A main window with fakes for every seam and an empty program folder.
struct FormHarness {
    FormHarness();
    ~FormHarness();
    Form1& make(bool load = true);  // builds (and runs the start-up sequence of) a fresh window

    FakeDialogs dialogs;
    FakeShell shell;
    CountingSettings settings;
    FakeRandom random;
    FakeClock clock;
    FakeLogViewer logViewer;
    FakeDesktop desktop;
    FakeLookDialogs lookDialogs;
    QTemporaryDir programDir;
    int endProgramCalls = 0;
    std::function<void()> onEndProgram;  // at the moment the program would end
    int tickMs = 5;
    std::unique_ptr<Form1> form;
    QString supportAddress = QStringLiteral("help@example.test");
    std::optional<ReaderLaunch> bookReader;  // none: rows show their file names
};

}  // namespace qv::test
