#pragma once
// The numbered records of a food array: record n sits in slot n (from 1); a removed record's
// slot stays empty until the next addition takes it (the latest freed first), so the numbers
// that menus, orders and recipes keep of each other stay valid.
#include <cstdint>
#include <memory>
#include <vector>

template <class T> class FoodSlots {
public:
    int32_t size() const { return int32_t(slots.size()); }
    T* get(int32_t n) const { return n >= 1 && n <= size() ? slots[size_t(n - 1)].get() : nullptr; }
    // Takes the record; its number.
    int32_t add(std::unique_ptr<T> record) {
        if (!freed.empty()) {
            const int32_t n = freed.back();
            freed.pop_back();
            slots[size_t(n - 1)] = std::move(record);
            return n;
        }
        slots.push_back(std::move(record));
        return size();
    }
    // Puts a record into slot n, growing the list with empty slots (a null record only grows
    // it); false when n is taken or not a slot number.
    bool put(int32_t n, std::unique_ptr<T> record) {
        if (n < 1 || n > MAX_SLOTS || get(n)) return false;
        while (size() < n) {
            slots.emplace_back();
            freed.push_back(size());
        }
        if (!record) return true; // an empty slot: grown and left free
        slots[size_t(n - 1)] = std::move(record);
        std::erase(freed, n);
        return true;
    }
    void remove(int32_t n) {
        if (!get(n)) return;
        slots[size_t(n - 1)].reset();
        freed.push_back(n);
    }
    // Every record, the last first.
    void clear() {
        while (!slots.empty()) {
            slots.back().reset();
            slots.pop_back();
        }
        freed.clear();
    }
    // The freed slots, the next to be taken last.
    const std::vector<int32_t>& freed_slots() const { return freed; }
    void set_freed_slots(std::vector<int32_t> list) { freed = std::move(list); }

    static constexpr int32_t MAX_SLOTS = 32767;

private:
    std::vector<std::unique_ptr<T>> slots;
    std::vector<int32_t> freed;
};
