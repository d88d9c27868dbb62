#pragma once
// A chain of streams presented as one. The links run from the innermost (the
// file) to the outermost, each built over the one before; every operation goes
// to the outermost link alone, which reaches the others. The chain owns its
// links and destroys them from the outermost down, so a link that writes its
// last bytes while it is destroyed still has the links beneath it.

#include <string>
#include <memory>
#include <vector>

#include "stream/TDSStream.h"

namespace ondrix::stream {

class TDSCombinedStream : public TDSStream {
public:
    std::string ClassName() const override { return "TDSCombinedStream"; }
    // Takes every link; an empty list or a missing link raises EDSError.
    explicit TDSCombinedStream(std::vector<std::unique_ptr<TDSStream>> Links);
    ~TDSCombinedStream() override;

    std::int64_t GetPosition() override;
    TDSFormat* GetFormat() override;
    std::int64_t Read(const TDSMemBlock& Block) override;
    std::int64_t Write(const TDSMemBlock& Block) override;
    bool Seek(const TDSSeek& S) override;

    std::size_t LinkCount() const { return fLinks.size(); }
    // The link at Index, 0 being the innermost.
    TDSStream& Link(std::size_t Index) const { return *fLinks.at(Index); }

private:
    std::vector<std::unique_ptr<TDSStream>> fLinks;
    TDSStream* fLast;
};

}  // namespace ondrix::stream
