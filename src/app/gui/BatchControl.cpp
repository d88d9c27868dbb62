// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/BatchControl.h"

#include "app/core/Batch.h"

namespace ondrix::gui {

namespace {

// Forwards each request to the batch itself and keeps no state besides the reference. The batch is
// borrowed, so it has to outlive the object MakeBatchControl returns, which the caller owns
// through the unique_ptr.
class BatchProgress final : public BatchControl {
 public:
  explicit BatchProgress(app::Batch& batch) : fBatch(batch) {}

  app::ProgressInput Progress(std::chrono::steady_clock::time_point now) const override { return fBatch.Progress(now); }
  void Pause() override { fBatch.PauseBatch(); }
  void Resume() override { fBatch.ResumeBatch(); }
  void Interrupt() override { fBatch.InterruptBatch(); }
  bool SetPriority(int position) override { return fBatch.SetWorkersPriority(position); }
  app::ThreadLevel WorkerLevel() const override { return fBatch.WorkersLevel(); }

 private:
  app::Batch& fBatch;
};

}  // namespace

std::unique_ptr<BatchControl> MakeBatchControl(app::Batch& batch) { return std::make_unique<BatchProgress>(batch); }

}  // namespace ondrix::gui
