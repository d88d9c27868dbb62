// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interrupted.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Runs in the forked child and never returns: execv replaces the process, and a failed chdir or
// execv ends it with status 127. The environment changes therefore never reach the test's own
// process. Relative arguments resolve against the work folder.
[[noreturn]] void ExecOndrix(const std::string& workFolder, const std::vector<std::string>& args) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  setenv("XDG_CONFIG_HOME", (workFolder + "/config").c_str(), 1);
  if (chdir(workFolder.c_str()) != 0) _exit(127);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ONDRIX_PROGRAM));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // The disturbance must find a file still being encoded: each file on one
  // processor, since split over all of them a test's file ends too soon.
  char wholeFiles[] = "--whole-files";
  argv.push_back(wholeFiles);
  argv.push_back(nullptr);
  execv(ONDRIX_PROGRAM, argv.data());
  // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from the
  // test process.
  _exit(127);
}

}  // namespace

InterruptedRun RunAndInterrupt(const std::string& workFolder, const std::vector<std::string>& args,
                               const std::string& trigger, const std::string& answer, bool terminal, int signal) {
  InterruptedRun run;
  // Without a terminal the answer goes unused, and a death by signal is reduced to the killed
  // flag.
  if (!terminal) {
    const DisturbedRun disturbed = RunAndDisturb(workFolder, args, trigger, Disturbance::Signal, signal);
    run.status = disturbed.status;
    run.killed = disturbed.deathSignal != 0;
    run.output = disturbed.output;
    return run;
  }
  int output = -1;
  // The pseudo-terminal becomes the child's stdin, stdout and stderr, so both output streams
  // arrive here mixed and the answer is written to the same descriptor.
  const pid_t child = forkpty(&output, nullptr, nullptr, nullptr);
  if (child == 0) ExecOndrix(workFolder, args);
  if (child < 0) return run;

  bool interrupted = false, answered = false, hung = false;
  for (;;) {
    pollfd fd{output, POLLIN, 0};
    // The minute counts silence since the last output, not the whole run.
    if (poll(&fd, 1, 60000) <= 0) {  // the program hangs: give up and kill it
      hung = true;
      break;
    }
    char buffer[4096];
    const ssize_t count = read(output, buffer, sizeof buffer);
    if (count <= 0) break;  // EOF, or EIO once the pseudo-terminal's last user is gone
    run.output.append(buffer, static_cast<std::size_t>(count));
    // Searches all output so far, as one read may end in the middle of the trigger.
    if (!interrupted && run.output.find(trigger) != std::string::npos) {
      kill(child, signal);
      interrupted = true;
    }
    if (interrupted && !answered && run.output.find("save anyway ?") != std::string::npos) {
      const std::string line = answer + "\n";
      if (write(output, line.data(), line.size()) < 0) break;
      answered = true;
    }
  }
  int status = 0;
  // Without the kill, waitpid would block for as long as the program hangs.
  if (hung) kill(child, SIGKILL);
  waitpid(child, &status, 0);
  close(output);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.killed = WIFSIGNALED(status);
  return run;
}

DisturbedRun RunAndDisturb(const std::string& workFolder, const std::vector<std::string>& args,
                           const std::string& trigger, Disturbance disturbance, int signal,
                           const std::vector<std::pair<int, rlim_t>>& limits) {
  DisturbedRun run;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    dup2(pipeEnds[1], STDOUT_FILENO);
    // With this copy open, the pipe would still have a reader after the parent closes its end.
    close(pipeEnds[0]);
    // Set after the fork, the limits survive execv but leave the test process alone; status 126
    // tells a refused limit from a failed start.
    for (const auto& [resource, value] : limits) {
      const rlimit limit{value, value};
      if (setrlimit(resource, &limit) != 0) _exit(126);
    }
    ExecOndrix(workFolder, args);
  }
  // While the parent held a write end, read would never report the end of the output.
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return run;
  }
  int output = pipeEnds[0];
  // An empty trigger counts as already disturbed: the program runs to its end untouched.
  bool disturbed = trigger.empty();
  for (;;) {
    if (output < 0) break;
    pollfd fd{output, POLLIN, 0};
    if (poll(&fd, 1, 120000) <= 0) break;  // the program hangs
    char buffer[4096];
    const ssize_t count = read(output, buffer, sizeof buffer);
    if (count <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(count));
    if (!disturbed && run.output.find(trigger) != std::string::npos) {
      disturbed = true;
      if (disturbance == Disturbance::Signal) {
        kill(child, signal);
      } else {
        // The program's later writes now meet a pipe without a reader; -1 ends the loop and
        // prevents a second close.
        close(output);
        output = -1;
      }
    }
  }
  if (output >= 0) close(output);
  // The program ends by itself, or it is killed (and the test sees that it did not exit).
  int status = 0;
  // WNOHANG gives 0 while the child runs: 1200 waits of 100 ms allow it about 120 seconds before
  // SIGKILL.
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 1200) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(100000);
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.deathSignal = WTERMSIG(status);
  return run;
}
