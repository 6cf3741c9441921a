// A scratch folder per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace tavrin::outputs::testing {

// Gives each test its own empty folder under the system temp directory; derived fixtures reach it
// only through path, put, get and listing, all relative to dir_, which SetUp sets before the test
// body and TearDown removes afterwards.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id, suite name and test name keep folders apart across concurrent test processes
    // and across tests.
    std::string name = std::string("tavrin-outputs-") + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                       "-" + info->name();
    // Parameterized test names hold '/', which would otherwise make nested folders.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() / name;
    // Clears any leftover folder of the same name before creating it.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Owner permissions go back on first, so a folder a test made unwritable can still be removed.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void put(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string get(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Names of the files in the folder, sorted.
  std::string listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += n + "\n";
    return out;
  }

  std::filesystem::path dir_;
};

}  // namespace tavrin::outputs::testing
