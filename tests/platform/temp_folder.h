// A fresh folder under the system's temporary folder, removed with its contents.
#pragma once

#include <string>

namespace ostra::testkit {

class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes a file, creating its folders.
  void write(const std::string& relative, const std::string& bytes) const;

private:
  std::string path_;
};

std::string readFile(const std::string& path);

} // namespace ostra::testkit
