// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test support shared by the core's and the windows' tests.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

// Takes capabilities out of this thread's effective set while alive, as for a
// program that an ordinary user started: the batch sets priorities from here.
class WithoutCapabilities {
 public:
  explicit WithoutCapabilities(std::initializer_list<int> capabilities) {
    fHeader.version = _LINUX_CAPABILITY_VERSION_3;
    fHeader.pid = 0;
    fOk = syscall(SYS_capget, &fHeader, fSaved) == 0;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, fSaved, sizeof reduced);
    for (const int capability : capabilities) reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    fOk = fOk && syscall(SYS_capset, &fHeader, reduced) == 0;
  }
  ~WithoutCapabilities() { syscall(SYS_capset, &fHeader, fSaved); }
  bool Ok() const { return fOk; }

  static bool Have(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    return syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) != 0;
  }

 private:
  __user_cap_header_struct fHeader{};
  __user_cap_data_struct fSaved[2]{};
  bool fOk = false;
};
