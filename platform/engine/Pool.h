#pragma once
// Pools of same-size heap blocks for the objects a frame walks (components,
// routine frames): blocks of one size are carved side by side from larger
// chunks, so a loop over them reads memory in order instead of hopping
// between the small blocks of everything made in between. Thread-safe.
// Sanitizer builds hand every block to the plain allocator, so that use
// after free is still caught.
#include <cstddef>
#include <cstdint>

namespace engine::detail {

void* takeBlock(std::size_t size);
void giveBlock(void* p, std::size_t size) noexcept;  // the size it was taken with
// Blocks handed out so far (for counting allocations in benchmarks).
std::uint64_t blocksTaken();

}  // namespace engine::detail
