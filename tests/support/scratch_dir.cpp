/*
 * Creates a folder of its own for a test under the system's temporary directory and deletes it
 * with its contents on destruction. The name joins the process id, the running test if there is
 * one, and a random number.
 */
#include "support/scratch_dir.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <system_error>

#include <gtest/gtest.h>

namespace wellory::testing {

ScratchDir::ScratchDir() {
  std::string name = "wellory-" + std::to_string(::getpid());
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("-") + info->test_suite_name() + "-" + info->name();
  // A random part keeps two scratch folders of one test apart.
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / (name + "-" + std::to_string(random() % 1000000));
    // create_directory returns false when the folder already exists, so a clash draws another
    // number; other errors throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failure instead of throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::Write(const std::string& name,
                                        const std::vector<std::uint8_t>& bytes) const {
  const auto p = path_ / name;
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return p;
}

}  // namespace wellory::testing
