/*
 * Records the first stop signal in an atomic for the UI thread to take, and makes failed writes
 * return errors instead of killing the process. The handlers replaced by the constructor are
 * restored by the destructor.
 */
#include "app/cli/TerminalSignals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> gRequest{0};
std::array<struct sigaction, kStopSignals.size()> gPrevious{};

extern "C" void OnStopSignal(int signal) {
  int none = 0;
  // Stores only over 0: a SIGTERM after an untaken SIGINT leaves SIGINT as the request.
  gRequest.compare_exchange_strong(none, signal);
}

}  // namespace

void IgnoreWriteSignals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

TStopSignals::TStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns EINTR
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &action, &gPrevious[i]);
}

TStopSignals::~TStopSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &gPrevious[i], nullptr);
}

int TStopSignals::TakeRequest() { return gRequest.exchange(0); }

bool TStopSignals::Pending() { return gRequest.load() != 0; }
