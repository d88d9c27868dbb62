#include "app/cli/Interruption.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "app/cli/TerminalSignals.h"

bool AskYesNo(const char* question, bool mayAsk) {
  const bool terminal = mayAsk && isatty(STDIN_FILENO) && isatty(STDERR_FILENO);
  std::fprintf(stderr, "%s [y/N] ", question);
  if (!terminal) {
    std::fprintf(stderr, "N\n");
    return false;
  }
  std::fflush(stderr);
  char answer[64];
  std::size_t length = 0;
  for (;;) {
    // The wait for input looks at the stop signals every 200 ms too: one that
    // came just before the wait began breaks nothing off.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (!TStopSignals::Pending() && poll(&input, 1, 200) == 0) {
    }
    char c;
    const ssize_t count = TStopSignals::Pending() ? 0 : read(STDIN_FILENO, &c, 1);
    if (count <= 0) {  // end of input, or a signal broke the read off
      std::fprintf(stderr, "\n");
      return false;
    }
    if (c == '\n') break;
    if (length < sizeof answer - 1) answer[length++] = c;
  }
  answer[length] = '\0';
  return answer[0] == 'y' || answer[0] == 'Y';
}
