/*
 * Builds the real main window over the harness's fakes. The constructor empties the temporary
 * home's settings file; make throws away any earlier window and builds a fresh one, running its
 * start-up sequence only when load is true.
 */
#include "tests/support/form_harness.h"

namespace qv::test {

FormHarness::FormHarness() { ClearSettings(); }
FormHarness::~FormHarness() = default;

Form1& FormHarness::make(bool load) {
    // Destroys the old window before the new one is constructed, so two windows never use the same
    // fakes at once.
    form.reset();
    form = std::make_unique<Form1>(FormServices{dialogs, shell, settings, random, clock, programDir.path(),
                                                supportAddress, QUrl(QStringLiteral("https://home.example.test/")),
                                                [this] {
                                                    // Counts each request to end the program, then runs
                                                    // the test's hook at that moment.
                                                    ++endProgramCalls;
                                                    if (onEndProgram) onEndProgram();
                                                }, tickMs, nullptr, &logViewer, &desktop, QDir::currentPath(), bookReader,
                                                &lookDialogs});
    if (load) form->Form_Load();
    return *form;
}

}  // namespace qv::test
