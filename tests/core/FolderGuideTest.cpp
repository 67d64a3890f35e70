// The folder guides: every folder of src/ has a README.md whose first line says what the folder
// owns and may call, and which names every header of the folder. Names the guide gives in
// backticks must still be there, so a guide cannot go on describing a class that was removed.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path guide_source_root() {
    return fs::canonical(fs::path(MV_TEST_FIXTURES) / ".." / "..");
}

std::string guide_read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> guide_files(const fs::path& folder, const char* extension) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == extension) files.push_back(e.path());
    return files;
}

// Every word of the guide written in backticks.
std::set<std::string> guide_quoted(const std::string& text) {
    std::set<std::string> words;
    static const std::regex quoted("`([^`\n]+)`");
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
        words.insert((*it)[1].str());
    return words;
}

// Header stems of the whole tree, and the classes and structs declared in one folder's headers.
std::set<std::string> guide_all_header_stems(const fs::path& src) {
    std::set<std::string> stems;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src))
        if (e.is_regular_file() && e.path().extension() == ".h") stems.insert(e.path().stem().string());
    return stems;
}

std::set<std::string> guide_declared_types(const fs::path& folder) {
    std::set<std::string> types;
    static const std::regex declared(R"(\b(?:class|struct|enum class|enum)\s+([A-Za-z_]\w*))");
    for (const fs::path& h : guide_files(folder, ".h")) {
        const std::string text = guide_read(h);
        for (std::sregex_iterator it(text.begin(), text.end(), declared), end; it != end; ++it)
            types.insert((*it)[1].str());
    }
    return types;
}

struct GuideFaults {
    std::vector<std::string> lines;
    void add(const fs::path& folder, const std::string& what) {
        lines.push_back(folder.string() + ": " + what);
    }
};

// One folder against its guide; `label` is the folder as the first line names it.
void guide_check_folder(const fs::path& folder, const std::string& label,
                        const std::set<std::string>& all_stems, GuideFaults& faults) {
    const fs::path readme = folder / "README.md";
    if (!fs::exists(readme)) {
        faults.add(folder, "has no README.md");
        return;
    }
    const std::string text = guide_read(readme);
    const std::string first = text.substr(0, text.find('\n'));
    if (first.rfind("`" + label + "`", 0) != 0)
        faults.add(folder, "README.md's first line does not begin with `" + label + "`");

    const std::set<std::string> quoted = guide_quoted(text);
    for (const fs::path& h : guide_files(folder, ".h"))
        if (!quoted.count(h.stem().string()))
            faults.add(folder, "README.md does not name " + h.filename().string());

    // A class-like name in backticks is a header here or elsewhere, or a type declared here;
    // a source file in backticks is a file of this folder.
    std::set<std::string> types;
    bool types_read = false;
    static const std::regex class_like("[A-Z][a-z][A-Za-z0-9]*");
    static const std::regex source_file(R"([A-Za-z0-9_]+\.(cpp|h|sh))");
    for (const std::string& word : quoted) {
        if (std::regex_match(word, source_file)) {
            if (!fs::exists(folder / word))
                faults.add(folder, "README.md names " + word + ", which is not there");
        } else if (std::regex_match(word, class_like) && !all_stems.count(word)) {
            if (!types_read) types = guide_declared_types(folder), types_read = true;
            if (!types.count(word))
                faults.add(folder, "README.md names `" + word + "`, which no header declares");
        }
    }
}

} // namespace

TEST(FolderGuide, EverySourceFolderNamesEachOfItsHeaders) {
    const fs::path root = guide_source_root();
    const fs::path src = root / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::set<std::string> all_stems = guide_all_header_stems(src);
    GuideFaults faults;
    guide_check_folder(src, "src/", all_stems, faults);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src))
        if (e.is_directory())
            guide_check_folder(e.path(), "src/" + fs::relative(e.path(), src).generic_string() + "/",
                               all_stems, faults);
    std::string report;
    for (const std::string& line : faults.lines)
        report += line + "\n";
    EXPECT_TRUE(faults.lines.empty()) << report;
}

// The tests' own guide covers the folders that mirror nothing in src/: the shared support.
TEST(FolderGuide, TheTestsGuideNamesTheSupportFiles) {
    const fs::path tests = guide_source_root() / "tests";
    const std::string text = guide_read(tests / "README.md");
    ASSERT_FALSE(text.empty());
    const std::set<std::string> quoted = guide_quoted(text);
    for (const fs::directory_entry& e : fs::directory_iterator(tests / "support")) {
        const std::string name = e.path().filename().string();
        const std::string stem = e.path().stem().string();
        EXPECT_TRUE(quoted.count(name) || quoted.count(stem))
            << "tests/README.md does not name support/" << name;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(tests / "fixtures")) {
        if (!e.is_directory()) continue;
        EXPECT_TRUE(quoted.count(e.path().filename().string() + "/"))
            << "tests/README.md does not name fixtures/" << e.path().filename().string() << "/";
    }
}
