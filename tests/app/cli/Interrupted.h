#pragma once
// Runs ondrix and presses Ctrl-C (or sends another signal) once its output
// shows a given text, then answers the question that follows. With a terminal the program runs on a
// pseudo-terminal and reads the answer from it; without one its input is empty.

#include <signal.h>

#include <string>
#include <vector>

struct TInterruptedRun {
  int status = -1;
  bool killed = false;  // ended by the signal itself
  std::string output;  // everything the program wrote
};

TInterruptedRun RunAndInterrupt(const std::string& workFolder, const std::vector<std::string>& args,
                                const std::string& trigger, const std::string& answer, bool terminal,
                                int signal = SIGINT);
