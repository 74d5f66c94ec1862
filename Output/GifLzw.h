#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The LZW coding of one GIF image block: the pixels' indices in, the block's data out (the
// code size byte, then sub-blocks of at most 255 bytes, then the empty one that ends them).
// Greedy, as every GIF encoder: the longest string in the table is coded each time, and a
// full table starts afresh, so that the codes are giflib's own. A run of one index (the
// transparent pixels between a frame's changes, the background a moving line leaves, a
// line's own colour along it) is coded without a lookup for each pixel, to the same codes.
class TGifLzw
{
public:
    // Starts a block whose indices are all below 1 << bits (2 to 8), its bytes appended to out.
    void Begin(int bits, std::vector<std::uint8_t> *out);
    void Put(std::uint8_t index);
    void Put(const std::uint8_t *indices, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            Put(indices[i]);
    }
    // count pixels of index.
    void PutRun(std::uint8_t index, std::size_t count);
    void End();

    // Pixels looked up one by one in the table since the coder was made, for measuring.
    std::uint64_t PixelsLookedUp() const { return lookedUp; }

private:
    static constexpr int MostCodes = 4096;
    static constexpr int NoCode = -1;

    void Reset();
    // Codes the string so far, and enters it followed by next.
    void Close(std::uint8_t next);
    void Emit(int code);
    void Flush();

    int bits = 2;             // the indices' width: the clear code is 1 << bits
    int clearCode = 4, codeSize = 3;
    int lastCode = 5;         // the last code in the table
    int prefix = NoCode;      // the code of the string matched so far
    std::uint8_t runOf = 0;
    int runLength = 0;        // that string's length when it is all runOf, else 0
    // child[code << bits | index]: the code of the string extended by index, 0 for none
    // (0 is index 0's own code, and an index's own code is nobody's child).
    std::vector<std::uint16_t> child;
    std::size_t written = 0;      // child's entries up to this one may be other than 0
    // RunCode(index, n): the code of index n times, for n up to longest[index], the
    // longest such run in the table.
    std::uint16_t &RunCode(std::uint8_t index, int n) { return runCodes[std::size_t(index) * (MostCodes + 1) + std::size_t(n)]; }
    std::vector<std::uint16_t> runCodes;
    int longest[256] = {};
    std::uint32_t pending = 0;   // bits not yet a whole byte, lowest first
    int pendingBits = 0;
    std::uint8_t block[256];     // the sub-block being filled: its length, then its bytes
    int blockLength = 0;
    std::vector<std::uint8_t> *out = nullptr;
    std::uint64_t lookedUp = 0;
};
