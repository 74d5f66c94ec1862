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
    zeroCodes.resize(MostCodes + 1, 0);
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
    zeroCodes[1] = 0;
    zeroCodes[0] = 1;   // the longest run of zeros with a code, kept in the unused slot 0
    prefix = NoCode;
    zeroLength = 0;
}

void TGifLzw::Put(std::uint8_t index)
{
    ++lookedUp;
    if (prefix == NoCode) {
        prefix = index;
        zeroLength = index == 0 ? 1 : 0;
        return;
    }
    const std::uint16_t next = child[std::size_t(prefix) << bits | index];
    if (next != 0) {
        prefix = next;
        zeroLength = zeroLength && index == 0 ? zeroLength + 1 : 0;
        return;
    }
    Close(index);
    prefix = index;
    zeroLength = index == 0 ? 1 : 0;
}

void TGifLzw::PutZeros(std::size_t count)
{
    while (count > 0) {
        if (zeroLength == 0) {
            Put(0);
            --count;
            continue;
        }
        // The string so far is zeros: it grows to the longest run of zeros in the table at once.
        const std::size_t longest = zeroCodes[0];
        const std::size_t take = std::min(count, longest - std::size_t(zeroLength));
        zeroLength += int(take);
        count -= take;
        prefix = zeroCodes[std::size_t(zeroLength)];
        if (count == 0)
            break;
        // One zero more has no code: as Put would, code the run and start the next with it.
        Close(0);
        prefix = 0;
        zeroLength = 1;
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
    if (next == 0 && zeroLength == zeroCodes[0]) {
        zeroCodes[std::size_t(zeroLength) + 1] = std::uint16_t(lastCode);
        zeroCodes[0] = std::uint16_t(zeroLength + 1);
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
