// The command line of drafting-options: the pages of the drafting options dialog on the
// settings files, shown, changed through their controls as a user would, locked and rendered.
// A thin client of the session (ZEPAppSession.h): it parses, asks the session and prints.
#pragma once

#include <ostream>

namespace zepapp {

// Runs one command line (argv[0] is the program) and answers its exit code (ZEPAppExit).
// Starts from the files every time: the host's repositories are closed on entry and on exit.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Said by a program that exits as soon as RunCli answers, without running destructors: what a
// command built (its pages, its repositories) is then left to the exit to free rather than
// taken down piece by piece. Whatever a command changes is saved before it answers.
void ExitAfterCommand();

} // namespace zepapp
