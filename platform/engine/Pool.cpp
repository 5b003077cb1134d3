#include "platform/engine/Pool.h"

#include <mutex>
#include <new>

namespace engine::detail {
namespace {

// Size classes in 16-byte steps up to 1 KB (larger blocks go to the plain
// allocator); each class hands out freed blocks first, then fresh ones in
// address order from 16 KB chunks. Chunks are kept for the life of the
// process: the same kinds of objects are made again after a scene load.
class BlockPool {
public:
    static constexpr std::size_t kStep = 16, kLargest = 1024, kChunk = 16 * 1024;

    static bool pooled(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
        (void)size;
        return false;
#else
        return size <= kLargest;
#endif
    }

    void* take(std::size_t size) {
        const std::size_t c = classOf(size);
        std::lock_guard<std::mutex> lock(mutex_);
        ++taken_;
        Bin& bin = bins_[c];
        if (FreeBlock* b = bin.free) {
            bin.free = b->next;
            return b;
        }
        const std::size_t block = c * kStep;
        if (bin.left < block) {
            bin.next = static_cast<char*>(::operator new(kChunk));
            bin.left = kChunk;
        }
        void* p = bin.next;
        bin.next += block;
        bin.left -= block;
        return p;
    }

    void give(void* p, std::size_t size) noexcept {
        const std::size_t c = classOf(size);
        std::lock_guard<std::mutex> lock(mutex_);
        auto* b = static_cast<FreeBlock*>(p);
        b->next = bins_[c].free;
        bins_[c].free = b;
    }

    std::uint64_t taken() {
        std::lock_guard<std::mutex> lock(mutex_);
        return taken_;
    }

    static BlockPool& instance() {
        static BlockPool* pool = new BlockPool;  // never ended: blocks may be given back after static teardown
        return *pool;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Bin {
        FreeBlock* free = nullptr;
        char* next = nullptr;
        std::size_t left = 0;
    };
    static std::size_t classOf(std::size_t size) { return size == 0 ? 1 : (size + kStep - 1) / kStep; }

    std::mutex mutex_;
    Bin bins_[kLargest / kStep + 1];
    std::uint64_t taken_ = 0;
};

}  // namespace

void* takeBlock(std::size_t size) {
    if (!BlockPool::pooled(size)) return ::operator new(size);
    return BlockPool::instance().take(size);
}

void giveBlock(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!BlockPool::pooled(size)) return ::operator delete(p, size);
    BlockPool::instance().give(p, size);
}

std::uint64_t blocksTaken() { return BlockPool::instance().taken(); }

}  // namespace engine::detail
