#include "GifLzw.h"

#include <algorithm>
#include <cstring>

void TGifLzw::Begin(int bits, std::vector<std::uint8_t> *out)
{
    this->bits = std::clamp(bits, 2, 8);
    this->out = out;
    clearCode = 1 << this->bits;
    // The table is kept from block to block: only what a block wrote is cleared.
    if (child.size() < std::size_t(MostCodes) << this->bits)
        child.resize(std::size_t(MostCodes) << this->bits, 0);
    if (runCodes.size() < std::size_t(MostCodes + 1) << this->bits)
        runCodes.resize(std::size_t(MostCodes + 1) << this->bits, 0);
    pending = 0;
    pendingBits = 0;
    blockLength = 0;
    out->push_back(std::uint8_t(this->bits));
    Reset();
    Emit(clearCode);
}

void TGifLzw::Reset()
{
    std::fill(child.begin(), child.begin() + std::ptrdiff_t(written), 0);
    written = 0;
    codeSize = bits + 1;
    lastCode = clearCode + 1;
    for (int index = 0; index < clearCode; ++index) {
        RunCode(std::uint8_t(index), 1) = std::uint16_t(index);
        longest[index] = 1;
    }
    prefix = NoCode;
    runLength = 0;
}

void TGifLzw::Put(std::uint8_t index)
{
    ++lookedUp;
    if (prefix != NoCode) {
        const std::uint16_t next = child[std::size_t(prefix) << bits | index];
        if (next != 0) {
            prefix = next;
            runLength = runLength && index == runOf ? runLength + 1 : 0;
            return;
        }
        Close(index);
    }
    prefix = index;
    runOf = index;
    runLength = 1;
}

void TGifLzw::PutRun(std::uint8_t index, std::size_t count)
{
    while (count > 0) {
        if (runLength == 0 || runOf != index) {
            Put(index);
            --count;
            continue;
        }
        // The string so far is the run's: it grows to the longest run in the table at once.
        const std::size_t take = std::min(count, std::size_t(longest[index] - runLength));
        runLength += int(take);
        count -= take;
        prefix = RunCode(index, runLength);
        if (count == 0)
            break;
        // One more has no code: as Put would, code the run and start the next with it.
        Close(index);
        prefix = index;
        runLength = 1;
        --count;
    }
}

void TGifLzw::Close(std::uint8_t next)
{
    Emit(prefix);
    // A full table starts afresh rather than take its last code, as giflib does.
    if (lastCode + 1 >= MostCodes - 1) {
        Emit(clearCode);
        Reset();
        return;
    }
    ++lastCode;
    const std::size_t slot = std::size_t(prefix) << bits | next;
    child[slot] = std::uint16_t(lastCode);
    written = std::max(written, slot + 1);
    if (runLength != 0 && next == runOf && runLength == longest[next]) {
        RunCode(next, runLength + 1) = std::uint16_t(lastCode);
        longest[next] = runLength + 1;
    }
}

void TGifLzw::Emit(int code)
{
    pending |= std::uint32_t(code) << pendingBits;
    pendingBits += codeSize;
    while (pendingBits >= 8) {
        block[++blockLength] = std::uint8_t(pending);
        pending >>= 8;
        pendingBits -= 8;
        if (blockLength == 255)
            Flush();
    }
    // The decoder reads the next code one bit wider once the code it will enter needs it.
    if (lastCode + 1 >= 1 << codeSize && codeSize < 12)
        ++codeSize;
}

void TGifLzw::Flush()
{
    if (blockLength == 0)
        return;
    block[0] = std::uint8_t(blockLength);
    out->insert(out->end(), block, block + blockLength + 1);
    blockLength = 0;
}

void TGifLzw::End()
{
    if (prefix != NoCode)
        Emit(prefix);
    Emit(clearCode + 1);
    if (pendingBits > 0) {
        block[++blockLength] = std::uint8_t(pending);
        pending = 0;
        pendingBits = 0;
    }
    Flush();
    out->push_back(0);
}
