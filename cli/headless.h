#pragma once
// The headless command, "quorvane --convert [options] PATH...": converts
// without a window or a display and says what became of each book.
namespace qv {

// The program's arguments ask for the command rather than the window.
bool WantsHeadless(int argc, char** argv);
// Makes its own QCoreApplication, converts, and returns the exit status.
int RunHeadless(int argc, char** argv);

}  // namespace qv
