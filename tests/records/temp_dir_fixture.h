// A scratch folder per test, removed afterwards, with helpers to put and get files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace tavrin::records::testing {

// Each test gets an empty folder of its own, which is removed after the test.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name joins the process id with the suite and test names, so separate test processes and
    // different tests never share a folder.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("tavrin-records-") + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
            info->name());
    // Clears any folder of the same name left over from an earlier run, so every test starts
    // empty.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void put(const std::string& name, const std::string& content) const {
    // Binary mode writes the bytes exactly, with no line-end translation, and replaces any earlier
    // content.
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string get(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream f(path(name), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
};

}  // namespace tavrin::records::testing
