// Where the player's data lives on a desktop: the preferences file and the analytics log.
#pragma once

#include <string>

namespace mirabu::platform {

// $XDG_DATA_HOME/mirabu when XDG_DATA_HOME is set to an absolute path, otherwise
// ~/.local/share/mirabu ($HOME, or the passwd entry when HOME is unset). The folder is not
// created here; the services create it on their first write.
std::string DefaultDataDir();

// Creates the folder and its missing parents (mode 0700 for the ones it creates).
// Returns false when it does not exist afterwards.
bool EnsureDir(const std::string& path);

// Makes a write past the process's file-size limit fail with EFBIG, as a full disk does,
// instead of ending the process with SIGXFSZ. Every writer of the player's files calls it.
void KeepRunningPastFileSizeLimit();

}  // namespace mirabu::platform
