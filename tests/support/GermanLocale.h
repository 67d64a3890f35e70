#pragma once
// A locale that writes a decimal comma, for tests of text that must not follow the user's
// locale: the installed German one, or one compiled with localedef from the system's locale
// sources (package locales, which scripts/deps installs) into a scratch folder kept for the
// program's run.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace german_locale_detail {
inline std::string& folder() {
    static std::string made;
    return made;
}
inline void remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}
} // namespace german_locale_detail

// Switches LC_ALL to German; false when no German locale can be had (localedef failed).
inline bool set_german_locale() {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
    std::string& made = german_locale_detail::folder();
    if (made.empty()) {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("mv-locale-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string command =
            "localedef -c -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
        made = dir.string();
        std::atexit(german_locale_detail::remove_folder);
    }
    // The library reads a locale's files when it is set: the folder is named only meanwhile.
    ::setenv("LOCPATH", made.c_str(), 1);
    const bool set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    ::unsetenv("LOCPATH");
    return set;
}
