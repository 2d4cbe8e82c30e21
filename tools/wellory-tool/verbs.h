// The verbs of wellory-tool. Each registration function adds its subcommand
// to app and, when the subcommand runs, sets exit_code.
#pragma once

namespace CLI {
class App;
}

namespace wellory::tool {

using AddVerbFunction = void(CLI::App& app, int& exit_code);

AddVerbFunction AddInfoVerb, AddDemoVerb, AddRenderVerb, AddConvertVerb, AddExportVerb,
    AddImportVerb, AddDiffVerb, AddCheckVerb, AddFixVerb, AddPatchVerb, AddApplyVerb, AddReplayVerb;

// Every verb, in the order --help lists them.
inline constexpr AddVerbFunction* kVerbs[] = {
    AddInfoVerb, AddDemoVerb,  AddRenderVerb, AddConvertVerb, AddExportVerb, AddImportVerb,
    AddDiffVerb, AddCheckVerb, AddFixVerb,    AddPatchVerb,   AddApplyVerb,  AddReplayVerb};

}  // namespace wellory::tool
