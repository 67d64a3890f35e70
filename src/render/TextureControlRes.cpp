/*
 * Loads the texture control records from a resource archive and looks them up by name. init has
 * load fill one zeroed record per archive member through parse, and deinit frees the table only
 * once the loaded flag is set.
 */
#include "render/TextureControlRes.h"

#include "core/Mem.h"
#include "core/ResLx.h"
#include "render/TokenReader.h"

#include <algorithm>
#include <strings.h>

TextureControlRes::TextureControlRes() : records(nullptr), count(0), loaded(0) {}

TextureControlRes::~TextureControlRes() {
    deinit();
}

void TextureControlRes::init() {
    load();
    loaded = 1;
}

void TextureControlRes::deinit() {
    if (!loaded) return;
    mem_del(records);
    count = 0;
    loaded = 0;
}

void TextureControlRes::load() {
    ResLx archive;
    archive.init(ARCHIVE_NAME, true, false);
    count = static_cast<int16_t>(std::clamp<int32_t>(archive.count, 0, INT16_MAX));
    // At least one byte is requested, so an empty archive does not ask for a block of size zero.
    records =
        static_cast<TextureControl*>(mem_alloc_zero(std::max<size_t>(1, count * sizeof(TextureControl))));
    for (int i = 1; i <= count; i++) {
        records[i - 1].index = static_cast<int16_t>(i);
        FileTxt txt;
        txt.file_open_mem(archive.read(i), archive.get_data_size(i));
        parse(records[i - 1], txt);
    }
    archive.deinit();
}

void TextureControlRes::parse(TextureControl& rec, FileTxt& txt) {
    TokenReader r(txt);
    // Labels are skipped without a check, so values are told apart by position alone.
    r.skip();
    r.text(rec.name, sizeof rec.name);
    r.skip();
    rec.period = r.integer();
    r.skip();
    rec.offset = r.integer();
}

int TextureControlRes::find(const char* name) const {
    for (int i = 0; i < count; i++)
        if (strcasecmp(records[i].name, name) == 0) return i + 1;
    return 0;
}
