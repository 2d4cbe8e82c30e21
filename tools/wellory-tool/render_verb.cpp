// render FILE --out PATH ...: one frame drawn as the editor draws it.
#include <CLI/CLI.hpp>

#include "tool_common.h"
#include "verbs.h"

namespace wellory::tool {

void AddRenderVerb(CLI::App& app, int& exit_code) {
  (void)app;
  (void)exit_code;
}

}  // namespace wellory::tool
