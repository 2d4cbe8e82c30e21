// The one scratch directory of the tests: a fresh folder for the running test,
// named after it and the process (so runs from other checkouts on the same
// machine never share one), removed with everything in it when it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wellory::testing {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file of these bytes into the directory and returns its path.
  std::filesystem::path Write(const std::string& name,
                              const std::vector<std::uint8_t>& bytes) const;
  // Writes a file of this text (its bytes as they are) and returns its path.
  std::filesystem::path WriteText(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace wellory::testing
