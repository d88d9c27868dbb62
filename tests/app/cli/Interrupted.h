// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs ondrix and presses Ctrl-C (or sends another signal) once its output
// shows a given text, then answers the question that follows. With a terminal the program runs on a
// pseudo-terminal and reads the answer from it; without one its input is empty.

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <utility>
#include <vector>

struct InterruptedRun {
  int status = -1;
  bool killed = false;  // ended by the signal itself
  std::string output;   // everything the program wrote
};

InterruptedRun RunAndInterrupt(const std::string& workFolder, const std::vector<std::string>& args,
                               const std::string& trigger, const std::string& answer, bool terminal,
                               int signal = SIGINT);

// What happens to a run without a terminal once its output shows the trigger
// text: a signal is sent to it, or the pipe of its standard error and output
// is closed. An empty trigger disturbs nothing: the run goes to its end.
enum class Disturbance { Signal, CloseOutput };

struct DisturbedRun {
  int status = -1;      // the exit status, or -1 when the program did not exit
  int deathSignal = 0;  // the signal that ended the program, if one did
  std::string output;   // what the program wrote (up to the trigger when the output was closed)
};

// limits are set in the program's process before it starts (setrlimit).
// A program that has not ended 120 s after the trigger is killed.
DisturbedRun RunAndDisturb(const std::string& workFolder, const std::vector<std::string>& args,
                           const std::string& trigger, Disturbance disturbance, int signal,
                           const std::vector<std::pair<int, rlim_t>>& limits = {});
