/*
 * Stands in for a system file dialog by answering from a queue that tests fill. Each request is
 * logged before it is answered, scripted or not. Both lists live until the program ends, so tests
 * that share a process need platform_file_dialog_reset_log between them.
 */
#include "platform/FileDialog.h"

#include <cstdio>
#include <deque>

namespace {
// Made on first use: no global of this file needs start-up code.
std::deque<std::string>& scripted_answers_list() {
    static std::deque<std::string> answers;
    return answers;
}

std::vector<FileDialogRequest>& request_log() {
    static std::vector<FileDialogRequest> requests;
    return requests;
}
} // namespace

bool platform_file_dialog(const FileDialogRequest& request, std::string& chosen) {
    request_log().push_back(request);
    std::deque<std::string>& scripted_answers = scripted_answers_list();
    if (!scripted_answers.empty()) {
        chosen = scripted_answers.front();
        scripted_answers.pop_front();
        // A scripted empty string leaves `chosen` empty and counts as cancel.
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
    // Replaces the answers still waiting; it does not add to them.
    scripted_answers_list().assign(answers.begin(), answers.end());
}

const std::vector<FileDialogRequest>& platform_file_dialog_requests() {
    // This is the live log, not a copy: later dialogs add to it and a reset empties it.
    return request_log();
}

void platform_file_dialog_reset_log() {
    request_log().clear();
    scripted_answers_list().clear();
}
