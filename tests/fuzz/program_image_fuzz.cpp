// libFuzzer target for the readers of untrusted bytes around a child start: the program
// image header (the child's handle width) and a parent's hand-over block read at the width its
// size shows. Each input is used from a heap copy of exactly its size, so ASan sees any read past
// it. The widths must be 4 or 8, and the entries read must fit inside the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "runtime/handover_block.h"
#include "runners/program_width.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sc::runners;
    auto copy = std::make_unique<std::uint8_t[]>(size ? size : 1);
    if (size) std::memcpy(copy.get(), data, size);

    for (int own : {4, 8}) {
        int width = handle_width_of_image(copy.get(), size, own);
        if (width != 4 && width != 8) std::abort();
    }

    std::size_t block_size = size > 0xFFFF ? 0xFFFF : size;  // the reserved-size field is 16 bits
    int width = handover_block_width(copy.get(), block_size);
    if (width != 4 && width != 8) std::abort();
    inherited_block block(copy.get(), block_size, width);
    if (block.count() > static_cast<std::size_t>(descriptor_limit)) std::abort();
    if (block.count() > 0 && 4 + block.count() * (1 + static_cast<std::size_t>(width)) > block_size) std::abort();
    for (std::size_t i = 0; i < block.count(); ++i) {
        if (block.flags(i) != copy[4 + i]) std::abort();
        volatile sc::platform::handle h = block.handle(i);  // read it: ASan sees a read past the block
        static_cast<void>(h);
    }
    return 0;
}
