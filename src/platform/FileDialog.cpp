#include "platform/FileDialog.h"

#include <cstdio>
#include <deque>

namespace {
std::deque<std::string> scripted_answers;
std::vector<FileDialogRequest> requests;
} // namespace

bool platform_file_dialog(const FileDialogRequest& request, std::string& chosen) {
    requests.push_back(request);
    if (!scripted_answers.empty()) {
        chosen = scripted_answers.front();
        scripted_answers.pop_front();
        return !chosen.empty();
    }
    std::fprintf(stderr, "File dialog \"%s\" (", request.title.c_str());
    for (size_t i = 0; i < request.filters.size(); ++i)
        std::fprintf(stderr, "%s%s %s", i ? ", " : "", request.filters[i].first.c_str(),
                     request.filters[i].second.c_str());
    std::fprintf(stderr, "): cancelled, no dialog available\n");
    chosen.clear();
    return false;
}

void platform_file_dialog_script(const std::vector<std::string>& answers) {
    scripted_answers.assign(answers.begin(), answers.end());
}

const std::vector<FileDialogRequest>& platform_file_dialog_requests() {
    return requests;
}

void platform_file_dialog_reset_log() {
    requests.clear();
    scripted_answers.clear();
}
