/*
 * Runs a loop on its own thread that moves bytes between a stream and a FIFO until a transfer
 * answers 0 or throws. Failures reach the owner through the atomic fFailed, with a thrown
 * exception kept beside it, while the FIFO's end-of-data signal links both sides.
 */
#include "stream/TDSStreamCopyThread.h"

#include "stream/TDSFIFO.h"
#include "stream/TDSStream.h"

namespace ondrix::stream {

namespace {

// Passes reads on to the inner stream and notes a failed one, which the FIFO
// itself counts as the end of the data.
class TReadWatch : public TDSStream {
public:
    TReadWatch(TDSStream& Inner, std::atomic<bool>& Failed) : fInner(Inner), fFailed(Failed) {}
    std::int64_t Read(const TDSMemBlock& Block) override
    {
        const std::int64_t n = fInner.Read(Block);
        if (n < 0)
            fFailed.store(true);
        return n;
    }

private:
    TDSStream& fInner;
    std::atomic<bool>& fFailed;
};

} // namespace

std::unique_ptr<TDSStreamCopyThread> TDSStreamCopyThread::CreateReader(TDSStream& Stream, TDSFIFO& FIFO)
{
    return std::unique_ptr<TDSStreamCopyThread>(new TDSStreamCopyThread(false, Stream, FIFO));
}

std::unique_ptr<TDSStreamCopyThread> TDSStreamCopyThread::CreateWriter(TDSStream& Stream, TDSFIFO& FIFO)
{
    return std::unique_ptr<TDSStreamCopyThread>(new TDSStreamCopyThread(true, Stream, FIFO));
}

TDSStreamCopyThread::TDSStreamCopyThread(bool WriteMode, TDSStream& Stream, TDSFIFO& FIFO)
    : fWriteMode(WriteMode), fStream(Stream), fFIFO(FIFO)
{
    // Started in the body, when the mode and both references that Execute uses are already set.
    fThread = std::thread(&TDSStreamCopyThread::Execute, this);
}

TDSStreamCopyThread::~TDSStreamCopyThread()
{
    Stop();
}

// Safe to repeat, since a joined thread is no longer joinable. The signal does not cut a transfer
// short: a writer first drains the stored data, and a reader goes on while the FIFO has free
// space, so the join can take as long as the inner stream's calls.
void TDSStreamCopyThread::Stop()
{
    if (!fThread.joinable())
        return;
    fFIFO.SignalEndOfData();
    fThread.join();
}

void TDSStreamCopyThread::Execute()
{
    try {
        if (fWriteMode) {
            // A stream write that moves nothing, or answers -1, makes Consumed(0) raise, so a
            // failed write leaves this loop through the handler below.
            while (fFIFO.GetToStream(fStream, fFIFO.Capacity()) != 0) {
            }
        } else {
            TReadWatch watch(fStream, fFailed);
            while (fFIFO.PutFromStream(watch, fFIFO.Capacity()) != 0) {
            }
        }
    } catch (...) {
        // The exception and the flag are stored before the signal, so a consumer woken by the end
        // of data already sees the failure.
        fFatalException = std::current_exception();
        fFailed.store(true);
        try {
            fFIFO.SignalEndOfData();
        } catch (...) {
            // Signalling failed too: nothing is left that could tell anyone.
        }
    }
}

}  // namespace ondrix::stream
