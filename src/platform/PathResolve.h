#pragma once
// Game paths are written with backslashes and in any letter case ("RESOURCE\STD.SET").
// This is the one resolver every open, existence test and listing goes through: it turns
// backslashes into slashes and, where the exact name is missing, finds each component
// without regard to case. A component that exists in no case keeps its spelling, and so
// do the ones after it, so a file about to be created gets exactly the name it was given
// inside the folders that do exist.
//
// Folder listings are cached (a few dozen folders) and re-read when a folder changes, so
// resolving stays cheap when many names of one folder are looked up: a name missing from a
// folder spelled as it is on the disk costs two status calls, and one (the folder's) once a
// listing of the folder is kept that had settled when it was read.
#include <sys/stat.h>

#include <string>

std::string resolve_game_path(const char* path);
// Resolves as `resolve_game_path` does and says whether the result exists, with its status
// (links followed) in `st`: a path that exists as given costs one status call in all.
// `resolved` takes the resolved path when given.
bool stat_game_path(const char* path, struct stat& st, std::string* resolved = nullptr);

// Whether something other than a folder exists at the game path (links followed), as
// `stat_game_path` tells; in a batch, a listing proven current there tells it for a regular
// file or a folder it shows under the exact name, without a status call.
bool game_path_is_file(const char* path);

// While one lives on a thread, a folder's listing that a status call proved current there
// answers for the names missing from it without another: a set of files looked for together
// (an animation set and its members, a model's files) pays for each folder once. A file that
// appears in such a folder meanwhile is seen after the batch, as if it came just after.
// Batches nest; the outermost one's end forgets what they proved.
class PathLookupBatch {
public:
    PathLookupBatch();
    ~PathLookupBatch();
    PathLookupBatch(const PathLookupBatch&) = delete;
    PathLookupBatch& operator=(const PathLookupBatch&) = delete;
};

// Forgets every cached folder listing.
void resolve_game_path_flush();
