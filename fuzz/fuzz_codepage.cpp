// Code pages: RESOURCE\CODEPAGE.RES (locale, code page, mode, lead-byte ranges) loaded, then
// the text operations run over texts that end where a lead byte would want a second byte.
// The code page is put back after every input, so each input starts from the default.
#include "FuzzSupport.h"
#include "core/CodePageText.h"
#include "platform/MbCodePage.h"

#include <clocale>
#include <cstring>

namespace {
struct Saved {
    CodePageOps ops = code_page_ops;
    int32_t char_size = code_page_char_size;
    int32_t mb_page = platform_mb_code_page();
    uint8_t lead[256];
    Saved() { std::memcpy(lead, lead_byte_table, sizeof lead); }
    void put_back() const {
        std::setlocale(LC_ALL, "C");
        platform_mb_set_code_page(mb_page);
        CodePageText::set_mode(0);
        code_page_ops = ops;
        code_page_char_size = char_size;
        std::memcpy(lead_byte_table, lead, sizeof lead);
    }
};

void run_texts(const uint8_t* data, size_t size) {
    // Texts of every byte value, each ending on a byte that may be a lead byte.
    char texts[4][40] = {"Ab\x81", "\x82\x40z\x9f", "", "plain text"};
    for (size_t k = 0; k < size && k < 30; k++)
        texts[2][k] = data[k] ? char(data[k]) : 'x';
    for (auto& text : texts) {
        CodePageText t(text);
        t.length();
        t.byte_length();
        t.get_char();
        t.advance(3);
        t.find_char('z');
        t.find_last_char('b');
        t.find_text("x\x81");
        t.find_any("\x82z");
        t.span_in("Abx");
        t.compare("Ab");
        t.compare_chars("\x82\x40", 2);
        t.collate("text");
        t.collate_nocase_chars("AB", 2);
        char copy[128] = {};
        CodePageText c(copy);
        c.copy(text);
        c.append_chars(text, 5);
        c.upper();
        c.lower();
        for (CodePageText walk(text); walk.get_char(); walk.next()) {
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    static const Saved saved;
    fuzz_write("RESOURCE\\CODEPAGE.RES", data, size);
    fuzz_guard([&] {
        CodePageText::load_code_page_file("RESOURCE\\CODEPAGE.RES");
        run_texts(data, size);
    });
    saved.put_back();
    return 0;
}
