#pragma once
// The system's file dialog for opening or saving one file. There is no such dialog here: a
// normal run prints the request (its title and filters) to stderr and answers cancel; tests
// script the answers.
#include <string>
#include <vector>

struct FileDialogRequest {
    bool save = false;                                        // a save dialog, else an open one
    std::vector<std::pair<std::string, std::string>> filters; // (label, pattern) pairs
    std::string initial_folder;
    std::string title;
    std::string initial_name;
    std::string default_extension;
};

// The path the user chose, or false on cancel.
bool platform_file_dialog(const FileDialogRequest& request, std::string& chosen);

// Tests script the answers of the next dialogs, first in first out: a path, or an empty
// string for cancel. A scripted dialog prints nothing. The requests made are kept.
void platform_file_dialog_script(const std::vector<std::string>& answers);
const std::vector<FileDialogRequest>& platform_file_dialog_requests();
void platform_file_dialog_reset_log();
