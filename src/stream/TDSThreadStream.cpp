/*
 * Joins a FIFO and a copy thread into one stream. The caller's Read or Write touches only the
 * FIFO, while the thread works on the inner stream from construction on. Finish stops the thread
 * and settles whether the copying failed; the failure flag also shapes the answers of Read and
 * Write.
 */
#include "stream/TDSThreadStream.h"

#include "stream/EDSError.h"

namespace ondrix::stream {

std::unique_ptr<TDSThreadStream> TDSThreadStream::CreateReader(TDSStream& Stream, std::int64_t Size)
{
    return std::unique_ptr<TDSThreadStream>(new TDSThreadStream(Stream, Size, false));
}

std::unique_ptr<TDSThreadStream> TDSThreadStream::CreateWriter(TDSStream& Stream, std::int64_t Size)
{
    return std::unique_ptr<TDSThreadStream>(new TDSThreadStream(Stream, Size, true));
}

TDSThreadStream::TDSThreadStream(TDSStream& Stream, std::int64_t Size, bool WriteMode)
    : fStream(Stream), fFIFO(std::make_unique<TDSFIFO>(Size))
{
    // The FIFO must exist by now, because the new thread uses it at once.
    fThread = WriteMode ? TDSStreamCopyThread::CreateWriter(fStream, *fFIFO)
                        : TDSStreamCopyThread::CreateReader(fStream, *fFIFO);
}

TDSThreadStream::~TDSThreadStream()
{
    // The thread holds a reference to the FIFO, so it must be joined before the FIFO goes.
    fThread.reset();
    fFIFO.reset();
}

TDSFormat* TDSThreadStream::GetFormat()
{
    return fStream.GetFormat();
}

namespace {

// Repeats one FIFO transfer over the rest of Block until all of it is done or
// the transfer answers nothing.
template <class Transfer>
std::int64_t Gather(const TDSMemBlock& Block, Transfer Move)
{
    std::int64_t total = 0;
    TDSMemBlock rest = Block;
    // An empty Block makes no transfer at all; a Get of 0 bytes from a filled FIFO would raise in
    // Consumed. For 10 wanted bytes, transfers of 4 and 6 end the loop with a total of 10.
    while (total < Block.Length) {
        const std::int64_t n = Move(rest);
        if (n <= 0)
            break;
        total += n;
        RangeSkip(rest, n);
    }
    return total;
}

} // namespace

std::int64_t TDSThreadStream::Read(const TDSMemBlock& Block)
{
    DSCheck(Block.Length >= 0);
    if (fThread->WriteMode())
        return -1;
    const std::int64_t total = Gather(Block, [this](const TDSMemBlock& Rest) { return fFIFO->Get(Rest); });
    // The FIFO is drained and the copy thread has ended: tell a failure from
    // the end of the data.
    if (total == 0 && Block.Length > 0 && fThread->Failed())
        return -1;
    return total;
}

std::int64_t TDSThreadStream::Write(const TDSMemBlock& Block)
{
    DSCheck(Block.Length >= 0);
    // Put still accepts bytes while the FIFO has room, even when no thread is left to drain it, so
    // a finished or failed writer is refused here.
    if (!fThread->WriteMode() || fFinished || fThread->Failed())
        return -1;
    return Gather(Block, [this](const TDSMemBlock& Rest) { return fFIFO->Put(Rest); });
}

bool TDSThreadStream::Finish()
{
    // Joining first makes the failure flag final before it is read.
    fThread->Stop();
    fFinished = true;
    return !fThread->Failed();
}

// Ask after Finish: the copy thread sets this value, and the join puts that before the read.
std::exception_ptr TDSThreadStream::FatalException() const
{
    return fThread->FatalException();
}

}  // namespace ondrix::stream
