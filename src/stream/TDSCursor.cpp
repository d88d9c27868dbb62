/*
 * Keeps a position within a byte window and refuses moves that would leave it. Each change of
 * position runs inside Checked, which tests the cursor before and after, while CursorSeek only
 * picks the operation for the origin. CursorTake stops at the window's end, whereas CursorExtend
 * enlarges the window to fit.
 */
#include "stream/TDSCursor.h"

#include "stream/EDSError.h"

namespace ondrix::stream {

namespace {

// Runs the invariant test on entry and again on exit of an operation.
template <class Operation>
auto Checked(TDSCursor& Cur, Operation Op)
{
    CheckCursor(Cur);
    auto result = Op();
    CheckCursor(Cur);
    return result;
}

} // namespace

TDSCursor MakeCursor(const TDSRange& R)
{
    return MakeCursorAt(R, 0);
}

TDSCursor MakeCursorAt(const TDSRange& R, std::int64_t P)
{
    TDSCursor cur{R.Length, R.Start, P};
    CheckCursor(cur);
    return cur;
}

std::uint64_t CursorAbsolute(const TDSCursor& Cur)
{
    return Cur.Start + static_cast<std::uint64_t>(Cur.Pos);
}

bool CursorValid(const TDSCursor& Cur)
{
    // One unsigned comparison covers both bounds: with Length 100, a Pos of -1 becomes 2^64 - 1
    // and fails.
    return static_cast<std::uint64_t>(Cur.Pos) <= static_cast<std::uint64_t>(Cur.Length);
}

void CheckCursor(const TDSCursor& Cur)
{
    DSCheck(CursorValid(Cur));
}

bool CursorSetFromBeginning(TDSCursor& Cur, std::int64_t N)
{
    return Checked(Cur, [&] {
        if (N < 0 || N > Cur.Length)
            return false;
        Cur.Pos = N;
        return true;
    });
}

bool CursorSetFromEnd(TDSCursor& Cur, std::int64_t N)
{
    return Checked(Cur, [&] {
        // -N > Length, written so that neither side can overflow.
        if (N > 0 || (Cur.Length >= 0 && N < -Cur.Length) || Cur.Length < 0)
            return false;
        // Length 100 and N -30 give position 70; N 0 gives 100, just past the last byte, which is
        // a valid position.
        Cur.Pos = Cur.Length + N;
        return true;
    });
}

bool CursorMove(TDSCursor& Cur, std::int64_t N)
{
    return Checked(Cur, [&] {
        std::int64_t target = 0;
        if (__builtin_add_overflow(Cur.Pos, N, &target))
            return false;
        // Only the bound in the direction of the move is tested, as the entry check has already
        // vouched for the old position.
        if (N >= 0 ? target > Cur.Length : target < 0)
            return false;
        Cur.Pos = target;
        return true;
    });
}

bool CursorSeek(TDSCursor& Cur, const TDSSeek& S)
{
    switch (S.Origin) {
    case dsFromBeginning:
        return CursorSetFromBeginning(Cur, S.Offset);
    case dsFromEnd:
        return CursorSetFromEnd(Cur, S.Offset);
    case dsFromCurrent:
        return CursorMove(Cur, S.Offset);
    }
    RaiseDSError();
}

std::int64_t CursorTake(TDSCursor& Cur, std::int64_t N)
{
    return Checked(Cur, [&] {
        const std::uint64_t rest = static_cast<std::uint64_t>(Cur.Length) - static_cast<std::uint64_t>(Cur.Pos);
        // With Length 100 and Pos 90, N 25 takes 10. A negative N is huge when unsigned and so
        // also takes the whole rest.
        const std::int64_t taken =
            static_cast<std::uint64_t>(N) < rest ? N : static_cast<std::int64_t>(rest);
        // The argument performs the move itself, so removing this check would also stop the cursor
        // advancing.
        DSCheck(CursorMove(Cur, taken));
        return taken;
    });
}

void CursorExtend(TDSCursor& Cur, std::int64_t N)
{
    Checked(Cur, [&] {
        std::int64_t target = 0;
        // A position past the largest length cannot be represented: refused.
        DSCheck(!__builtin_add_overflow(Cur.Pos, N, &target));
        // The window grows but never shrinks: with Length 100, Pos 90 and N 25 make both 115,
        // while Pos 20 and N 5 leave Length at 100.
        if (target > Cur.Length)
            Cur.Length = target;
        Cur.Pos = target;
        // Checked stores the operation's result in a variable, so the lambda must return some
        // value; this one is discarded.
        return 0;
    });
}

}  // namespace ondrix::stream
