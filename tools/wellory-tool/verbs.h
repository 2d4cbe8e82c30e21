// One registration function per verb of wellory-tool. Each adds its
// subcommand to app and, when the subcommand runs, sets exit_code.
#pragma once

namespace CLI {
class App;
}

namespace wellory::tool {

void AddInfoVerb(CLI::App& app, int& exit_code);
void AddDemoVerb(CLI::App& app, int& exit_code);
void AddRenderVerb(CLI::App& app, int& exit_code);
void AddConvertVerb(CLI::App& app, int& exit_code);
void AddExportVerb(CLI::App& app, int& exit_code);
void AddImportVerb(CLI::App& app, int& exit_code);
void AddDiffVerb(CLI::App& app, int& exit_code);
void AddCheckVerb(CLI::App& app, int& exit_code);
void AddFixVerb(CLI::App& app, int& exit_code);
void AddPatchVerb(CLI::App& app, int& exit_code);
void AddApplyVerb(CLI::App& app, int& exit_code);
void AddReplayVerb(CLI::App& app, int& exit_code);

}  // namespace wellory::tool
