/*
 * Loads a campaign's scenarios from an archive, all or nothing: try_load parses into a local list
 * and moves it into place only when every member has passed. A failure therefore leaves the
 * campaign empty, because the old one is cleared first.
 */
#include "tables/ScenaRes.h"

#include "core/ErrorReport.h"
#include "core/ResLx.h"

#include <cstdio>

void ScenaRes::clear() {
    scenario_count = 0;
    scenarios.clear();
    loaded = 0;
}

void ScenaRes::init(const char* file_name) {
    if (loaded) return;
    load(file_name);
    // Only init sets this flag, so init after a direct load reads the archive again.
    loaded = 1;
}

void ScenaRes::load(const char* file_name) {
    std::string error;
    if (!try_load(file_name, error)) error_report.fatal("%s", error.c_str());
}

bool ScenaRes::try_load(const char* file_name, std::string& error) {
    clear();
    ResLx archive;
    archive.init(file_name, true, false);
    const int32_t count = archive.count;
    std::vector<ScenarioInfo> list(size_t(count > 0 ? count : 0));
    for (int32_t n = 1; n <= count; ++n) {
        char member[32];
        std::snprintf(member, sizeof member, "SCENARIO%d", n);
        ScenarioInfo& info = list[size_t(n - 1)];
        info.number = int16_t(n);
        const int32_t index = archive.get_index(member);
        const uint8_t* bytes = index ? archive.read(index) : nullptr;
        // Stands when the member is not found or not read; a failing parse replaces it with its
        // own reason.
        std::string fault = "is missing";
        if (bytes && info.parse(bytes, archive.get_data_size(index), fault)) continue;
        error = std::string("Error Loading ") + file_name + ": " + member + " " + fault;
        archive.deinit();
        return false;
    }
    archive.deinit();
    scenarios = std::move(list);
    scenario_count = count;
    return true;
}

void ScenaRes::deinit() {
    clear();
}
