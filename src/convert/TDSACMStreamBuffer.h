#pragma once
// The bytes on one side of a codec. A buffer owns one block, allocated once at
// creation, and tracks which of its bytes are valid (Data, always inside
// Whole). The source side keeps its valid bytes at the start of the block and
// moves the ones the codec left over to the front; the destination side hands
// its valid bytes out from the front and takes new ones only when empty.
// Misuse raises EDSError with an empty message. One thread at a time.

#include <cstdint>
#include <memory>

#include "stream/TDSMemChunk.h"
#include "stream/TDSRange.h"

namespace ondrix::convert {

class TDSACMStreamBuffer {
public:
    explicit TDSACMStreamBuffer(std::int64_t Size);
    virtual ~TDSACMStreamBuffer();
    TDSACMStreamBuffer(const TDSACMStreamBuffer&) = delete;
    TDSACMStreamBuffer& operator=(const TDSACMStreamBuffer&) = delete;

    // Count bytes arrived (source: written into FreeSpace; destination:
    // produced by the codec at the start of Whole).
    virtual void Fill(std::int64_t Count) = 0;
    // Count valid bytes left (source: used by the codec from the front;
    // destination: handed on from the front).
    virtual void Drain(std::int64_t Count) = 0;

    // The valid bytes.
    const stream::TDSMemBlock& Data() const { return fData; }
    // The owned block.
    stream::TDSMemBlock Whole() const;
    // The block after the valid bytes (all of Whole when none is valid).
    stream::TDSMemBlock FreeSpace() const;
    // Raises when a non-empty Block lies outside Whole.
    void SetData(const stream::TDSMemBlock& Block);

private:
    stream::TDSMemBlock fData;
    std::unique_ptr<stream::TDSMemChunk> fMemory;
};

class TDSACMStreamSourceBuffer final : public TDSACMStreamBuffer {
public:
    using TDSACMStreamBuffer::TDSACMStreamBuffer;

    // Raises on a count of 0 or less or one that passes the end of Whole.
    void Fill(std::int64_t Count) override;
    // Raises on a count of 0 or less or above the valid length.
    void Drain(std::int64_t Count) override;
};

class TDSACMStreamDestinationBuffer final : public TDSACMStreamBuffer {
public:
    using TDSACMStreamBuffer::TDSACMStreamBuffer;

    // Ignored for a count below 1 or while valid bytes remain; raises when
    // Count exceeds the block.
    void Fill(std::int64_t Count) override;
    // Ignored for a count below 1 or above the valid length.
    void Drain(std::int64_t Count) override;
};

}  // namespace ondrix::convert
