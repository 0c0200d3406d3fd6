#pragma once

// A table from keys to the first value given with each, open-addressed in one array: the
// charts' edges and the page's places look up every corner, which node-based maps make cost
// more than the rest of the gathering.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quarvel::uvlayout {

template <typename Key, typename Hash>
class FirstSeen {
public:
    explicit FirstSeen(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;
        slots_.resize(capacity);
    }
    // The value first given with `key`, and whether it is this one.
    std::pair<std::uint32_t, bool> Insert(const Key& key, std::uint32_t value) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        Slot& slot = Find(slots_, key);
        if (slot.used) return {slot.value, false};
        slot = {key, value, true};
        ++size_;
        return {value, true};
    }
    std::size_t Size() const { return size_; }

private:
    struct Slot {
        Key key{};
        std::uint32_t value = 0;
        bool used = false;
    };
    static Slot& Find(std::vector<Slot>& slots, const Key& key) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = Hash{}(key)&mask;; at = (at + 1) & mask) {
            if (!slots[at].used || slots[at].key == key) return slots[at];
        }
    }
    void Grow() {
        std::vector<Slot> larger(slots_.size() * 2);
        for (const Slot& slot : slots_) {
            if (slot.used) Find(larger, slot.key) = slot;
        }
        slots_.swap(larger);
    }
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace quarvel::uvlayout
