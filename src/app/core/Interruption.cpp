// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Interruption.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace ondrix::app {

namespace {

std::atomic<bool> gRequested{false};
std::atomic<bool> gTerminated{false};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[3]{};

// Only stores to atomics, since a signal handler may neither lock nor allocate. gTerminated is set
// first, so that whoever sees the request can already see the termination.
extern "C" void OnInterrupt(int signal) {
  if (signal != SIGINT) gTerminated.store(true);
  gRequested.store(true);
}

}  // namespace

InterruptGuard::InterruptGuard() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns EINTR
  // The old actions go into one shared array, so guards must not nest: a second one would save
  // OnInterrupt over them.
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
}

InterruptGuard::~InterruptGuard() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
}

// Reads and clears in one step, so a signal arriving in between is not lost; several signals
// before a poll count as one.
bool InterruptGuard::TakeRequest() { return gRequested.exchange(false); }

bool InterruptGuard::Terminated() { return gTerminated.load(); }

bool AskYesNo(const char* question) {
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDERR_FILENO) && !InterruptGuard::Terminated();
  std::fprintf(stderr, "%s [y/N] ", question);
  if (!terminal) {
    std::fprintf(stderr, "N\n");
    return false;
  }
  std::fflush(stderr);
  char answer[64];
  std::size_t length = 0;
  for (;;) {
    char c;
    const ssize_t count = read(STDIN_FILENO, &c, 1);
    if (count <= 0) {  // end of input, or a Ctrl-C broke the read off
      std::fprintf(stderr, "\n");
      // Uses up the request that broke the read off, so the next poll does not see it again;
      // gTerminated stays set.
      InterruptGuard::TakeRequest();
      return false;
    }
    if (c == '\n') break;
    // Characters past the 63rd are read but dropped, so the rest of a long line is not left over
    // for the next question.
    if (length < sizeof answer - 1) answer[length++] = c;
  }
  answer[length] = '\0';
  return answer[0] == 'y' || answer[0] == 'Y';
}

}  // namespace ondrix::app
