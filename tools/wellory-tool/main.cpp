// wellory-tool: the command-line companion of the Wellory level editor.
#include <unistd.h>

#include "run_tool.h"

int main(int argc, char** argv) {
  return wellory::tool::RunWelloryTool(argc, argv, STDOUT_FILENO);
}
