// SPDX-License-Identifier: GPL-3.0-or-later
// The priority asked on the command line is the one every worker thread of
// the real ondrix program has, read from /proc while the batch runs.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "../WithoutCapabilities.h"
#include "BatchFiles.h"
#include "RunOndrix.h"

namespace fs = std::filesystem;

namespace {

struct WorkerThread {
  int Nice = 0;
  int Policy = 0;  // 0 SCHED_OTHER, 5 SCHED_IDLE
};

// The workers of process pid as they are now, by thread id.
void ReadWorkers(pid_t pid, std::map<pid_t, WorkerThread>& workers) {
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm != "ondrix-worker") continue;
    std::string stat;
    std::getline(std::ifstream(task.path() / "stat"), stat);
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // Fields from the third on: the state is field 3, nice 19, policy 41.
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> field{"", "", ""};
    for (std::string word; fields >> word;) field.push_back(word);
    if (field.size() <= 41) continue;
    workers[static_cast<pid_t>(std::stoi(task.path().filename().string()))] = {std::stoi(field[19]),
                                                                               std::stoi(field[41])};
  }
}

struct WatchedRun {
  int Status = -1;
  std::string Err;
  std::map<pid_t, WorkerThread> Workers;  // each as last seen
};

// Runs ondrix in folder with args, without a display, and watches its workers
// until it ends. Without mayRaise it runs as an ordinary user's program would:
// it cannot raise a priority.
WatchedRun RunAndWatch(const TempFolder& folder, const std::vector<std::string>& args, bool mayRaise) {
  WatchedRun run;
  const std::string err = folder / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (!mayRaise) prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
    const int out = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDERR_FILENO);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    if (chdir(folder.Path().c_str()) != 0) _exit(126);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(ONDRIX_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(ONDRIX_PROGRAM, argv.data());
    _exit(127);
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  int raw = 0;
  while (waitpid(pid, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) kill(pid, SIGKILL);
    ReadWorkers(pid, run.Workers);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Err = ReadText(err);
  return run;
}

struct PriorityCase {
  const char* Name;
  const char* Option;  // nothing: the default, idle
  bool MayRaise;
  WorkerThread Expected;
  const char* Refusal;  // what the program says when the system refused, or nothing
};

class WorkerPriority : public ::testing::TestWithParam<PriorityCase> {};

// Three files, two at once: every worker runs at the priority asked, time
// critical too when the program has the right to raise it; without that right
// it is told, once, with the level the workers really have.
TEST_P(WorkerPriority, EveryWorkerHasThePriorityAsked) {
  const PriorityCase& c = GetParam();
  if (c.MayRaise && !WithoutCapabilities::Have(CAP_SYS_NICE))
    GTEST_SKIP() << "raising a priority needs the privilege this test lacks";
  TempFolder work;
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) Tone(work, name, 20.0);
  std::vector<std::string> args{"*.wav", "--jobs=2"};
  if (*c.Option != '\0') args.push_back(c.Option);
  const WatchedRun run = RunAndWatch(work, args, c.MayRaise);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "3 of 3 files compressed")) << run.Err;
  EXPECT_GE(run.Workers.size(), 2u) << "the workers were not seen while they ran";
  for (const auto& [thread, seen] : run.Workers) {
    EXPECT_EQ(seen.Nice, c.Expected.Nice) << "thread " << thread;
    EXPECT_EQ(seen.Policy, c.Expected.Policy) << "thread " << thread;
  }
  if (*c.Refusal == '\0') {
    EXPECT_FALSE(Contains(run.Err, "refused the priority")) << run.Err;
  } else {
    EXPECT_TRUE(Contains(run.Err, c.Refusal)) << run.Err;
    EXPECT_EQ(run.Err.find("refused the priority"), run.Err.rfind("refused the priority")) << "said once";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, WorkerPriority,
    ::testing::Values(PriorityCase{"IdleByDefault", "", false, {0, 5}, ""},
                      PriorityCase{"Lower", "/priority=6", false, {5, 0}, ""},
                      PriorityCase{"Normal", "/priority=5", false, {0, 0}, ""},
                      PriorityCase{"TimeCritical", "/priority=2", true, {-20, 0}, ""},
                      PriorityCase{"Highest", "--priority=3", true, {-10, 0}, ""},
                      PriorityCase{"TimeCriticalRefused",
                                   "/priority=2",
                                   false,
                                   {0, 0},
                                   "refused the priority \"TimeCritical\" (raising a priority needs the "
                                   "CAP_SYS_NICE privilege); compressing at \"normal\""}),
    [](const ::testing::TestParamInfo<PriorityCase>& info) { return std::string(info.param.Name); });

}  // namespace
