// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the progress window reads from the running batch and asks of it. The
// batch's own form is MakeBatchControl; window tests give figures of their own.
// User-interface thread only; no call waits for the worker.

#include <chrono>
#include <memory>

#include "app/core/Estimates.h"
#include "app/core/ThreadPriority.h"

namespace ondrix::app {
class Batch;
}  // namespace ondrix::app

namespace ondrix::gui {

class BatchControl {
 public:
  virtual ~BatchControl() = default;
  // The inputs of the figures at the moment now.
  virtual app::ProgressInput Progress(std::chrono::steady_clock::time_point now) const = 0;
  // Every worker waits before its next block, or goes on.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Every worker stops after its current block; the batch then asks what to keep.
  virtual void Interrupt() = 0;
  // Track bar position 2 (time critical) to 8 (idle), for every worker; false
  // when the system refused.
  virtual bool SetPriority(int position) = 0;
  // What the workers' threads really have now (the lowest of them); normal
  // when no worker runs.
  virtual app::ThreadLevel WorkerLevel() const = 0;
};

// The running batch as the progress window sees it; borrows batch.
std::unique_ptr<BatchControl> MakeBatchControl(app::Batch& batch);

}  // namespace ondrix::gui
