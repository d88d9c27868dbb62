#include "Interrupted.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

[[noreturn]] void ExecOndrix(const std::string& workFolder, const std::vector<std::string>& args) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  setenv("XDG_CONFIG_HOME", (workFolder + "/config").c_str(), 1);
  if (chdir(workFolder.c_str()) != 0) _exit(127);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ONDRIX_PROGRAM));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(ONDRIX_PROGRAM, argv.data());
  _exit(127);
}

}  // namespace

TInterruptedRun RunAndInterrupt(const std::string& workFolder, const std::vector<std::string>& args,
                                const std::string& trigger, const std::string& answer, bool terminal,
                                int signal) {
  TInterruptedRun run;
  int output = -1;
  pid_t child = -1;
  if (terminal) {
    child = forkpty(&output, nullptr, nullptr, nullptr);
    if (child == 0) ExecOndrix(workFolder, args);
  } else {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    child = fork();
    if (child == 0) {
      const int nothing = open("/dev/null", O_RDONLY);
      dup2(nothing, STDIN_FILENO);
      dup2(pipeEnds[1], STDERR_FILENO);
      dup2(pipeEnds[1], STDOUT_FILENO);
      close(pipeEnds[0]);
      ExecOndrix(workFolder, args);
    }
    close(pipeEnds[1]);
    output = pipeEnds[0];
  }
  if (child < 0) return run;

  bool interrupted = false, answered = false, hung = false;
  for (;;) {
    pollfd fd{output, POLLIN, 0};
    if (poll(&fd, 1, 60000) <= 0) {  // the program hangs: give up and kill it
      hung = true;
      break;
    }
    char buffer[4096];
    const ssize_t count = read(output, buffer, sizeof buffer);
    if (count <= 0) break;  // EOF, or EIO once the pseudo-terminal's last user is gone
    run.output.append(buffer, static_cast<std::size_t>(count));
    if (!interrupted && run.output.find(trigger) != std::string::npos) {
      kill(child, signal);
      interrupted = true;
    }
    if (terminal && interrupted && !answered && run.output.find("save anyway ?") != std::string::npos) {
      const std::string line = answer + "\n";
      if (write(output, line.data(), line.size()) < 0) break;
      answered = true;
    }
  }
  int status = 0;
  if (hung) kill(child, SIGKILL);
  waitpid(child, &status, 0);
  close(output);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.killed = WIFSIGNALED(status);
  return run;
}
