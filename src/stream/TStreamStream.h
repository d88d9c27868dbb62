#pragma once
// Presents a TDSStream as a general-purpose TStream. Read and Write pass the
// target's answer on unchanged (-1 included); Seek maps the origins to the
// library's order and answers the target's position after a successful seek
// (which may be -1), or -1. The target is borrowed and must outlive the adapter.

#include "stream/TStream.h"

namespace ondrix::stream {

class TDSStream;

class TStreamStream : public TStream {
public:
    explicit TStreamStream(TDSStream& Target);

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

private:
    TDSStream& fTarget;
};

}  // namespace ondrix::stream
