#pragma once
// The six script packs of RESOURCE\ in a scratch game folder: each pack holds the members a
// test gives it, the rest are empty.
#include "render/GameFolder.h"
#include "script/ScriptRes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

using PackMembers = std::vector<std::pair<std::string, std::string>>;

inline void write_script_packs(GameFolder& dir, const std::map<int, PackMembers>& packs) {
    for (int p = 0; p < ScriptRes::PACK_COUNT; ++p) {
        auto it = packs.find(p);
        dir.write_archive(std::string("RESOURCE/") + ScriptRes::PACK_FILES[p],
                          it == packs.end() ? PackMembers{} : it->second);
    }
}
