/*
 * Wraps one ACM stream header record. Blocks are entered while it is unprepared, and the used
 * counts are read while it is prepared, a state taken from the record's own status bits.
 * SaveLengths notes the prepared lengths, SetSourceLength may then shorten the source, and
 * RestoreLengths puts both back, since ACM expects the original lengths when a header is
 * unprepared.
 */
#include "convert/TDSACMStreamHeader.h"

#include <cstring>
#include <limits>

#include "stream/EDSError.h"

namespace ondrix::convert {

namespace {

std::uint32_t ToRecordLength(std::int64_t Count)
{
    // The record holds 32-bit lengths: without this check the cast would turn 4294967296 into 0.
    stream::DSCheck(Count >= 0 && Count <= std::numeric_limits<std::uint32_t>::max());
    return static_cast<std::uint32_t>(Count);
}

}  // namespace

TDSACMStreamHeader::TDSACMStreamHeader()
{
    std::memset(&fRecord, 0, sizeof fRecord);
    fRecord.cbStruct = sizeof fRecord;
}

bool TDSACMStreamHeader::IsPrepared() const
{
    return (fRecord.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) != 0;
}

void TDSACMStreamHeader::SetSource(const stream::TDSMemBlock& Block)
{
    stream::CheckNotEmpty(Block);
    stream::DSCheck(!IsPrepared());
    // Converted before a field changes, so an oversized block raises and leaves the record as it
    // was.
    const std::uint32_t length = ToRecordLength(Block.Length);
    fRecord.pbSrc = Block.Data();
    fRecord.cbSrcLength = length;
}

void TDSACMStreamHeader::SetDestination(const stream::TDSMemBlock& Block)
{
    stream::CheckNotEmpty(Block);
    stream::DSCheck(!IsPrepared());
    const std::uint32_t length = ToRecordLength(Block.Length);
    fRecord.pbDst = Block.Data();
    fRecord.cbDstLength = length;
}

void TDSACMStreamHeader::SetSourceLength(std::int64_t Count)
{
    // A prepared source can shrink but not outgrow its saved length: with 4096 saved, 1000 passes
    // and 4097 raises.
    stream::DSCheck(!(IsPrepared() && Count > fSavedSourceLength));
    fRecord.cbSrcLength = ToRecordLength(Count);
}

std::int64_t TDSACMStreamHeader::SourceLength() const
{
    return fRecord.cbSrcLength;
}

std::int64_t TDSACMStreamHeader::SourceUsed() const
{
    stream::DSCheck(IsPrepared());
    return fRecord.cbSrcLengthUsed;
}

std::int64_t TDSACMStreamHeader::DestinationUsed() const
{
    stream::DSCheck(IsPrepared());
    return fRecord.cbDstLengthUsed;
}

void TDSACMStreamHeader::SaveLengths()
{
    stream::DSCheck(IsPrepared());
    fSavedSourceLength = fRecord.cbSrcLength;
    fSavedDestinationLength = fRecord.cbDstLength;
}

void TDSACMStreamHeader::RestoreLengths()
{
    stream::DSCheck(IsPrepared());
    fRecord.cbSrcLength = static_cast<std::uint32_t>(fSavedSourceLength);
    fRecord.cbDstLength = static_cast<std::uint32_t>(fSavedDestinationLength);
}

}  // namespace ondrix::convert
