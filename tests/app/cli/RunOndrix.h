// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the real ondrix program as a user would, without a display, with its
// settings in a folder of the test's own, and collects what it said.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a shell command, its output and errors captured in workFolder.
inline ProgramRun RunCaptured(const std::string& workFolder, const std::string& command) {
  ProgramRun run;
  const int raw = std::system(
      (command + " >" + ShellQuote(workFolder + "/stdout.txt") + " 2>" + ShellQuote(workFolder + "/stderr.txt"))
          .c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadText(workFolder + "/stdout.txt");
  run.err = ReadText(workFolder + "/stderr.txt");
  return run;
}

// workFolder receives the settings (Ondrix/Ondrix.ini) and the captured output.
// prefix: shell commands run before the program in the same shell (limits, traps);
// environment: further NAME=value words for the program's environment;
// program: another copy of ondrix.
// A program that hangs is killed after four minutes (status 137).
inline ProgramRun RunOndrix(const std::string& workFolder, const std::vector<std::string>& args,
                            const std::string& input = "", const std::string& prefix = "",
                            const std::string& environment = "", const std::string& program = ONDRIX_PROGRAM) {
  std::string command =
      prefix + "cd " + ShellQuote(workFolder) +
      " && timeout -s KILL 240 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" +
      ShellQuote(workFolder + "/config") + " " + environment + " " + ShellQuote(program);
  for (const std::string& arg : args) {
    command += ' ';
    command += ShellQuote(arg);
  }
  const std::string in = workFolder + "/stdin.txt";
  std::ofstream(in, std::ios::binary) << input;
  return RunCaptured(workFolder, command + " <" + ShellQuote(in));
}
