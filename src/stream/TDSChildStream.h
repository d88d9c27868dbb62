#pragma once
// A window of another stream (the parent, borrowed; it must outlive the child).
// Positions run from 0 at the window's first byte to its length. Every Read
// and Write seeks the parent first, so several children may share a parent
// and the parent's own position means nothing between calls. Reads stop at the
// window's end; writes run past it and grow the window. The window position
// moves before the parent is asked: a parent that fails or delivers less does
// not move it back. Seek stays inside the window and leaves the parent alone.

#include "stream/TDSCursor.h"
#include "stream/TDSStream.h"

namespace ondrix::stream {

class TDSChildStream : public TDSStream {
public:
    std::string ClassName() const override { return "TDSChildStream"; }
    // Window: byte offsets in Parent; the position starts at 0.
    TDSChildStream(TDSStream& Parent, const TDSRange& Window);

    std::int64_t GetPosition() override;
    // Raises EDSError for a block of negative length.
    std::int64_t Read(const TDSMemBlock& Block) override;
    std::int64_t Write(const TDSMemBlock& Block) override;
    bool Seek(const TDSSeek& S) override;

    const TDSCursor& Cursor() const { return fCursor; }

private:
    bool SeekParent(std::uint64_t Offset);

    TDSStream& fParent;
    TDSCursor fCursor;
};

}  // namespace ondrix::stream
