#pragma once
// A TDSStream over a general-purpose TStream (a file or memory): the other way
// round from TStreamStream. Positions and seeks are the TStream's own; a seek
// answers true when the TStream accepted the target (a memory or file stream
// accepts targets past its end, where reads give 0 and writes extend it).
// The TStream is borrowed or owned, as the constructor says.

#include <string>
#include <memory>

#include "stream/TDSStream.h"
#include "stream/TStream.h"

namespace ondrix::stream {

class TDSByteStream : public TDSStream {
public:
    std::string ClassName() const override { return "TDSByteStream"; }
    // Borrows Target, which must outlive this stream.
    explicit TDSByteStream(TStream& Target);
    explicit TDSByteStream(std::unique_ptr<TStream> Target);

    std::int64_t GetPosition() override;
    std::int64_t Read(const TDSMemBlock& Block) override;
    std::int64_t Write(const TDSMemBlock& Block) override;
    bool Seek(const TDSSeek& S) override;

    TStream& Target() const { return *fTarget; }

private:
    std::unique_ptr<TStream> fOwned;
    TStream* fTarget;
};

}  // namespace ondrix::stream
