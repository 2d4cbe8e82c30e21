// The whole of wellory-tool as one call, so that it can also run inside
// another program (the fuzz targets): the verbs write their output to
// out_fd, errors to std::cerr, and the result is the exit status.
#pragma once

namespace wellory::tool {

// Runs the command line argv[0..argc). Output that cannot be written to
// out_fd is reported ("cannot write standard output: REASON") and makes the
// status at least 2, or 1 for replay, whose 2 means a bad script line.
int RunWelloryTool(int argc, const char* const* argv, int out_fd);

}  // namespace wellory::tool
