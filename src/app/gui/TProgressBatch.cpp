/*
 * Adapts a running TBatch to the interface the progress window works with, by passing each call
 * straight on.
 */
#include "app/gui/TProgressBatch.h"

#include "app/core/Batch.h"

namespace {

class TBatchProgress final : public TProgressBatch {
 public:
  explicit TBatchProgress(TBatch& batch) : fBatch(batch) {}

  TProgressInput Progress(std::chrono::steady_clock::time_point now) const override { return fBatch.Progress(now); }
  void Pause() override { fBatch.Pause(); }
  void Resume() override { fBatch.Resume(); }
  void Interrupt() override { fBatch.Interrupt(); }
  bool SetPriority(int position) override { return fBatch.SetPriority(position); }
  TThreadLevel WorkerLevel() const override { return fBatch.WorkerLevel(); }

 private:
  // Not owned: the batch has to outlive the adapter that MakeBatchProgress hands to its caller.
  TBatch& fBatch;
};

}  // namespace

std::unique_ptr<TProgressBatch> MakeBatchProgress(TBatch& batch) { return std::make_unique<TBatchProgress>(batch); }
