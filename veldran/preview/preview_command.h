#pragma once

namespace selfshow::veldran {

// `veldran preview FILE -o OUT.gif [--wav OUT.wav] [--timeline] [--key-at MS] [--hold MS]`
// argv[0] is "preview". Writes its own errors ("veldran: ..." on standard
// error) and returns the process's exit code.
int previewCommand(int argc, char** argv);

}  // namespace selfshow::veldran
