// Switches LC_NUMERIC to a locale with a decimal comma, as hosts often do,
// building one with localedef when none is installed.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace ostra::test {

class CommaLocale {
public:
  CommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    active_ = trySet() || (buildOnce() && trySet());
  }
  ~CommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  bool active() const { return active_; }

private:
  static bool trySet() {
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  }
  // one folder per process: tests run in parallel processes
  static std::string dir() {
    return ::testing::TempDir() + "lyrane-locales-" + std::to_string(getpid());
  }
  static bool buildOnce() {
    struct Built {
      bool ok;
      ~Built() {
        std::error_code ignored;
        std::filesystem::remove_all(dir(), ignored);
      }
    };
    static const Built built{[] {
      std::string cmd = "mkdir -p '" + dir() + "' && localedef -i de_DE -f UTF-8 '" + dir() +
                        "/de_DE.UTF-8' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) != 0) return false;
      return setenv("LOCPATH", dir().c_str(), 1) == 0;
    }()};
    return built.ok;
  }

  std::string saved_;
  bool active_ = false;
};

} // namespace ostra::test
