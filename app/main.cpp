// drafting-options: without arguments, an overview of every page on the user's settings.
#include "ZEPAppCli.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) must make a save fail with a message, not kill the process
  // half way: ignored, the write fails with EFBIG and the save reports it.
  std::signal(SIGXFSZ, SIG_IGN);
#if !defined(__SANITIZE_ADDRESS__)
  zepapp::ExitAfterCommand(); // the exit below frees what a command built
#endif
  const int rc = zepapp::RunCli(argc, argv, std::cout, std::cerr);
#if defined(__SANITIZE_ADDRESS__)
  return rc; // the leak check runs at exit
#else
  // Everything is written and saved by now (a save syncs before it answers): what is left is
  // the freeing of tables the process no longer needs, which exiting does at once.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(rc);
#endif
}
