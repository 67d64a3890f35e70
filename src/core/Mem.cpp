#include "core/Mem.h"

#include "core/ErrorReport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <sys/syscall.h>

namespace {
uint32_t read_tail(const MemBlockHeader* h) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(h) + Mem::HEADER_SIZE + h->size, 4);
    return v;
}

void write_tail(MemBlockHeader* h) {
    const uint32_t v = Mem::TAIL_GUARD;
    std::memcpy(reinterpret_cast<uint8_t*>(h) + Mem::HEADER_SIZE + h->size, &v, 4);
}

MemBlockHeader* header_of(void* p) {
    return reinterpret_cast<MemBlockHeader*>(static_cast<uint8_t*>(p) - Mem::HEADER_SIZE);
}

void* user_of(MemBlockHeader* h) { return reinterpret_cast<uint8_t*>(h) + Mem::HEADER_SIZE; }

// A released block is wiped so that a stale pointer fails the header test.
void wipe_and_free(MemBlockHeader* h) {
    std::memset(h, 0xFF, Mem::HEADER_SIZE + h->size + 4);
    std::free(h);
}
} // namespace

Mem::Mem() { owner_thread_id = static_cast<uint32_t>(syscall(SYS_gettid)); }

uint8_t Mem::crc8(const uint8_t* data, size_t len) {
    uint8_t crc = 0;
    for (size_t i = 0; i < len; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80) ? uint8_t((crc << 1) ^ 0x4B) : uint8_t(crc << 1);
    }
    return crc;
}

void Mem::seal(MemBlockHeader* h) {
    h->crc = crc8(reinterpret_cast<const uint8_t*>(h), SEALED_BYTES);
    h->addr_check = uint8_t(h->crc ^ (reinterpret_cast<uintptr_t>(h) & 0xFF) ^ 0xFF);
}

bool Mem::header_ok(const MemBlockHeader* h) {
    if (h->front_guard != GUARD || h->back_guard != GUARD) return false;
    if (h->addr_check != uint8_t(h->crc ^ (reinterpret_cast<uintptr_t>(h) & 0xFF) ^ 0xFF)) return false;
    return crc8(reinterpret_cast<const uint8_t*>(h), SEALED_BYTES + 1) == 0;
}

bool Mem::tail_ok(const MemBlockHeader* h) { return read_tail(h) == TAIL_GUARD; }

void* Mem::take(size_t size, const char* file, int line, bool zero) {
    if (size > 0xFFFFFFFFu - HEADER_SIZE - 4) error_report.out_of_memory();
    auto* h = static_cast<MemBlockHeader*>(std::malloc(size + HEADER_SIZE + 4));
    if (!h) {
        error_report.out_of_memory();
        return nullptr;
    }
    h->front_guard = GUARD;
    h->next = nullptr;
    h->prev = nullptr;
    h->size = uint32_t(size);
    h->file = file;
    h->line = uint16_t(line);
    h->host_obj = nullptr;
    h->back_guard = GUARD;
    std::memset(user_of(h), zero ? 0 : 0xEE, size);
    write_tail(h);

    h->prev = last;
    if (last) {
        if (last->next) {
            std::free(h);
            error_report.out_of_memory();
            return nullptr;
        }
        last->next = h;
        seal(last);
    } else {
        if (first) {
            std::free(h);
            error_report.out_of_memory();
            return nullptr;
        }
        first = h;
    }
    last = h;
    ++count;
    seal(h);
    return user_of(h);
}

void* Mem::alloc(size_t size, const char* file, int line) { return take(size, file, line, false); }

void* Mem::alloc_zero(size_t size, const char* file, int line) { return take(size, file, line, true); }

void* Mem::resize(void* p, size_t size, const char* file, int line) {
    if (!p) return size ? alloc(size, file, line) : nullptr;
    if (size == 0) {
        del(p, file, line);
        return nullptr;
    }
    MemBlockHeader* old = header_of(p);
    if (!header_ok(old)) {
        error_report.fatal("Mem::resize - Memory Underwritten, File name:%s, line no.:%d\n", file, line);
        return nullptr;
    }
    if (!tail_ok(old)) {
        error_report.fatal("Mem::resize - Memory Overwritten, File name:%s, line no.:%d\n", file, line);
        return nullptr;
    }
    if (size == old->size) return p;
    if (size > 0xFFFFFFFFu - HEADER_SIZE - 4) error_report.out_of_memory();

    auto* h = static_cast<MemBlockHeader*>(std::malloc(size + HEADER_SIZE + 4));
    if (!h) {
        error_report.out_of_memory();
        return nullptr;
    }
    h->front_guard = GUARD;
    h->back_guard = GUARD;
    h->size = uint32_t(size);
    h->file = file;
    h->line = uint16_t(line);
    h->host_obj = old->host_obj;
    std::memcpy(user_of(h), p, size < old->size ? size : old->size);
    write_tail(h);
    h->prev = old->prev;
    h->next = old->next;

    if (!h->prev) {
        if (first != old) {
            std::free(h);
            error_report.fatal("Mem::resize - first memory pointer not found.\nFile name : %s, line no. : %d \n",
                               file, line);
            return nullptr;
        }
        first = h;
    } else {
        if (!header_ok(h->prev) || h->prev->next != old) {
            std::free(h);
            error_report.fatal(
                "Mem::resize - previous memory pointer not found.\nFile name : %s, line no. : %d \n", file, line);
            return nullptr;
        }
        h->prev->next = h;
        seal(h->prev);
    }
    if (!h->next) {
        if (last != old) {
            error_report.fatal("Mem::resize - last memory pointer not found.\nFile name : %s, line no. : %d \n",
                               file, line);
            return nullptr;
        }
        last = h;
    } else {
        if (!header_ok(h->next) || h->next->prev != old) {
            error_report.fatal("Mem::resize - next memory pointer not found.\nFile name : %s, line no. : %d \n",
                               file, line);
            return nullptr;
        }
        h->next->prev = h;
        seal(h->next);
    }
    seal(h);
    wipe_and_free(old);
    return user_of(h);
}

void* Mem::resize_keep(void* p, size_t keep, size_t size, const char* file, int line) {
    (void)keep; // resize keeps min(old, new) bytes, which covers every valid keep
    return resize(p, size, file, line);
}

void Mem::del(void* p, const char* file, int line) {
    if (!p) {
        error_report.fatal("Mem::del - Free value not found, File name:%s, line no.:%d\n", file, line);
        return;
    }
    MemBlockHeader* h = header_of(p);
    if (!header_ok(h)) {
        error_report.fatal("Mem::del - Memory Underwritten, File name:%s, line no.:%d\n", file, line);
        return;
    }
    if (!tail_ok(h)) {
        error_report.fatal("Mem::del - Memory Overwritten, File name:%s, line no.:%d\n", file, line);
        return;
    }
    if (!h->prev) {
        first = h->next;
    } else {
        if (!header_ok(h->prev) || h->prev->next != h) {
            error_report.fatal("Mem::del - Free value not found, File name:%s, line no.:%d\n", file, line);
            return;
        }
        h->prev->next = h->next;
        seal(h->prev);
    }
    if (!h->next) {
        last = h->prev;
    } else {
        if (!header_ok(h->next) || h->next->prev != h) {
            error_report.fatal("Mem::del - Free value not found, File name:%s, line no.:%d\n", file, line);
            return;
        }
        h->next->prev = h->prev;
        seal(h->next);
    }
    --count;
    wipe_and_free(h);
}

uint32_t Mem::get_mem_size(void* p) {
    if (!p || !header_ok(header_of(p)) || !tail_ok(header_of(p))) {
        error_report.fatal("Error: Mem::get_mem_size().");
        return 0;
    }
    return header_of(p)->size;
}

void Mem::set_host_obj(void* p, void* host, const char* file, int line) {
    if (!p) return;
    MemBlockHeader* h = header_of(p);
    if (!header_ok(h)) {
        error_report.fatal("Mem::set_host_obj - Memory Underwritten, File name:%s, line no.:%d\n", file, line);
        return;
    }
    if (!tail_ok(h)) {
        error_report.fatal("Mem::set_host_obj - Memory Overwritten, File name:%s, line no.:%d\n", file, line);
        return;
    }
    h->host_obj = host;
    seal(h);
}

uint64_t Mem::get_avail_mem() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t value = 0;
    std::string unit;
    while (in >> key >> value >> unit) {
        if (key == "MemAvailable:") return value * 1024;
    }
    long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    return pages > 0 && page > 0 ? uint64_t(pages) * uint64_t(page) : 0;
}
